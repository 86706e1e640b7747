#pragma once
// Which website-data store a profile's views share.
#include "zox_piece_webview/profile/profile.h"

#include <optional>
#include <string>
#include <string_view>

namespace zox_piece_webview::data {

// The store's UUID from a storage key: its 16 hex digits twice, grouped 8-4-4-4-12.
std::optional<std::string> store_uuid(std::string_view storage_key);

struct StoreChoice {
    enum class Kind : std::uint8_t { Default, Ephemeral, Named };
    Kind kind = Kind::Default;
    std::string key;  // the profile's storage key: one store per key
    std::string uuid; // Named only: the folder name under web-profiles/
    friend bool operator==(const StoreChoice &, const StoreChoice &) = default;
};
StoreChoice choose_store(const WebProfile &profile);

// Named stores always exist on this target.
inline constexpr bool named_profiles_available() {
    return true;
}

} // namespace zox_piece_webview::data
