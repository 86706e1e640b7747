/*
 * Keeps styled byte ranges in step with UTF-8 text while it is edited, and answers queries about
 * the style at a place. An edit goes from splice to reflow, which shifts the runs and paragraphs
 * by the same arithmetic and then clamps them to the new text. The style queries build on
 * segments, which fills the gaps between runs with the default style, and on paragraph_bounds,
 * which cuts the text into lines. The queries and the reflow rely on ranges being ascending and
 * non-overlapping, which validate checks but the edits do not.
 */
#include "zox_spec/styled/styled_text.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

namespace zox_spec::styled {
namespace {

// UTF-8 continuation bytes have the bit form 10xxxxxx: 0xA9 & 0xC0 is 0x80, while the lead byte
// 0xC3 gives 0xC0.
bool is_continuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// Inside a multi-byte character: neither an end of the text nor a lead byte.
bool splits_character(std::string_view text, std::uint64_t pos) {
    return pos > 0 && pos < text.size() && is_continuation(static_cast<unsigned char>(text[pos]));
}

// Clamps to the text, then steps back to the start of the character. In the bytes 61 C3 A9,
// position 2 becomes 1 and position 9 becomes 3.
std::uint64_t floor_boundary(std::string_view text, std::uint64_t pos) {
    pos = std::min<std::uint64_t>(pos, text.size());
    while (splits_character(text, pos))
        --pos;
    return pos;
}

// The test subtracts instead of adding because max - b cannot wrap, while a + b could.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    return a > max - b ? max : a + b;
}

// Where an offset lands after `removed` bytes at `at` became `inserted` bytes.
std::uint64_t moved(std::uint64_t o, std::uint64_t at, std::uint64_t removed, std::uint64_t inserted) {
    // With at 5, removed 3 and inserted 2, offset 5 stays, 6 and 7 collapse to 5, 8 becomes 7 and
    // 10 becomes 9.
    if (o <= at)
        return o;
    if (o < saturating_add(at, removed))
        return at;
    // Here o is not below at + removed, so the subtraction cannot wrap.
    return saturating_add(o - removed, inserted);
}

// The stretch that ends at an insertion point grows over the inserted text; a
// stretch that started there moves behind it, so the ranges never overlap.
template <typename Range>
void reflow_ranges(std::vector<Range> &ranges, std::uint64_t at, std::uint64_t removed,
                   std::uint64_t inserted) {
    for (Range &r : ranges) {
        r.start = moved(r.start, at, removed, inserted);
        r.end = moved(r.end, at, removed, inserted);
    }
    if (inserted == 0)
        return;
    const std::uint64_t grown_end = saturating_add(at, inserted);
    bool grew = false;
    // Inserting 2 bytes at 5 between 0..5 and 5..9 first gives 0..5 and 5..11; this pass turns
    // them into 0..7 and 7..11.
    for (Range &r : ranges) {
        if (r.end == at && r.start < at) {
            r.end = grown_end;
            grew = true;
        } else if (grew && r.start == at) {
            // Needs ascending ranges, since grew must be set by the earlier neighbour. Without
            // such a neighbour, a range starting at the insertion keeps its start and takes in the
            // new text. A range swallowed by the removal can come out inverted here, and
            // clamp_ranges drops it.
            r.start = grown_end;
        }
    }
}

template <typename Range> void clamp_ranges(std::string_view text, std::vector<Range> &ranges) {
    for (Range &r : ranges) {
        r.start = floor_boundary(text, r.start);
        r.end = floor_boundary(text, r.end);
    }
    // Flooring empties a range that lay past the end or within one character.
    std::erase_if(ranges, [](const Range &r) { return r.start >= r.end; });
}

// Fills each "{}" of the pattern with the next argument.
std::string fill(std::string_view pattern, std::initializer_list<std::string> args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A placeholder with no argument left is copied as it stands, like a lone brace.
        if (pattern[i] == '{' && i + 1 < pattern.size() && pattern[i + 1] == '}' && arg != args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// fill hands out arguments by position, so the placeholders of a pattern must follow the order
// noted beside it.
struct RangeMessages {
    std::string_view order;    // index, start, previous end
    std::string_view beyond;   // index, end, text length
    std::string_view inverted; // index, range
    std::string_view splits;   // index, range
};

// The first failing check ends the walk. An empty range such as 4..4 passes, and a start equal to
// the previous end counts as touching, not overlapping.
template <typename Range>
std::optional<std::string> ranges_are_valid(std::string_view text, const std::vector<Range> &ranges,
                                            const RangeMessages &m) {
    using std::to_string;
    std::uint64_t previous_end = 0;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const Range &r = ranges[i];
        const std::string range = to_string(r.start) + ".." + to_string(r.end);
        if (r.start < previous_end)
            return fill(m.order, {to_string(i), to_string(r.start), to_string(previous_end)});
        if (r.end > text.size())
            return fill(m.beyond, {to_string(i), to_string(r.end), to_string(text.size())});
        if (r.start > r.end)
            return fill(m.inverted, {to_string(i), range});
        if (splits_character(text, r.start) || splits_character(text, r.end))
            return fill(m.splits, {to_string(i), range});
        previous_end = r.end;
    }
    return std::nullopt;
}

// Keeps an attribute only where every combined style agrees on it.
template <typename T> void agree(T &kept, const T &other, const T &fallback) {
    // After a mismatch the value is the fallback, and a later style cannot bring the old one back:
    // another difference just sets the fallback again.
    if (!(kept == other))
        kept = fallback;
}

} // namespace

RunStyle default_run_style(const Font &base) {
    RunStyle s;
    s.font = FontSpec{};
    s.font.font = base;
    return s;
}

std::vector<std::pair<std::uint64_t, std::uint64_t>> paragraph_bounds(std::string_view text) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> lines;
    if (text.empty())
        return lines;
    std::uint64_t line_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            lines.emplace_back(line_start, i + 1);
            line_start = i + 1;
        }
    }
    // Added even when it is empty: "a\n" gives 0..2 and 2..2, while "a" gives 0..1.
    lines.emplace_back(line_start, text.size());
    return lines;
}

