/*
 * Picks the kind of data store for a profile and derives a named store's UUID from the profile's
 * storage key.
 */
#include "zox_piece_webview/data/store.h"

#include <cctype>

namespace zox_piece_webview::data {

std::optional<std::string> store_uuid(std::string_view key) {
    if (!key.starts_with("zox-"))
        return std::nullopt;
    const std::string_view hex = key.substr(4);
    if (hex.size() != 16)
        return std::nullopt;
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    // "zox-0123456789abcdef" becomes 01234567-89ab-cdef-0123-456789abcdef, so equal keys give
    // equal UUIDs.
    const std::string twice = std::string(hex) + std::string(hex);
    return twice.substr(0, 8) + "-" + twice.substr(8, 4) + "-" + twice.substr(12, 4) + "-" +
           twice.substr(16, 4) + "-" + twice.substr(20, 12);
}

StoreChoice choose_store(const WebProfile &profile) {
    StoreChoice c;
    c.key = profile.storage_key();
    // Private wins over a name. A named profile whose key does not have the expected form keeps
    // the Named kind with an empty uuid.
    if (profile.private_)
        c.kind = StoreChoice::Kind::Ephemeral;
    else if (!profile.name.empty() || profile.second) {
        c.kind = StoreChoice::Kind::Named;
        c.uuid = store_uuid(c.key).value_or("");
    }
    return c;
}

} // namespace zox_piece_webview::data
