#pragma once
// Styled text to and from RTF. The reader is a single pass over control words
// and groups that keeps character and paragraph formatting, the font and colour
// tables and Unicode escapes, and skips every other destination; it never fails.
#include "zox_spec/services/styled_codec/base_font.h"
#include "zox_spec/styled/styled_text.h"

#include <string>
#include <string_view>

namespace zox_spec::styled_codec {

// The base size is the document's default font size in points.
styled::StyledText rtf_to_styled(std::string_view rtf, const BaseFont &base);
// A self-contained document: a two-font table, the colours used, one paragraph per line.
std::string styled_to_rtf(const styled::StyledText &styled, const BaseFont &base);

} // namespace zox_spec::styled_codec
