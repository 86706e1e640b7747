/*
 * Writes page state as flat text records and reads page and scroll records back, with fields split
 * by the unit separator. The two directions agree on progress: progress_text clamps and rounds to
 * two decimals on the way out, and decode_page_state does the same on the way in, so 0.374 travels
 * as "0.37" and reads as 0.37. Number fields go through finite_number, and a decoder that meets a
 * field it cannot read refuses the whole record with nullopt.
 */
#include "zox_piece_webview/events/page_state.h"
#include "zox_piece_webview/eval/script_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace zox_piece_webview {

namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// A finite decimal number, the whole text; "inf" and "nan" are refused.
std::optional<double> finite_number(std::string_view text) {
    text = trim(text);
    // from_chars accepts no leading plus sign, so one is dropped first: "+5" reads as 5.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must end where the text ends, so "12px" is refused although from_chars reads 12
    // from it.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double clamp_unit(double v) {
    // NaN is caught first because std::clamp would hand it back unchanged, its comparisons all
    // being false.
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

} // namespace

std::string progress_text(double progress) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", std::round(clamp_unit(progress) * 100.0) / 100.0);
    return buf;
}

std::string encode_page_state(const PageState &state) {
    std::string out;
    out += state.loading ? '1' : '0';
    out += state.can_go_back ? '1' : '0';
    out += state.can_go_forward ? '1' : '0';
    out += kUnitSeparator;
    out += progress_text(state.progress);
    out += kUnitSeparator;
    out += state.url;
    out += kUnitSeparator;
    out += state.title;
    return out;
}

std::optional<PageState> decode_page_state(std::string_view text) {
    const auto first = text.find(kUnitSeparator);
    // The flags are one character each, so the first separator belongs at index 3. This also
    // proves that text[0] to text[2] exist.
    if (first != 3)
        return std::nullopt;
    PageState state;
    state.loading = text[0] == '1';
    state.can_go_back = text[1] == '1';
    state.can_go_forward = text[2] == '1';
    std::string_view rest = text.substr(4);
    const auto second = rest.find(kUnitSeparator);
    if (second == std::string_view::npos)
        return std::nullopt;
    const auto progress = finite_number(rest.substr(0, second));
    if (!progress)
        return std::nullopt;
    state.progress = std::round(clamp_unit(*progress) * 100.0) / 100.0;
    rest = rest.substr(second + 1);
    const auto third = rest.find(kUnitSeparator);
    // The title is optional: with only two separators the rest is the address and the title stays
    // empty.
    if (third == std::string_view::npos) {
        state.url = std::string(rest);
    } else {
        state.url = std::string(rest.substr(0, third));
        state.title = std::string(rest.substr(third + 1));
    }
    return state;
}

std::optional<ScrollState> decode_scroll_state(std::string_view text) {
    std::string_view fields[4];
    for (int i = 0; i < 4; ++i) {
        const auto sep = text.find(kUnitSeparator);
        // The first three fields must each end in a separator; the fourth may simply end the text.
        if (sep == std::string_view::npos) {
            if (i != 3)
                return std::nullopt;
            fields[i] = text;
        } else {
            fields[i] = text.substr(0, sep);
            text = text.substr(sep + 1);
        }
    }
    ScrollState s;
    double *numbers[3] = {&s.x, &s.y, &s.content_height};
    for (int i = 0; i < 3; ++i) {
        const auto n = finite_number(fields[i]);
        if (!n)
            return std::nullopt;
        *numbers[i] = *n;
    }
    // This flag is strict, unlike the page flags, where any character but '1' reads as false.
    if (fields[3] != "0" && fields[3] != "1")
        return std::nullopt;
    s.at_end = fields[3] == "1";
    return s;
}

} // namespace zox_piece_webview
