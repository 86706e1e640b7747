/*
 * Supplies the small text and colour steps that the rich-text codecs share, from reading numbers
 * to finishing a parsed text. The functions keep no state: writers append to a string the caller
 * owns, and a reader hands in its half-built text. Character tests and case folding cover ASCII
 * only, so the bytes of longer UTF-8 sequences pass through unchanged. A reader builds its runs
 * with run_of and calls finish_reading last.
 */
#include "zox_spec/services/styled_codec/codec_text.h"

#include "zox_process/text/trim.h"

#include <charconv>
#include <cmath>

namespace zox_spec::styled_codec {

bool is_ascii_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view trim_ascii(std::string_view text) {
    return zox_process::text::trim_ascii(text, " \t\n\r\f");
}

namespace {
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

// from_chars does not accept a leading plus sign, so one is stripped first.
std::optional<double> parse_decimal(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+')
        return std::nullopt;
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12px" gives nothing. from_chars also accepts "inf" and
    // "nan", which the isfinite test turns away.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Clamping comes before the cast, since converting an out-of-range double to int is undefined. A
// channel of 0.5 becomes 127.5 and then 128; the truncating form gives 127.
int channel_byte_rounded(double channel) {
    if (std::isnan(channel))
        return 0;
    return static_cast<int>(std::fmin(std::round(std::fmin(std::fmax(channel, 0.0), 1.0) * 255.0), 255.0));
}

namespace {

int channel_byte_truncated(double channel) {
    if (std::isnan(channel))
        return 0;
    return static_cast<int>(std::fmin(std::fmax(channel, 0.0), 1.0) * 255.0);
}

// Each byte gives its high four bits, then its low four: 128 is 8 and 0, written "80". Alpha is
// not written.
std::string hex_color(const zox_geometry::Color &c, int (*byte_of)(double)) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "#";
    for (double channel : {c.r, c.g, c.b}) {
        const int b = byte_of(channel);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

} // namespace

std::string hex_color_rounded(const zox_geometry::Color &c) {
    return hex_color(c, channel_byte_rounded);
}

std::string hex_color_truncated(const zox_geometry::Color &c) {
    return hex_color(c, channel_byte_truncated);
}

bool is_bold(const FontSpec &font) {
    return font.weight && *font.weight >= FontWeight::Semibold;
}

// Works in one pass over the input, so the ampersand of a reference just written is not escaped
// again.
void escape_markup(std::string_view text, std::string &out, MarkupEscapes extra) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            if (extra.apostrophe)
                out += "&#39;";
            else
                out += c;
            break;
        case '\n':
            if (extra.line_break)
                out += "<br>";
            else
                out += c;
            break;
        default:
            out += c;
        }
    }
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

// The line feed goes first, because a range may still reach over it; clamp then pulls such ranges
// back.
void finish_reading(styled::StyledText &out, const Font &base, bool drop_final_line_feed) {
    if (drop_final_line_feed && !out.text.empty() && out.text.back() == '\n')
        out.text.pop_back();
    out.runs = styled::coalesce_runs(std::move(out.runs), base);
    out.clamp();
}

} // namespace zox_spec::styled_codec
