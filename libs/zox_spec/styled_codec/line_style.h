#pragma once
// Which paragraph style a writer gives a line of styled text.
#include "zox_spec/styled/styled_text.h"

#include <cstdint>

namespace zox_spec::styled_codec {

// The style of the first paragraph run that holds the line's start and reaches
// at least to its content end (at least one byte); the default otherwise.
styled::ParagraphStyle line_style(const styled::StyledText &styled, std::uint64_t start,
                                  std::uint64_t content_end);

// The end of a line's content: before its line feed.
std::uint64_t content_end(const styled::StyledText &styled, std::uint64_t start, std::uint64_t end);

} // namespace zox_spec::styled_codec
