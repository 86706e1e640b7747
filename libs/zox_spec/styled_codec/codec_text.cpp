/*
 * Small text helpers working on bytes, so the results don't depend on a locale. Case folding goes
 * through one ASCII-only function, and both hex digits and single bytes come from the same
 * rounding.
 */
#include "zox_spec/styled_codec/codec_text.h"

#include <charconv>
#include <cmath>

namespace zox_spec::styled_codec {

// The result points into the caller's buffer, so it is valid only as long as that buffer.
std::string_view trim_ascii(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

namespace {
// Bytes outside A to Z pass unchanged, which leaves multi-byte UTF-8 sequences intact.
char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        c = lower(c);
    return out;
}

std::optional<double> parse_decimal(std::string_view text) {
    // from_chars accepts a leading minus but no plus, so the plus is taken off first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "12px" is caught by the end
    // pointer; it also reads "inf" and "nan", which the finite test turns away.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int channel_byte_rounded(double channel) {
    if (std::isnan(channel))
        return 0;
    // For example, 0.5 gives 127.5, which rounds to 128 and is written as "80".
    return static_cast<int>(std::fmin(std::round(std::fmin(std::fmax(channel, 0.0), 1.0) * 255.0), 255.0));
}

std::string hex_color_rounded(const zox_geometry::Color &c) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "#";
    for (double channel : {c.r, c.g, c.b}) {
        const int b = channel_byte_rounded(channel);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TextRun run_of(const RunStyle &style, std::uint64_t start, std::uint64_t end) {
    TextRun run;
    run.font = style.font;
    run.link = style.link;
    if (style.foreground)
        run.foreground = Ink::fixed(*style.foreground);
    if (style.background)
        run.background = Ink::fixed(*style.background);
    run.underline = style.underline;
    run.strikethrough = style.strikethrough;
    run.start = start;
    run.end = end;
    return run;
}

} // namespace zox_spec::styled_codec
