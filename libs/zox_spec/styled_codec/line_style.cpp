/*
 * Matches lines, given as byte offsets with exclusive ends, to paragraph runs.
 */
#include "zox_spec/styled_codec/line_style.h"

#include <algorithm>

namespace zox_spec::styled_codec {

styled::ParagraphStyle line_style(const styled::StyledText &styled, std::uint64_t start,
                                  std::uint64_t content_end) {
    // An empty line at 5 gives a reach of 6.
    const std::uint64_t reach = std::max(start + 1, content_end);
    for (const styled::ParagraphRun &p : styled.paragraphs)
        if (p.start <= start && start < p.end && p.end >= reach)
            return p.style;
    return {};
}

std::uint64_t content_end(const styled::StyledText &styled, std::uint64_t start, std::uint64_t end) {
    // Testing end > start first keeps end - 1 from wrapping at zero.
    return end > start && styled.text[end - 1] == '\n' ? end - 1 : end;
}

} // namespace zox_spec::styled_codec
