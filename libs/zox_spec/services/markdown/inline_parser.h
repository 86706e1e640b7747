#pragma once
// The inline Markdown parser of labels and the styled-text codec: emphasis,
// strong text, code spans, strikethrough and links of one text.
#include "zox_spec/font/font.h"
#include "zox_spec/services/markdown/inline_text.h"

#include <cstddef>
#include <string_view>

namespace zox_spec::markdown {

// Spans nested deeper than this are read as literal text.
inline constexpr std::size_t kMaxSpanDepth = 32;

// Runs carry `base` as their font; links take the system link colour. Works
// in time linear in the text and never recurses, whatever the input.
InlineText parse(std::string_view text, const Font &base);

} // namespace zox_spec::markdown
