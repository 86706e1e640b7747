#pragma once
// Rich text: UTF-8 text with styled runs and paragraph styles, the edits that
// keep them in place, and the queries the exporters and the editor use.
#include "zox_spec/font/font.h"
#include "zox_spec/font/run_style.h"
#include "zox_spec/font/text_run.h"
#include "zox_spec/styled/paragraph_run.h"
#include "zox_spec/styled/paragraph_style.h"
#include "zox_spec/styled/segment.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zox_spec::styled {

using zox_spec::RunStyle;
using zox_spec::TextRun;

struct StyledText {
    std::string text;
    std::vector<TextRun> runs;            // ascending, non-overlapping byte ranges
    std::vector<ParagraphRun> paragraphs; // likewise

    StyledText() = default;
    StyledText(std::string t) : text(std::move(t)) {}
    StyledText(std::string_view t) : text(t) {}
    StyledText(const char *t) : text(t) {}

    // The codecs, each with a base size of 16 points (services/styled_codec/entry_points.cpp).
    static StyledText html(std::string_view html, const Font &base);
    std::string to_html(const Font &base) const;
    static StyledText rtf(std::string_view rtf, const Font &base);
    std::string to_rtf(const Font &base) const;
    static StyledText markdown(std::string_view markdown, const Font &base);
    std::string to_markdown(const Font &base) const;

    // Queries.
    std::optional<std::string> validate() const;
    ParagraphStyle paragraph_at(std::uint64_t offset) const;
    ParagraphStyle paragraph_style_of(std::uint64_t start, std::uint64_t end) const;
    std::vector<Segment> segments(const Font &base) const;
    RunStyle style_of(std::uint64_t start, std::uint64_t end, const Font &base) const;

    // Edits. `reflow` moves the ranges for an edit already made to `text`.
    void splice(std::uint64_t start, std::uint64_t end, std::string_view replacement);
    void reflow(std::uint64_t at, std::uint64_t removed, std::uint64_t inserted);
    void clamp();

    bool operator==(const StyledText &) const = default;
};

// The style of unstyled text in a given base font.
RunStyle default_run_style(const Font &base);

// Each line from its start to just after its line feed; the last line to the end.
std::vector<std::pair<std::uint64_t, std::uint64_t>> paragraph_bounds(std::string_view text);

// Merges touching runs of equal style and drops empty runs and runs of the default style.
std::vector<TextRun> coalesce_runs(std::vector<TextRun> runs, const Font &base);

// Absent when well formed; otherwise what is wrong with the first bad entry.
std::optional<std::string> runs_are_valid(std::string_view text, const std::vector<TextRun> &runs);
std::optional<std::string> paragraphs_are_valid(std::string_view text,
                                                const std::vector<ParagraphRun> &paragraphs);

} // namespace zox_spec::styled
