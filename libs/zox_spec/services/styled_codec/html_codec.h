#pragma once
// Styled text to and from HTML fragments. The reader is a tolerant tag scanner
// that knows a fixed set of block and inline tags and CSS declarations; it never
// fails, whatever it is given.
#include "zox_spec/services/styled_codec/base_font.h"
#include "zox_spec/styled/styled_text.h"

#include "zox_geometry/color/color.h"

#include <optional>
#include <string>
#include <string_view>

namespace zox_spec::styled_codec {

styled::StyledText html_to_styled(std::string_view html, const BaseFont &base);
// One "<p>" or "<li>" element per line.
std::string styled_to_html(const styled::StyledText &styled, const BaseFont &base);

// "rgb(r, g, b)" with 0..255 components, or any colour text the colour parser reads.
std::optional<zox_geometry::Color> parse_css_color(std::string_view text);

// Appends the text with & < > and the double quote escaped.
void escape_html(std::string_view text, std::string &out);

// The value of the named attribute of a tag body ("a href='x'"), as written:
// whole names only, never text inside another attribute's value.
std::optional<std::string_view> attr(std::string_view tag_body, std::string_view name);

// Replaces the character references the reader knows; the rest stays as written.
std::string decode_entities(std::string_view text);

bool is_block(std::string_view tag_name);

} // namespace zox_spec::styled_codec
