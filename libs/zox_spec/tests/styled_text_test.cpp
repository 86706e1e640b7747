/*
 * Pins down the behaviour of text whose styling is kept beside it as runs and paragraph runs, both
 * half-open ranges of byte offsets into UTF-8. Small builders make runs with one easily told style
 * each, and most tests set them on a text, apply one operation and compare the resulting offsets.
 * Edits go through splice, which moves the runs along with the text, while a direct change of the
 * text leaves them stale until clamp is called. The last part renders runs as markup in an
 * attribute form and an HTML form and compares whole strings.
 */
#include "zox_spec/services/styled_codec/span_markup.h"
#include "zox_spec/styled/styled_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zox_spec::styled {
namespace {

using zox_geometry::Color;

// Bold gives the run a visible style, because a run that adds nothing to the base font is dropped
// when runs are coalesced. The offsets are taken unchecked, so tests can build inverted or
// overlong runs on purpose.
TextRun run(std::uint64_t start, std::uint64_t end) {
    TextRun r;
    r.start = start;
    r.end = end;
    r.font.weight = FontWeight::Bold;
    return r;
}

// Its style differs from that of run(), so an italic run next to a bold one must stay separate
// when equal neighbours are merged.
TextRun italic_run(std::uint64_t start, std::uint64_t end) {
    TextRun r;
    r.start = start;
    r.end = end;
    r.font.italic = true;
    return r;
}

ParagraphRun centered(std::uint64_t start, std::uint64_t end) {
    ParagraphRun p;
    p.start = start;
    p.end = end;
    p.style.alignment = ParagraphAlign::Center;
    return p;
}

// Keeps only offsets and order, so a comparison through it says nothing about styles. Tests that
// care about a style check it separately.
std::vector<std::pair<std::uint64_t, std::uint64_t>> ranges(const std::vector<TextRun> &runs) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    for (const TextRun &r : runs)
        out.emplace_back(r.start, r.end);
    return out;
}

TEST(StyledText, FromTextHasNoRunsAndIsValid) {
    StyledText s("hello");
    EXPECT_EQ(s.text, "hello");
    EXPECT_TRUE(s.runs.empty());
    EXPECT_TRUE(s.paragraphs.empty());
    EXPECT_EQ(s.validate(), std::nullopt);
}

