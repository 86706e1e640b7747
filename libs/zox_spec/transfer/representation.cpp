/*
 * Swaps a null pointer for an empty buffer, so `encode` can dereference `data` untested.
 */
#include "zox_spec/transfer/representation.h"

namespace zox_spec::transfer {

Representation::Representation(std::string mime, SharedBytes data)
    : mime(std::move(mime)), data(data ? std::move(data) : std::make_shared<const Bytes>()) {}

} // namespace zox_spec::transfer
