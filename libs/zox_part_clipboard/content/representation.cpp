/*
 * Swaps a null data pointer for an empty buffer, so size() can dereference it unchecked.
 */
#include "zox_part_clipboard/content/representation.h"

namespace zox_part_clipboard {

Representation::Representation(std::string_view mime, Data data)
    : mime(mime), data(data ? std::move(data) : std::make_shared<const std::vector<std::uint8_t>>()) {}

} // namespace zox_part_clipboard