// The check answers nothing for a valid list and otherwise describes the first run that breaks a
// rule, with its index and offsets in the message. The texts are compared exactly, so rewording a
// message means changing it here too.
TEST(StyledText, RunChecksNameTheFirstBadRun) {
    struct Case {
        std::string text;
        std::vector<TextRun> runs;
        std::optional<std::string> message;
    };
    // Ends are exclusive, so 0..1 followed by 1..3 touches without overlapping and passes, while
    // 0..3 followed by 2..5 fails because 2 is below 3. In the first multi-byte case é fills bytes
    // 0 and 1, so a run starting at 1 would cut it in half.
    const std::vector<Case> cases = {
        {"abcdef",
         {run(0, 3), run(2, 5)},
         "run 1 starts at 2 but the previous run ends at 3 — runs must be ascending and non-overlapping"},
        {"abcd", {run(0, 9)}, "run 0 ends at 9 but the text is 4 bytes"},
        {"abcd", {run(3, 1)}, "run 0 has an inverted range 3..1"},
        {"\xC3\xA9x", {run(1, 3)}, "run 0 range 1..3 splits a multi-byte character"},
        {"x\xC3\xA9", {run(1, 3)}, std::nullopt}, // an end at the text length is fine
        {"abc", {}, std::nullopt},
        {"abc", {run(0, 1), run(1, 3)}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(runs_are_valid(c.text, c.runs), c.message) << c.text;
}

TEST(StyledText, ParagraphChecksAndValidate) {
    // The newline counts as a byte, so this text has 5 bytes and a paragraph ending at 7 lies past
    // its end.
    StyledText s("ab\ncd");
    s.paragraphs = {centered(0, 3), centered(2, 5)};
    EXPECT_EQ(s.validate(), "paragraph 1 starts at 2 but the previous ends at 3 — paragraph runs must be "
                            "ascending and non-overlapping");
    s.paragraphs = {centered(0, 7)};
    EXPECT_EQ(s.validate(), "paragraph 0 ends at 7 but the text is 5 bytes");
    s.paragraphs = {centered(4, 2)};
    EXPECT_EQ(s.validate(), "paragraph 0 has an inverted range 4..2");
    // One character of two bytes: offset 1 is within the length but falls between its bytes.
    s.text = "\xC3\xA9";
    s.paragraphs = {centered(0, 1)};
    EXPECT_EQ(s.validate(), "paragraph 0's range 0..1 splits a multi-byte character");
    // Runs are checked first.
    s.runs = {run(0, 9)};
    // The split paragraph from the step above is still set, yet only the run's message comes back.
    EXPECT_EQ(s.validate(), "run 0 ends at 9 but the text is 2 bytes");
}

TEST(StyledText, SpliceMovesRuns) {
    struct Case {
        const char *name;
        std::string text;
        std::vector<TextRun> runs;
        std::uint64_t start, end;
        std::string replacement;
        std::string want_text;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> want;
    };
    // Offsets in start and end refer to the text before the edit. Replacing 2..3 by three bytes
    // inside a run 1..5 takes one byte away and adds three, so its end becomes 5 - 1 + 3 = 7.
    // Deleting 1..3 from a run 2..5 leaves the bytes d and e, which now sit at 1..3. An end before
    // the start counts as an insertion at the start, and offsets past the end become the text
    // length.
    const std::vector<Case> cases = {
        {"insert at a run's end grows it",
         "abcdefghi",
         {run(0, 3), run(5, 8)},
         3,
         3,
         "XY",
         "abcXYdefghi",
         {{0, 5}, {7, 10}}},
        {"insert before a run shifts it", "abcdef", {run(3, 5)}, 1, 1, "X", "aXbcdef", {{4, 6}}},
        {"delete across a run's start", "abcdef", {run(2, 5)}, 1, 3, "", "adef", {{1, 3}}},
        {"delete a whole run drops it", "abcdef", {run(2, 4)}, 2, 4, "", "abef", {}},
        {"replace inside a run", "abcdef", {run(1, 5)}, 2, 3, "XYZ", "abXYZdef", {{1, 7}}},
        {"end before start inserts", "abc", {run(0, 3)}, 2, 1, "X", "abXc", {{0, 4}}},
        {"positions past the end are capped", "abc", {run(0, 3)}, 10, 20, "X", "abcX", {{0, 4}}},
        {"inside a character changes nothing", "a\xC3\xA9z", {run(0, 4)}, 2, 2, "X", "a\xC3\xA9z", {{0, 4}}},
        // Two runs meeting at the insertion point: the first grows, the second moves
        // behind the inserted text instead of overlapping it.
        {"insert where two runs meet",
         "abcdef",
         {run(0, 3), italic_run(3, 6)},
         3,
         3,
         "XY",
         "abcXYdef",
         {{0, 5}, {5, 8}}},
        {"replace where two runs meet",
         "abcdef",
         {run(0, 3), italic_run(3, 6)},
         2,
         4,
         "XY",
         "abXYef",
         {{0, 4}, {4, 6}}},
    };
    for (const Case &c : cases) {
        StyledText s(c.text);
        s.runs = c.runs;
        s.splice(c.start, c.end, c.replacement);
        EXPECT_EQ(s.text, c.want_text) << c.name;
        EXPECT_EQ(ranges(s.runs), c.want) << c.name;
        // Comparing offsets alone would not cover the general rules, so the result of each edit
        // must also pass the full validation.
        EXPECT_EQ(s.validate(), std::nullopt) << c.name;
    }
}

// Both paragraphs touch offset 3, where two bytes go in. The one ending there takes the new text
// and grows to 0..5, and the one starting there moves to 5..7, so they still do not overlap.
TEST(StyledText, ReflowKeepsParagraphsApartAtAnInsertionPoint) {
    StyledText s("ab\ncd");
    ParagraphRun second = centered(3, 5);
    second.style.alignment = ParagraphAlign::End;
    s.paragraphs = {centered(0, 3), second};
    s.splice(3, 3, "zz");
    ASSERT_EQ(s.paragraphs.size(), 2u);
    EXPECT_EQ(s.paragraphs[0].end, 5u);
    EXPECT_EQ(s.paragraphs[1].start, 5u);
    EXPECT_EQ(s.paragraphs[1].end, 7u);
    EXPECT_EQ(s.validate(), std::nullopt);
}

TEST(StyledText, ClampCutsAndDropsRuns) {
    StyledText s("abcdefgh");
    s.runs = {run(0, 2), run(3, 6), run(6, 8)};
    s.paragraphs = {centered(0, 8)};
    // Assigning the text directly moves no runs, so they still describe eight bytes until clamp is
    // called. Then 3..6 is cut to 3..4, and 6..8 has nothing left and is dropped.
    s.text = "abcd";
    s.clamp();
    EXPECT_EQ(ranges(s.runs), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 2}, {3, 4}}));
    ASSERT_EQ(s.paragraphs.size(), 1u);
    EXPECT_EQ(s.paragraphs[0].end, 4u);

    StyledText multi("a\xC3\xA9");
    // The é fills bytes 1 and 2, so the end moves back to 1 rather than forward to 3, and the run
    // keeps only whole characters.
    multi.runs = {run(0, 2)}; // ends inside the é
    multi.clamp();
    EXPECT_EQ(ranges(multi.runs), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 1}}));
}

