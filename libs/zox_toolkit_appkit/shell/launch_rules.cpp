/*
 * Turns launch input into plain values and touches no toolkit state. Screen text becomes an
 * optional 32-bit number, and a list of URIs becomes two lists that each keep the order of the
 * input.
 */
#include "zox_toolkit_appkit/shell/launch_rules.h"

namespace zox_toolkit_appkit::shell {

std::optional<std::uint32_t> parse_screen_number(std::string_view text) {
    auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // One plus is dropped and nothing after it: "++5" and "+ 5" both fail at the digit check
    // below.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + std::uint64_t(c - '0');
        // Checked after each digit, so value is at most 4294967295 before the next multiplication
        // and the 64-bit sum cannot wrap. 4294967296 is refused here.
        if (value > 0xFFFF'FFFFull)
            return std::nullopt;
    }
    return std::uint32_t(value);
}

OpenedUris split_open_uris(const std::vector<std::string> &uris) {
    OpenedUris out;
    for (const std::string &uri : uris) {
        if (uri.empty())
            continue;
        // The match is on case and position: "FILE:/a" goes to urls.
        if (uri.rfind("file:", 0) == 0)
            out.files.push_back(uri);
        else
            out.urls.push_back(uri);
    }
    return out;
}

} // namespace zox_toolkit_appkit::shell
