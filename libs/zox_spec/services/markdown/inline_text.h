#pragma once
// The result of the inline Markdown parser: display text with the markup
// removed and the styled runs over it.
#include "zox_spec/font/text_run.h"

#include <string>
#include <vector>

namespace zox_spec::markdown {

struct InlineText {
    std::string text;
    // Ordered by start, never overlapping; byte ranges into `text`.
    std::vector<TextRun> runs;

    bool operator==(const InlineText &) const = default;
};

} // namespace zox_spec::markdown