std::vector<TextRun> coalesce_runs(std::vector<TextRun> runs, const Font &base) {
    std::size_t kept = 0;
    std::optional<RunStyle> last_style;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].start >= runs[i].end)
            continue;
        RunStyle style = runs[i].style();
        // last_style is set whenever kept is above zero, so the dereference is covered by the
        // first test.
        if (kept > 0 && runs[kept - 1].end == runs[i].start && *last_style == style) {
            runs[kept - 1].end = runs[i].end;
            continue;
        }
        // Avoids moving a run onto itself while nothing has been dropped yet.
        if (kept != i)
            runs[kept] = std::move(runs[i]);
        ++kept;
        last_style = std::move(style);
    }
    runs.resize(kept);
    const RunStyle plain = default_run_style(base);
    // Such runs carry no information: segments reports the same style for text no run covers.
    std::erase_if(runs, [&](const TextRun &r) { return r.style() == plain; });
    return runs;
}

std::optional<std::string> runs_are_valid(std::string_view text, const std::vector<TextRun> &runs) {
    static constexpr RangeMessages messages{
        "run {} starts at {} but the previous run ends at {} — runs must be ascending and non-overlapping",
        "run {} ends at {} but the text is {} bytes",
        "run {} has an inverted range {}",
        "run {} range {} splits a multi-byte character",
    };
    return ranges_are_valid(text, runs, messages);
}

std::optional<std::string> paragraphs_are_valid(std::string_view text,
                                                const std::vector<ParagraphRun> &paragraphs) {
    static constexpr RangeMessages messages{
        "paragraph {} starts at {} but the previous ends at {} — paragraph runs must be ascending and "
        "non-overlapping",
        "paragraph {} ends at {} but the text is {} bytes",
        "paragraph {} has an inverted range {}",
        "paragraph {}'s range {} splits a multi-byte character",
    };
    return ranges_are_valid(text, paragraphs, messages);
}

// Runs are checked first, so a paragraph error is reported only once the runs pass.
std::optional<std::string> StyledText::validate() const {
    if (auto message = runs_are_valid(text, runs))
        return message;
    return paragraphs_are_valid(text, paragraphs);
}

// Ranges are half-open, so an offset equal to p.end is left to the next range; an uncovered offset
// gets the default style.
ParagraphStyle StyledText::paragraph_at(std::uint64_t offset) const {
    for (const ParagraphRun &p : paragraphs)
        if (p.start <= offset && offset < p.end)
            return p.style;
    return {};
}

