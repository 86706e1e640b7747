#pragma once
// Text helpers the rich-text codecs share: lenient UTF-8 walking, white space,
// numbers and colours in the forms the formats write them.
#include "zox_spec/font/run_style.h"
#include "zox_spec/font/text_run.h"

#include "zox_geometry/color/color.h"
#include "zox_process/text/utf8.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zox_spec::styled_codec {

namespace utf8 = zox_process::utf8;

std::string_view trim_ascii(std::string_view text);
bool iequals_ascii(std::string_view a, std::string_view b);
std::string lower_ascii(std::string_view text);

// A finite decimal number (optional sign, fraction and exponent); nothing otherwise.
std::optional<double> parse_decimal(std::string_view text);

// "#rrggbb": each channel clamped to 0..1, times 255, rounded half away from zero.
std::string hex_color_rounded(const zox_geometry::Color &c);
// A channel as a byte the same way.
int channel_byte_rounded(double channel);

// The run a reader appends for a stretch of text in this style (colours become fixed inks).
TextRun run_of(const RunStyle &style, std::uint64_t start, std::uint64_t end);

} // namespace zox_spec::styled_codec