TEST(StyledText, CoalesceMergesAndDropsPlainRuns) {
    const Font base(FontKind::Body);
    TextRun plain;
    plain.start = 6;
    plain.end = 8;
    TextRun link = run(8, 9);
    link.link = "https://x";
    // Six runs become three: 0..2 and 2..4 touch and share a style, so they merge into 0..4, the
    // empty 4..4 goes, and 6..8 goes because it adds nothing to the base font. The last run keeps
    // its link.
    const auto out = coalesce_runs({run(0, 2), run(2, 4), run(4, 4), italic_run(4, 6), plain, link}, base);
    EXPECT_EQ(ranges(out), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{0, 4}, {4, 6}, {8, 9}}));
    EXPECT_EQ(out[2].link, "https://x");

    // A run whose only style is the base font itself is plain.
    TextRun base_font = plain;
    base_font.font.font = Font(FontKind::Title);
    EXPECT_TRUE(coalesce_runs({base_font}, Font(FontKind::Title)).empty());
    // Against a Body base the same Title run changes the font, so it has to stay.
    EXPECT_EQ(coalesce_runs({base_font}, base).size(), 1u);
}

// A paragraph's range includes its newline. A newline at the very end opens one more, empty
// paragraph, so "a\n" gives 0..2 and 2..2, whereas empty text has no paragraphs at all.
TEST(StyledText, ParagraphBounds) {
    using Bounds = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
    EXPECT_EQ(paragraph_bounds(""), Bounds{});
    EXPECT_EQ(paragraph_bounds("a\nb"), (Bounds{{0, 2}, {2, 3}}));
    EXPECT_EQ(paragraph_bounds("a\n"), (Bounds{{0, 2}, {2, 2}}));
    EXPECT_EQ(paragraph_bounds("\n\n"), (Bounds{{0, 1}, {1, 2}, {2, 2}}));
}

TEST(StyledText, ParagraphStyleOfLines) {
    // The lines cover 0..3, 3..6 and 6..8, and only the first two have a paragraph run. A range or
    // caret inside one line gets that line's style, and an offset past the end gets the default
    // style.
    StyledText s("ab\ncd\nef");
    ParagraphRun right = centered(3, 6);
    right.style.alignment = ParagraphAlign::End;
    s.paragraphs = {centered(0, 3), right};
    EXPECT_EQ(s.paragraph_style_of(0, 2).alignment, ParagraphAlign::Center);
    EXPECT_EQ(s.paragraph_style_of(4, 4).alignment, ParagraphAlign::End);
    EXPECT_EQ(s.paragraph_style_of(1, 5), ParagraphStyle{}); // two lines differ
    EXPECT_EQ(s.paragraph_style_of(7, 8), ParagraphStyle{}); // unstyled line
    EXPECT_EQ(s.paragraph_at(4).alignment, ParagraphAlign::End);
    EXPECT_EQ(s.paragraph_at(99), ParagraphStyle{});
}

TEST(StyledText, SegmentsFillTheGaps) {
    const Font base(FontKind::Body);
    StyledText s("abcdefgh");
    s.runs = {run(2, 4), italic_run(5, 6)};
    const auto segs = s.segments(base);
    // Stops the test on a wrong count, because the loop below indexes the expected list by the
    // number of segments. Two separate runs inside the text leave three gaps, which makes five.
    ASSERT_EQ(segs.size(), 5u);
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> want = {
        {0, 2}, {2, 4}, {4, 5}, {5, 6}, {6, 8}};
    for (std::size_t i = 0; i < segs.size(); ++i)
        EXPECT_EQ(std::make_pair(segs[i].start, segs[i].end), want[i]) << i;
    EXPECT_EQ(segs[0].style, default_run_style(base));
    EXPECT_EQ(segs[1].style.font.weight, FontWeight::Bold);
    EXPECT_TRUE(segs[3].style.font.italic);
}

