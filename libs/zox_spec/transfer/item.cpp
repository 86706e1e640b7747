/*
 * Finds a representation by linear search and returns a pointer to the bytes it shares.
 */
#include "zox_spec/transfer/item.h"

namespace zox_spec::transfer {

std::optional<SharedBytes> Item::get(std::string_view mime) const {
    for (const Representation &r : representations)
        if (r.mime == mime)
            return r.data;
    return std::nullopt;
}

} // namespace zox_spec::transfer
