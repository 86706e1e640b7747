#pragma once
// How the writers walk styled text line by line: each line's paragraph style
// and the styled pieces of its content, in one pass over runs and paragraphs.
#include "zox_spec/styled/styled_text.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zox_spec::styled_codec {

// The left indent the writers give a paragraph: its own plus 24 points a list level.
double written_indent(const styled::ParagraphStyle &p);

// The end of a line's content: before its line feed.
std::uint64_t content_end(const styled::StyledText &styled, std::uint64_t start, std::uint64_t end);

// Lines must be asked for in order. Each byte of the text is handed out at most
// once, even when runs overlap.
class LineWalker {
public:
    LineWalker(const styled::StyledText &styled, const Font &base);

    // The style of the first paragraph run that holds the line's start and
    // reaches at least to its content end (at least one byte); else the default.
    styled::ParagraphStyle style_of_line(std::uint64_t start, std::uint64_t content_end);

    // Calls f(text, style) for each non-empty piece of the line's content.
    template <typename F> void pieces(std::uint64_t start, std::uint64_t content_end, F &&f) {
        while (next_segment_ < segments_.size()) {
            const styled::Segment &seg = segments_[next_segment_];
            if (seg.start >= content_end)
                return; // belongs to a later line
            const std::uint64_t from = std::max({seg.start, start, written_});
            const std::uint64_t to = std::min(seg.end, content_end);
            if (from < to) {
                f(text_.substr(from, to - from), seg.style);
                written_ = to;
            }
            if (seg.end > content_end)
                return; // continues on the next line
            ++next_segment_;
        }
    }

private:
    std::string_view text_;
    const std::vector<styled::ParagraphRun> &paragraphs_;
    std::vector<styled::Segment> segments_;
    std::size_t next_segment_ = 0;
    std::size_t next_paragraph_ = 0;
    // Paragraph runs out of order are searched from the first for every line.
    bool paragraphs_in_order_ = true;
    std::uint64_t written_ = 0;
    std::uint64_t asked_ = 0; // the start of the last line asked for
};

// One line of the text as the writers see it.
struct Line {
    std::uint64_t start = 0;
    std::uint64_t end = 0;         // just after its line feed, if it has one
    std::uint64_t content_end = 0; // before it
    styled::ParagraphStyle style;  // as LineWalker::style_of_line gives it
};

// Calls f(line, pieces) for each line in order, where pieces(g) calls
// g(text, style) for each non-empty piece of the line's content.
template <typename F> void for_each_line(const styled::StyledText &styled, const Font &base, F &&f) {
    LineWalker walker(styled, base);
    for (const auto &[start, end] : styled::paragraph_bounds(styled.text)) {
        Line line{start, end, content_end(styled, start, end), {}};
        line.style = walker.style_of_line(line.start, line.content_end);
        f(static_cast<const Line &>(line), [&](auto &&g) { walker.pieces(line.start, line.content_end, g); });
    }
}

} // namespace zox_spec::styled_codec