TEST(StyledText, StyleOfCombinesWhatAllAgreeOn) {
    const Font base(FontKind::Body);
    StyledText s("abcdef");
    TextRun bold_red = run(0, 3);
    bold_red.foreground = Ink(Color{1, 0, 0, 1});
    TextRun bold_italic = run(3, 6);
    bold_italic.font.italic = true;
    s.runs = {bold_red, bold_italic};

    // The range 1..5 reaches into both runs. Both are bold, so bold stays. Only one is italic and
    // only one has a colour, so italic comes back false and the colour empty.
    const RunStyle both = s.style_of(1, 5, base);
    EXPECT_EQ(both.font.weight, FontWeight::Bold);
    EXPECT_FALSE(both.font.italic);
    EXPECT_EQ(both.foreground, std::nullopt);

    // A caret takes the style just before it, or at the very start the one after it.
    EXPECT_EQ(s.style_of(3, 3, base).foreground, (Color{1, 0, 0, 1}));
    // The byte before offset 4 is byte 3, in the italic run, while offset 3 above looks at byte 2,
    // still in the red one.
    EXPECT_TRUE(s.style_of(4, 4, base).font.italic);
    EXPECT_EQ(s.style_of(0, 0, base).foreground, (Color{1, 0, 0, 1}));
    EXPECT_EQ(StyledText("").style_of(0, 0, base), default_run_style(base));
}

// The last argument decides what happens to a newline: true turns it into a line break tag, false
// leaves it as it is. The ampersand is escaped in both modes.
TEST(SpanMarkup, Escape) {
    std::string html;
    escape_markup_in("a&b\n<\"'>", html, true);
    EXPECT_EQ(html, "a&amp;b<br>&lt;&quot;&#39;&gt;");
    std::string attrs;
    escape_markup_in("a&b\n", attrs, false);
    EXPECT_EQ(attrs, "a&amp;b\n");
}

TEST(SpanMarkup, RunsToMarkup) {
    // One-byte runs over "x", each with one style.
    const auto unit = [](auto &&change) {
        TextRun r;
        r.end = 1;
        change(r);
        return r;
    };
    const TextRun mono = unit([](TextRun &r) { r.font.monospace = true; });
    // The address must be escaped inside the attribute. The blue part 0.5 × 255 = 127.5 is
    // expected as 7f, which is 127, so the fraction is dropped rather than rounded up.
    const TextRun linked = unit([](TextRun &r) {
        r.link = std::string("a&b");
        r.foreground = Ink(Color{1, 0, 0.5, 1});
    });
    // 12 points scaled by 1.5 are 18 points. The attribute form counts in 1024ths of a point,
    // hence 18 × 1024 = 18432, while the HTML form writes 18pt.
    const TextRun scaled = unit([](TextRun &r) {
        r.font.font = Font::system(12);
        r.font.scale = 1.5;
    });
    const TextRun dotted = unit([](TextRun &r) { r.underline = TextLine{std::nullopt, LineStyle::Dotted}; });
    const TextRun plain_lines = unit([](TextRun &r) {
        r.underline = TextLine{};
        r.strikethrough = TextLine{};
    });
    // The attribute form names both features, but the HTML form is expected to carry only the
    // small capitals.
    const TextRun features = unit([](TextRun &r) {
        r.font.tabular_digits = true;
        r.font.small_caps = true;
    });

    struct Case {
        const char *name;
        std::string text;
        std::vector<TextRun> runs;
        bool html;
        std::string want;
    };
    // Nesting order is part of the expected text: the link encloses the span, and the underline
    // encloses the strikethrough. A run that reaches past the text is left out without stopping
    // the others, so "ab" with 1..9 and 0..1 still gets its bold a.
    const std::vector<Case> cases = {
        {"no runs", "a<b\n", {}, true, "a&lt;b<br>"},
        {"bold", "xyz", {run(1, 2)}, false, "x<b>y</b>z"},
        {"monospace attribute", "x", {mono}, false, "<span font_family=\"monospace\">x</span>"},
        {"monospace html", "x", {mono}, true, "<code>x</code>"},
        {"link outside span",
         "x",
         {linked},
         false,
         "<a href=\"a&amp;b\"><span foreground=\"#ff007f\">x</span></a>"},
        {"size attribute", "x", {scaled}, false, "<span size=\"18432\">x</span>"},
        {"size html", "x", {scaled}, true, "<span style=\"font-size:18pt;\">x</span>"},
        {"dotted underline", "x", {dotted}, false, "<span underline=\"single\">x</span>"},
        {"plain lines", "x", {plain_lines}, false, "<u><s>x</s></u>"},
        {"features", "x", {features}, false, "<span font_features=\"tnum, smcp\">x</span>"},
        {"features html", "x", {features}, true, "<span style=\"font-variant:small-caps;\">x</span>"},
        {"bad run skipped", "ab", {run(1, 9), run(0, 1)}, false, "<b>a</b>b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(runs_to_markup(c.text, c.runs, c.html, 16.0), c.want) << c.name;
}

} // namespace
} // namespace zox_spec::styled
