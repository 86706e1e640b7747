#pragma once
// Styled text to and from Markdown, line by line: each line is one paragraph
// with its quote, list or heading prefix, and its inline markup is that of
// the inline Markdown parser. Neither direction fails.
#include "zox_spec/services/styled_codec/base_font.h"
#include "zox_spec/styled/styled_text.h"

#include <string>
#include <string_view>

namespace zox_spec::styled_codec {

styled::StyledText markdown_to_styled(std::string_view markdown, const BaseFont &base);
std::string styled_to_markdown(const styled::StyledText &styled, const BaseFont &base);

} // namespace zox_spec::styled_codec
