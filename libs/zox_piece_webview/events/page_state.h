#pragma once
// The records the native view reports the page's state in: fields separated by
// U+001F, so a title may carry anything after the third separator.
#include <optional>
#include <string>
#include <string_view>

namespace zox_piece_webview {

struct PageState {
    std::string url;
    std::string title;
    double progress = 1.0;
    bool loading = false;
    bool can_go_back = false;
    bool can_go_forward = false;
    friend bool operator==(const PageState &, const PageState &) = default;
};

struct ScrollState {
    double x = 0;
    double y = 0;
    double content_height = 0;
    bool at_end = false;
    friend bool operator==(const ScrollState &, const ScrollState &) = default;
};

// Clamped to 0..1 and written with exactly two decimals.
std::string progress_text(double progress);
std::string encode_page_state(const PageState &state);
std::optional<PageState> decode_page_state(std::string_view text);
std::optional<ScrollState> decode_scroll_state(std::string_view text);

} // namespace zox_piece_webview
