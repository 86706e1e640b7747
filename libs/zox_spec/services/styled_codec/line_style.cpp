/*
 * Gives the writers the paragraph facts of one line: its indent, where its content ends and which
 * paragraph style covers it. LineWalker keeps a cursor over the paragraph runs that only moves
 * forward, so lines must be asked for in text order.
 */
#include "zox_spec/services/styled_codec/line_style.h"

#include "zox_process/core/assert.h"

namespace zox_spec::styled_codec {

double written_indent(const styled::ParagraphStyle &p) {
    return p.indent + 24.0 * p.level;
}

std::uint64_t content_end(const styled::StyledText &styled, std::uint64_t start, std::uint64_t end) {
    // The test of end > start comes first, so an empty line at offset 0 never reads the byte
    // before the text.
    return end > start && styled.text[end - 1] == '\n' ? end - 1 : end;
}

LineWalker::LineWalker(const styled::StyledText &styled, const Font &base)
    : text_(styled.text), paragraphs_(styled.paragraphs), segments_(styled.segments(base)),
      paragraphs_in_order_(std::is_sorted(
          paragraphs_.begin(), paragraphs_.end(),
          [](const styled::ParagraphRun &a, const styled::ParagraphRun &b) { return a.start < b.start; })) {}

styled::ParagraphStyle LineWalker::style_of_line(std::uint64_t start, std::uint64_t content_end) {
    // An earlier line asked again would find its runs already passed over.
    ZOX_ASSERT(start >= asked_ && start <= content_end);
    asked_ = start;
    // An empty line still needs a run that covers one byte: start 5 and content end 5 give a reach
    // of 6.
    const std::uint64_t reach = std::max(start + 1, content_end);
    if (!paragraphs_in_order_) {
        for (const styled::ParagraphRun &p : paragraphs_)
            if (p.start <= start && start < p.end && p.end >= reach)
                return p.style;
        return {};
    }
    // Paragraph runs that end at or before this line cannot hold a later one.
    while (next_paragraph_ < paragraphs_.size() && paragraphs_[next_paragraph_].end <= start)
        ++next_paragraph_;
    // Scans with its own index, since a run too short for this line may still hold a later one.
    for (std::size_t i = next_paragraph_; i < paragraphs_.size() && paragraphs_[i].start <= start; ++i) {
        const styled::ParagraphRun &p = paragraphs_[i];
        if (start < p.end && p.end >= reach)
            return p.style;
    }
    return {};
}

} // namespace zox_spec::styled_codec
