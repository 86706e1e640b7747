/*
 * Checks the conversion between Markdown and styled text in both directions, with tables of
 * literal inputs and results. The reader tests turn runs and paragraphs into short strings through
 * the two describe functions, while the writer tests build their input from run_over and paragraph
 * styles. Most writer tests also read the written Markdown back and write it once more, so the
 * output has to be stable under a second trip. The table tests pass the same base font to reader
 * and writer, because styles are expressed relative to it.
 */
#include "zox_spec/services/styled_codec/markdown_codec.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zox_spec::styled_codec {
namespace {

using styled::ListMarker;
using styled::ParagraphRun;
using styled::ParagraphStyle;
using styled::StyledText;

// Reader and writer must be given the same base. Comparisons of whole StyledText values also
// depend on it, since the font of a run is part of the value.
const BaseFont kBase{Font(FontKind::Body), 16.0};

// A paragraph run in short form: its range, then "-" (bullet) or "#n", the
// level as "Ln" and the indent as "In" where set.
std::string describe(const ParagraphRun &p) {
    // The end is exclusive and the line break counts as part of its paragraph: for the text "a\nb"
    // a first list item is 0..2, not 0..1.
    std::string s = std::to_string(p.start) + ".." + std::to_string(p.end);
    if (p.style.list.kind == ListMarker::Kind::Bullet)
        s += " -";
    if (p.style.list.kind == ListMarker::Kind::Ordered)
        s += " #" + std::to_string(p.style.list.number);
    if (p.style.level)
        s += " L" + std::to_string(p.style.level);
    // The cast cuts off a fraction, which is enough here because the expected indents are whole
    // multiples of 24.
    if (p.style.indent != 0)
        s += " I" + std::to_string(static_cast<int>(p.style.indent));
    return s;
}

// A run in short form: its text, then b (bold), i, c (code), s (struck),
// "xS" for a scale other than 1 and "->target" for a link.
std::string describe(const StyledText &st, const TextRun &run) {
    // Offsets index the string's bytes and the end is exclusive, so the length is end minus start.
    std::string s = st.text.substr(run.start, run.end - run.start) + "|";
    // Only the exact Bold weight gives a letter; a semibold run would show none.
    if (run.font.weight == FontWeight::Bold)
        s += "b";
    if (run.font.italic)
        s += "i";
    if (run.font.monospace)
        s += "c";
    if (run.strikethrough)
        s += "s";
    // A stream prints 2.0 as "2" and 1.5 as "1.5", where std::to_string would pad both to six
    // decimals and clutter the table.
    if (run.font.scale != 1.0) {
        std::ostringstream scale;
        scale << run.font.scale;
        s += "x" + scale.str();
    }
    if (run.link)
        s += "->" + *run.link;
    return s;
}

// Reads each input once and compares text, runs and paragraphs separately, so a failure shows
// which part differs. Text and lines without styling must produce no run and no paragraph at all,
// not entries with default values.
TEST(StyledMarkdownRead, Cases) {
    struct Case {
        std::string markdown;
        std::string text;
        std::vector<std::string> runs;
        std::vector<std::string> paragraphs;
    };
    // List numbers are counted, not copied: "3. a", "7. b" become #1 and #2, and the empty line
    // restarts the count, so "5. c" is #1 again. Two leading spaces make one level, four make two.
    // Each quote mark adds 24 to the indent, so "> > q" has 48. One and two "#" give scales 2 and
    // 1.5, while four give bold alone. A marker without its space, or seven "#", stays text.
    const std::vector<Case> cases = {
        {"", "", {}, {}},
        {"a\n", "a\n", {}, {}},
        {"a", "a", {}, {}},
        {"a\r\nb", "a\nb", {}, {}},
        {"# Title", "Title", {"Title|bx2"}, {}},
        {"## A *b*", "A b", {"A |bx1.5", "b|bix1.5"}, {}},
        {"#### four", "four", {"four|b"}, {}},
        {"3. a\n7. b\n\n5. c", "a\nb\n\nc", {}, {"0..2 #1", "2..4 #2", "5..6 #1"}},
        {"  - x", "x", {}, {"0..1 - L1"}},
        {"* y\n    1. z", "y\nz", {}, {"0..2 -", "2..3 #1 L2"}},
        {"-x\n#x\n####### x", "-x\n#x\n####### x", {}, {}},
        {"> > q", "q", {}, {"0..1 I48"}},
        {"> - item", "item", {}, {"0..4 - I24"}},
        {"  indented", "  indented", {}, {}},
        {"**b** [l](u) `c`", "b l c", {"b|b", "l|->u", "c|c"}, {}},
    };
    for (const Case &c : cases) {
        StyledText st = markdown_to_styled(c.markdown, kBase);
        EXPECT_EQ(st.text, c.text) << c.markdown;
        std::vector<std::string> runs, paragraphs;
        for (const TextRun &run : st.runs)
            runs.push_back(describe(st, run));
        for (const ParagraphRun &p : st.paragraphs)
            paragraphs.push_back(describe(p));
        EXPECT_EQ(runs, c.runs) << c.markdown;
        EXPECT_EQ(paragraphs, c.paragraphs) << c.markdown;
        // validate returns an optional error, so false means that it found none.
        EXPECT_FALSE(st.validate()) << c.markdown;
    }
}

// Makes a run that differs from plain text only by its range. The font is set to the base font
// because the runs that the reader makes carry it too, and the tests that compare whole values
// would fail without it.
TextRun run_over(std::uint64_t start, std::uint64_t end) {
    TextRun run;
    run.font.font = kBase.font;
    run.start = start;
    run.end = end;
    return run;
}

// Checks the writer alone, since some of these styles cannot come back unchanged: semibold is
// written as "**", which reads as bold.
TEST(StyledMarkdownWrite, Cases) {
    struct Case {
        const char *name;
        StyledText styled;
        std::string markdown;
    };
    auto with_run = [](std::string text, TextRun run) {
        StyledText st(std::move(text));
        st.runs.push_back(std::move(run));
        return st;
    };
    TextRun bold_italic = run_over(0, 1);
    bold_italic.font.weight = FontWeight::Bold;
    bold_italic.font.italic = true;
    TextRun struck_code = run_over(0, 1);
    // A default TextLine is enough: the style counts as set as soon as the optional holds a value.
    struck_code.strikethrough = TextLine{};
    struck_code.font.monospace = true;
    TextRun link = run_over(0, 3);
    link.link = "notes.html";
    TextRun heading = run_over(0, 1);
    heading.font.scale = 1.5;
    heading.font.weight = FontWeight::Bold;
    // Copied from the heading so that the scale is the only difference. With scale 1.5 the bold
    // run becomes "## T" and its weight is not marked again; with scale 1 the same run is ordinary
    // bold, "**T**".
    TextRun level_four = heading;
    level_four.font.scale = 1.0;
    TextRun semibold = run_over(0, 1);
    semibold.font.weight = FontWeight::Semibold;

    // Combines the three prefixes to fix their order: indent 24 gives one "> ", level 1 gives two
    // spaces, and the marker comes last with its stored number 4, even though no items 1 to 3
    // precede it.
    StyledText numbered("item");
    ParagraphStyle p;
    p.list = ListMarker::ordered(4);
    p.level = 1;
    p.indent = 24;
    numbered.paragraphs.push_back({0, 4, p});

    // Outside a link each of these special characters gets a backslash. In the link case the
    // underscore stays bare, because no second underscore follows it on the line. For struck code
    // the "~~" goes outside the backticks.
    const std::vector<Case> cases = {
        {"escapes", StyledText("a*b_[c]`~\\"), "a\\*b\\_\\[c\\]\\`\\~\\\\"},
        {"bold italic", with_run("x", bold_italic), "***x***"},
        {"struck code", with_run("x", struck_code), "~~`x`~~"},
        {"semibold", with_run("x", semibold), "**x**"},
        {"link", with_run("t_x", link), "[t_x](notes.html)"},
        {"heading", with_run("T", heading), "## T"},
        {"scale one is no heading", with_run("T", level_four), "**T**"},
        {"numbered quote", numbered,
         "> "
         "  "
         "4. item"},
        {"lines", StyledText("a\n\nb\n"), "a\n\nb\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(styled_to_markdown(c.styled, kBase), c.markdown) << c.name;
}

// A bracket in the link text or a ")" or white space in the address would end
// the label or the target early; both are escaped so the link survives.
TEST(StyledMarkdownWrite, LinksSurviveTheRoundTrip) {
    struct Case {
        std::string text;
        std::string link;
        std::string markdown;
        std::string link_read; // spaces and ")" come back in their encoded form
    };
    // Only ")" is encoded in an address, not "(", so "A_(b)" becomes "A_(b%29)" with the last ")"
    // closing the target. The label "end\" needs its backslash doubled, or it would escape the "]"
    // behind it. The reader does not decode "%29" or "%20", which is why the link read back may
    // differ from the one written.
    const std::vector<Case> cases = {
        {"a]b", "https://x.org/", "[a\\]b](https://x.org/)", "https://x.org/"},
        {"[x", "u", "[\\[x](u)", "u"},
        {"end\\", "u", "[end\\\\](u)", "u"},
        {"t", "https://x.org/wiki/A_(b)", "[t](https://x.org/wiki/A_(b%29)", "https://x.org/wiki/A_(b%29"},
        {"t", "file:///my notes.txt", "[t](file:///my%20notes.txt)", "file:///my%20notes.txt"},
        {"t", " lead\ttab\n", "[t](%20lead%09tab%0A)", "%20lead%09tab%0A"},
    };
    for (const Case &c : cases) {
        StyledText st(c.text);
        TextRun run = run_over(0, c.text.size());
        run.link = c.link;
        st.runs.push_back(run);
        std::string written = styled_to_markdown(st, kBase);
        EXPECT_EQ(written, c.markdown) << c.link;
        StyledText back = markdown_to_styled(written, kBase);
        EXPECT_EQ(back.text, c.text) << written;
        // Stops the test here on a wrong count, because the next lines index the first run and
        // would read past an empty vector.
        ASSERT_EQ(back.runs.size(), 1u) << written;
        EXPECT_EQ(back.runs[0].link, c.link_read) << written;
        EXPECT_EQ(back.runs[0].start, 0u);
        EXPECT_EQ(back.runs[0].end, c.text.size());
        // A second trip changes nothing more.
        EXPECT_EQ(styled_to_markdown(back, kBase), written);
    }
}

// Plain text that begins like a block marker the reader takes is written with
// the marker escaped, so reading it back gives the same words, and a second
// trip writes the same Markdown.
TEST(StyledMarkdownWrite, PlainTextKeepsItsBlockMarkers) {
    struct Case {
        std::string text;
        std::string markdown;
    };
    // The escapes follow the reader's own limits. A number marker has one to nine digits, a period
    // and a space, so ten digits or a bare "1." need nothing. List markers count after leading
    // spaces too, but "#" and ">" only at the very start of the line. One backslash is enough for
    // ">> close", as the line then no longer begins with ">".
    const std::vector<Case> cases = {
        {"1. not a list", "1\\. not a list"},
        {"10. ten", "10\\. ten"},
        {"123456789. nine digits", "123456789\\. nine digits"},
        {"- item", "\\- item"},
        {"* item", "\\* item"},
        {"> quote", "\\> quote"},
        {">> close", "\\>> close"},
        {"# title", "\\# title"},
        {"###### six", "\\###### six"},
        {"  - indented", "  \\- indented"},
        {"    12. indented", "    12\\. indented"},
        {"a\n- b\n# c\n", "a\n\\- b\n\\# c\n"},
        // What the reader leaves alone is written as it is.
        {"-x", "-x"},
        {"1.x", "1.x"},
        {"1.", "1."},
        {"1234567890. ten digits", "1234567890. ten digits"},
        {"#x", "#x"},
        {"####### seven", "####### seven"},
        {"  # not at the start", "  # not at the start"},
        {"  > neither", "  > neither"},
        {"a - b", "a - b"},
        {"-", "-"},
    };
    // Comparing the whole value, not just the text, also proves that no list, quote or heading was
    // created on the way back.
    for (const Case &c : cases) {
        const StyledText st(c.text);
        const std::string written = styled_to_markdown(st, kBase);
        EXPECT_EQ(written, c.markdown) << c.text;
        const StyledText back = markdown_to_styled(written, kBase);
        EXPECT_EQ(back, st) << written;
        EXPECT_EQ(styled_to_markdown(back, kBase), written) << c.text;
    }
}

// The markers are looked for after the prefixes the writer puts first: inside
// a quote the text is read as a line of its own; after a list marker or a
// heading it is not.
TEST(StyledMarkdownWrite, MarkersAfterPrefixes) {
    struct Case {
        const char *name;
        ParagraphStyle style;
        std::string text;
        std::string markdown;
    };
    // An indent of 24 is one quote level, so this style puts a single "> " before the text.
    ParagraphStyle quote;
    quote.indent = 24;
    ParagraphStyle bullet;
    bullet.list = ListMarker::bullet();
    ParagraphStyle numbered;
    numbered.list = ListMarker::ordered(1);
    const std::vector<Case> cases = {
        {"quoted quote", quote, "> q", "> \\> q"},
        {"quoted list", quote, "- q", "> \\- q"},
        {"quoted number", quote, "2. q", "> 2\\. q"},
        {"quoted heading", quote, "# q", "> \\# q"},
        {"bullet", bullet, "- q", "- - q"},
        {"bullet number", bullet, "1. q", "- 1. q"},
        {"numbered quote", numbered, "> q", "1. > q"},
    };
    // The paragraph covers the whole text, so the prefix comes from its style and the marker in
    // the text stands right behind that prefix.
    for (const Case &c : cases) {
        StyledText st(c.text);
        st.paragraphs.push_back({0, c.text.size(), c.style});
        const std::string written = styled_to_markdown(st, kBase);
        EXPECT_EQ(written, c.markdown) << c.name;
        const StyledText back = markdown_to_styled(written, kBase);
        EXPECT_EQ(back, st) << c.name;
        EXPECT_EQ(styled_to_markdown(back, kBase), written) << c.name;
    }

    // A heading comes from a run and not from a paragraph style, so it is checked apart from the
    // table. Scale 2 in bold over the whole line gives "# ", and the "- " after it needs no
    // backslash.
    StyledText heading("- q");
    TextRun scaled = run_over(0, 3);
    scaled.font.scale = 2.0;
    scaled.font.weight = FontWeight::Bold;
    heading.runs.push_back(scaled);
    EXPECT_EQ(styled_to_markdown(heading, kBase), "# - q");
    EXPECT_EQ(markdown_to_styled("# - q", kBase), heading);
}

// A marker may be made of pieces of different styles, and an italic span that
// opens with a space would put "* " where the line begins.
TEST(StyledMarkdownWrite, MarkersMadeOfStyledPieces) {
    // Markdown output has no mark for an underline, yet the run splits the text into "1" and ".
    // x". The marker "1. " must still be recognised across that border. The underline is lost, so
    // only the text is compared after reading back.
    TextRun underlined = run_over(0, 1);
    underlined.underline = TextLine{};
    StyledText split("1. x");
    split.runs.push_back(underlined);
    EXPECT_EQ(styled_to_markdown(split, kBase), "1\\. x");
    EXPECT_EQ(markdown_to_styled(styled_to_markdown(split, kBase), kBase).text, "1. x");

    struct Case {
        std::string text;
        std::uint64_t start;
        std::uint64_t end;
        std::string markdown;
    };
    // Written with stars, the first row would be "* x*", which reads as a bullet item; underscores
    // avoid that. The same holds when only spaces stand before the span, as in the second row. In
    // "a x" other text comes first, and in "x " the span opens with a letter, so neither can be
    // taken for a bullet.
    const std::vector<Case> cases = {
        {" x", 0, 2, "_ x_"},
        {"   x", 1, 4, " _  x_"},
        {" x", 0, 1, "_ _x"},
        // Elsewhere, or not opening with a space, the star stays.
        {"> x", 1, 3, "\\>* x*"},
        {"a x", 1, 3, "a* x*"},
        {"x ", 0, 2, "*x *"},
    };
    for (const Case &c : cases) {
        StyledText st(c.text);
        TextRun italic = run_over(c.start, c.end);
        italic.font.italic = true;
        st.runs.push_back(italic);
        const std::string written = styled_to_markdown(st, kBase);
        EXPECT_EQ(written, c.markdown) << c.text;
        const StyledText back = markdown_to_styled(written, kBase);
        EXPECT_EQ(back, st) << written;
        EXPECT_EQ(styled_to_markdown(back, kBase), written) << c.text;
    }
}

// Emphasis characters in link text are read as text only while no same
// character follows on the line; where one does, they are escaped, else a span
// would open in the label, run past its "]" and undo the link.
TEST(StyledMarkdownWrite, LinkTextKeepsItsEmphasisCharacters) {
    // An empty link means that the run gets no link at all, not a link to an empty address.
    struct Span {
        std::uint64_t start;
        std::uint64_t end;
        std::string link;
        std::string letters; // i italic, c code, s struck
    };
    struct Case {
        std::string text;
        std::vector<Span> spans;
        std::string markdown;
        std::vector<std::string> runs_read;
    };
    // The rest of the line decides, including addresses and closing marks. In "t_x" with the
    // address "a_b.html" the later underscore is in the address, so the label is escaped. In
    // "a*b*c" the first star is escaped and the second, with none after it, is not. In an italic
    // "a*" the closing star of the span itself follows, which gives "*a\**".
    const std::vector<Case> cases = {
        {"t_x", {{0, 3, "notes.html", ""}}, "[t_x](notes.html)", {"t_x|->notes.html"}},
        {"t_x", {{0, 3, "a_b.html", ""}}, "[t\\_x](a_b.html)", {"t_x|->a_b.html"}},
        {"a_bc_d", {{0, 3, "u", ""}, {3, 6, "v", ""}}, "[a\\_b](u)[c_d](v)", {"a_b|->u", "c_d|->v"}},
        {"a*b c", {{0, 3, "u", ""}, {4, 5, "", "i"}}, "[a\\*b](u) *c*", {"a*b|->u", "c|i"}},
        {"a*b*c", {{0, 5, "u", ""}}, "[a\\*b*c](u)", {"a*b*c|->u"}},
        {"a*", {{0, 2, "u", "i"}}, "[*a\\**](u)", {"a*|i->u"}},
        {"a`b", {{0, 3, "u", "c"}}, "[`a\\`b`](u)", {"a`b|c->u"}},
        {"a~~b c", {{0, 4, "u", ""}, {5, 6, "", "s"}}, "[a\\~\\~b](u) ~~c~~", {"a~~b|->u", "c|s"}},
        {"a~ b", {{0, 2, "u", "s"}}, "[~~a\\~~~](u) b", {"a~|s->u"}},
    };
    for (const Case &c : cases) {
        StyledText st(c.text);
        for (const Span &span : c.spans) {
            TextRun run = run_over(span.start, span.end);
            if (!span.link.empty())
                run.link = span.link;
            // The letters are independent flags, so one span can carry several styles, or none
            // when the string is empty.
            run.font.italic = span.letters.find('i') != std::string::npos;
            run.font.monospace = span.letters.find('c') != std::string::npos;
            if (span.letters.find('s') != std::string::npos)
                run.strikethrough = TextLine{};
            st.runs.push_back(run);
        }
        const std::string written = styled_to_markdown(st, kBase);
        EXPECT_EQ(written, c.markdown) << c.text;
        const StyledText back = markdown_to_styled(written, kBase);
        EXPECT_EQ(back.text, c.text) << written;
        std::vector<std::string> runs;
        for (const TextRun &run : back.runs)
            runs.push_back(describe(back, run));
        EXPECT_EQ(runs, c.runs_read) << written;
        EXPECT_EQ(styled_to_markdown(back, kBase), written) << written;
    }
}

// Requires the exact input back, so the documents must use the writer's own spelling: list numbers
// that count from 1, two spaces per level, stars for italics. A list starting with "3." would
// return as "1." and fail.
TEST(StyledMarkdown, RoundTripsOfWholeDocuments) {
    const std::vector<std::string> documents = {
        "# Title\n\nSome **bold**, *italic*, ~~gone~~ and `code`.\n",
        "- one\n  - two\n1. first\n2. second\n",
        "> quoted [link](https://example.org/a)\n> > deeper\n",
        "plain a\\*b\n",
    };
    for (const std::string &doc : documents) {
        StyledText st = markdown_to_styled(doc, kBase);
        EXPECT_EQ(styled_to_markdown(st, kBase), doc);
        EXPECT_EQ(markdown_to_styled(styled_to_markdown(st, kBase), kBase), st);
    }
}

// The base font has size 12, but the member functions must behave as if 16 was passed. The
// difference between the two numbers is what makes the test notice if the font's own size were
// used.
TEST(StyledMarkdown, EntryPointsUseSixteenPoints) {
    Font base = Font::named(12, "Inter");
    StyledText st = StyledText::markdown("# T\n*i*", base);
    EXPECT_EQ(st, markdown_to_styled("# T\n*i*", {base, 16.0}));
    EXPECT_EQ(st.to_markdown(base), styled_to_markdown(st, {base, 16.0}));
    EXPECT_EQ(st.runs.front().font.font, base);
}

// One quote mark for every 24 points of 1e300 could never fit in memory, so the writer has to
// limit the count before building the prefix. A negative indent must give no prefix at all.
TEST(StyledMarkdownWrite, AbsurdIndentStaysBounded) {
    StyledText st("x");
    ParagraphStyle p;
    p.indent = 1e300;
    st.paragraphs.push_back({0, 1, p});
    EXPECT_LT(styled_to_markdown(st, kBase).size(), 1024u);
    st.paragraphs[0].style.indent = -50;
    EXPECT_EQ(styled_to_markdown(st, kBase), "x");
}

} // namespace
} // namespace zox_spec::styled_codec