ParagraphStyle StyledText::paragraph_style_of(std::uint64_t start, std::uint64_t end) const {
    std::optional<ParagraphStyle> common;
    for (const auto &[line_start, line_end] : paragraph_bounds(text)) {
        // An empty range counts for both lines it touches: in "a\nb", offset 2 meets 0..2 and
        // 2..3. The selection 0..2 meets just the first line.
        const bool qualifies =
            start == end ? line_start <= start && start <= line_end : line_start < end && start < line_end;
        if (!qualifies)
            continue;
        // A line's style is read at its first byte, so a paragraph range that begins mid-line has
        // no effect here.
        const ParagraphStyle style = paragraph_at(line_start);
        if (!common)
            common = style;
        else if (!(*common == style))
            return {};
    }
    return common.value_or(ParagraphStyle{});
}

std::vector<Segment> StyledText::segments(const Font &base) const {
    std::vector<Segment> out;
    // A run adds at most itself and the gap before it, and the tail adds one more.
    out.reserve(runs.size() * 2 + 1);
    const RunStyle plain = default_run_style(base);
    std::uint64_t e = 0;
    for (const TextRun &run : runs) {
        if (e < run.start)
            out.push_back({e, run.start, plain});
        if (run.start < run.end)
            out.push_back({run.start, run.end, run.style()});
        // The maximum keeps an empty or inverted run from pulling the position back. With 10 bytes
        // and runs 2..4 and 4..7, the plain gaps are 0..2 and 7..10.
        e = std::max(e, run.end);
    }
    if (e < text.size())
        out.push_back({e, text.size(), plain});
    return out;
}

RunStyle StyledText::style_of(std::uint64_t start, std::uint64_t end, const Font &base) const {
    const std::vector<Segment> segs = segments(base);
    const RunStyle plain = default_run_style(base);
    // An empty range takes the style to its left, so at 3 between 0..3 and 3..6 the first segment
    // wins. The second loop serves position 0, which has nothing to its left.
    if (start >= end) {
        for (const Segment &s : segs)
            if (s.start < start && start <= s.end)
                return s.style;
        for (const Segment &s : segs)
            if (s.start <= start && start < s.end)
                return s.style;
        return plain;
    }
    std::optional<RunStyle> combined;
    for (const Segment &s : segs) {
        // Segments that merely touch the selection are left out: 3..6 ignores 0..3 and 6..9.
        if (!(s.start < end && start < s.end))
            continue;
        if (!combined) {
            combined = s.style;
            continue;
        }
        // Attributes are compared one by one, so a differing colour does not reset the weight. An
        // attribute without its own line below would keep the first segment's value.
        RunStyle &c = *combined;
        agree(c.foreground, s.style.foreground, plain.foreground);
        agree(c.background, s.style.background, plain.background);
        agree(c.font.font, s.style.font.font, plain.font.font);
        agree(c.font.scale, s.style.font.scale, plain.font.scale);
        agree(c.font.italic, s.style.font.italic, plain.font.italic);
        agree(c.font.tabular_digits, s.style.font.tabular_digits, plain.font.tabular_digits);
        agree(c.font.monospace, s.style.font.monospace, plain.font.monospace);
        agree(c.font.small_caps, s.style.font.small_caps, plain.font.small_caps);
        agree(c.font.oldstyle_digits, s.style.font.oldstyle_digits, plain.font.oldstyle_digits);
        agree(c.font.weight, s.style.font.weight, plain.font.weight);
        agree(c.link, s.style.link, plain.link);
        agree(c.underline, s.style.underline, plain.underline);
        agree(c.strikethrough, s.style.strikethrough, plain.strikethrough);
    }
    return combined.value_or(plain);
}

void StyledText::splice(std::uint64_t start, std::uint64_t end, std::string_view replacement) {
    start = std::min<std::uint64_t>(start, text.size());
    end = std::min<std::uint64_t>(end, text.size());
    // An end inside a character cancels the whole edit, leaving both text and ranges as they were.
    if (splits_character(text, start) || splits_character(text, end))
        return;
    // An end before the start removes nothing, so the call becomes an insertion at start.
    const std::uint64_t removed = end > start ? end - start : 0;
    text.replace(start, removed, replacement);
    // Must follow the replacement, because the clamping inside reflow measures against the new
    // text.
    reflow(start, removed, replacement.size());
}

void StyledText::reflow(std::uint64_t at, std::uint64_t removed, std::uint64_t inserted) {
    reflow_ranges(runs, at, removed, inserted);
    reflow_ranges(paragraphs, at, removed, inserted);
    clamp();
}

// Also of use after text was changed directly: ranges are cut to whole characters and empty ones
// dropped, but not shifted.
void StyledText::clamp() {
    clamp_ranges(text, runs);
    clamp_ranges(text, paragraphs);
}

} // namespace zox_spec::styled
