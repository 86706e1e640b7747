#pragma once
// Text helpers the rich-text codecs share: lenient UTF-8 walking, white space,
// numbers and colours in the forms the formats write them.
#include "zox_spec/font/run_style.h"
#include "zox_spec/font/text_run.h"
#include "zox_spec/styled/styled_text.h"

#include "zox_geometry/color/color.h"
#include "zox_process/text/hex.h"
#include "zox_process/text/utf8.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zox_spec::styled_codec {

namespace utf8 = zox_process::utf8;

// Space, tab, line feed, carriage return and form feed.
bool is_ascii_space(char c);
bool is_ascii_digit(char c);
using zox_process::text::hex_digit;

std::string_view trim_ascii(std::string_view text);
bool iequals_ascii(std::string_view a, std::string_view b);
std::string lower_ascii(std::string_view text);

// A finite decimal number (optional sign, fraction and exponent); nothing otherwise.
std::optional<double> parse_decimal(std::string_view text);

// "#rrggbb": each channel clamped to 0..1, times 255, rounded half away from zero.
std::string hex_color_rounded(const zox_geometry::Color &c);
// The same with each channel truncated toward zero.
std::string hex_color_truncated(const zox_geometry::Color &c);
// A channel as a byte, rounded as above; a channel that is not a number gives 0.
int channel_byte_rounded(double channel);

// Step 5 (CSS 600) and above is written as bold.
bool is_bold(const FontSpec &font);

// What markup escapes beyond & < > and the double quote.
struct MarkupEscapes {
    bool apostrophe = false; // as "&#39;"
    bool line_break = false; // a line feed as "<br>"
};
// Appends the text with those characters written as references.
void escape_markup(std::string_view text, std::string &out, MarkupEscapes extra);

// The run a reader appends for a stretch of text in this style (colours become fixed inks).
TextRun run_of(const RunStyle &style, std::uint64_t start, std::uint64_t end);

// The last steps of every reader: drop the text's final line feed when asked,
// merge the runs and keep every range inside the text.
void finish_reading(styled::StyledText &out, const Font &base, bool drop_final_line_feed);

} // namespace zox_spec::styled_codec
