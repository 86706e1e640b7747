#pragma once
// Pure decisions of start-up: the screen a launch asks for, how URIs handed
// to the application split into web addresses and files, and delays.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_toolkit_appkit::shell {

// ZOX_WINDOW_SCREEN: an unsigned 32-bit decimal, blanks around it and one
// leading plus allowed: the main window is centred on that monitor (X11).
std::optional<std::uint32_t> parse_screen_number(std::string_view text);

struct OpenedUris {
    std::vector<std::string> urls;  // each to the URL handlers, in order
    std::vector<std::string> files; // "file:" URIs, in order, as one list
};
OpenedUris split_open_uris(const std::vector<std::string> &uris);

// The wait of a delayed job, in nanoseconds.
constexpr std::uint64_t delay_nanoseconds(std::uint64_t ms) {
    return (ms / 1000) * 1'000'000'000 + (ms % 1000) * 1'000'000;
}

} // namespace zox_toolkit_appkit::shell
