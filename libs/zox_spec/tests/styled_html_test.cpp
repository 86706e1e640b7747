/*
 * Converts HTML to styled text and back, and compares the results with literal expectations.
 * Reading yields plain text plus character runs and paragraph runs that refer to it by offset; the
 * tests flatten these into one short string so that a whole result can be compared at once.
 * Writing starts from hand-built runs and must match the HTML exactly, and the round trips join
 * both directions. Malformed markup, deep nesting and very long links are covered as well, since
 * reading must still give a valid result for them.
 */
#include "styled_summary_test.h"

#include "zox_spec/services/styled_codec/html_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zox_spec::styled_codec {
namespace {

using styled::ListMarker;
using styled::ParagraphAlign;
using styled::ParagraphRun;
using styled::StyledText;
using styled::testing::summary;
using zox_geometry::Color;

const BaseFont kBase{Font(FontKind::Body), 16.0};

TEST(HtmlReader, Cases) {
    struct Case {
        std::string html;
        // A line break stands between paragraphs but not after the last one, so two paragraphs
        // read as "a\nb".
        std::string text;
        // Character runs come first, then paragraph runs after the bar, each as a start-end range
        // with the end excluded. In "0-2 ordered1; 2-3 ordered2" the first item covers "a" and its
        // line break, the second only "b".
        std::string styles;
    };
    // Some rules are easy to miss. Entities are decoded once, so "&amp;lt;" becomes "&lt;" and not
    // "<"; unknown names and surrogate code points stay as written. An unterminated tag swallows
    // the rest of the input, but text before it survives. An invalid inner colour does not fall
    // back to the outer one: "a" has no colour while "b" is green. An inner anchor without a link
    // keeps the outer link. Points convert to pixels at 4/3, so 9pt is size 12.
    const std::vector<Case> cases = {
        {"", "", ""},
        {"<p></p>", "", ""},
        {"a  \n b", "a b", ""},
        {"<p>a</p><p>b</p>", "a\nb", ""},
        {"<b>x</b>", "x", "0-1 w6"},
        {"<b>x", "x", "0-1 w6"},
        {"<strong>a</strong><em>b</em><u>c</u><del>d</del><kbd>e</kbd>", "abcde",
         "0-1 w6; 1-2 i; 2-3 u0; 3-4 s; 4-5 code"},
        {"<p style='text-align:center'>x</p>", "x", " | 0-1 center"},
        {"<ol><li>a</li><li>b</li></ol>", "a\nb", " | 0-2 ordered1; 2-3 ordered2"},
        {"<ul><li>a</li></ul>", "a", " | 0-1 bullet"},
        {"<li>a</li>", "a", " | 0-1 bullet"},
        {"<ul><li>a<ol><li>b</li></ol></li></ul>", "a\nb", " | 0-2 bullet; 2-3 ordered1 level1"},
        {"<blockquote>q</blockquote>", "q", " | 0-1 indent24"},
        {"<p style=\"margin-top: 10px; margin-bottom:4pxpx; margin-left: x\">p</p>", "p", " | 0-1 sb10 sa4"},
        {"<h1>T</h1>body", "T\nbody", "0-1 w6 scale=2"},
        {"&amp;lt;", "&lt;", ""},
        {"&unknown; &#xD800; &#x41;&#66;&nbsp;x", "&unknown; &#xD800; AB x", ""},
        {"a<b", "a", ""},
        {"<b>a<i", "a", "0-1 w6"}, // an unterminated tag does not style the text twice
        {"a<br>b<br/>c", "a\nb\nc", ""},
        {"<style>p{}</style><script>x<y</script>t", "t", ""},
        {"<SCRIPT>x</Script>t", "t", ""},
        {"<span style='color: rgb(255, 0, 0)'>r</span>", "r", "0-1 fg=#ff0000"},
        {"<span style='color:#00ff00'><span style='color: nonsense'>a</span>b</span>", "ab",
         "1-2 fg=#00ff00"},
        {"<span style='font-size:1.5em'>a</span><span style='font-size:12px'>b</span>"
         "<span style='font-size:50%'>c</span><span style='font-size:9pt'>d</span>",
         "abcd", "0-1 scale=1.5; 1-2 size=12; 2-3 scale=0.5; 3-4 size=12"},
        {"<span style='font-weight:700'>a</span><b style='font-weight:normal'>b</b>", "ab", "0-1 w6"},
        {"<span style='font-family: Courier New'>m</span>", "m", "0-1 code"},
        {"<span style='text-decoration: underline line-through'>d</span>", "d", "0-1 u0 s"},
        {"<a href=\"https://x.org/?a=1&amp;b=2\">l</a>", "l", "0-1 link=https://x.org/?a=1&b=2"},
        {"<a href=x>a<a>b</a></a>", "ab", "0-1 link=x"},
        {"<b>a </b><p>b</p>", "a\nb", "0-1 w6"},
    };
    for (const Case &c : cases) {
        const StyledText s = html_to_styled(c.html, kBase);
        EXPECT_EQ(s.text, c.text) << c.html;
        EXPECT_EQ(summary(s), c.styles) << c.html;
        // An empty result means that no problem was found; this is required for broken markup too,
        // not only for well-formed input.
        EXPECT_EQ(s.validate(), std::nullopt) << c.html;
    }
}

// A link comes only from a whole `href` attribute, never from a longer name or
// from text inside another attribute's value.
TEST(HtmlReader, LinkAttributeIsMatchedWhole) {
    struct Case {
        std::string tag;
        std::optional<std::string> link;
    };
    // Names match in any letter case, spaces may surround the equals sign, and the value may be
    // unquoted or in either kind of quote. With duplicates the first one wins, and a name without
    // a value gives no link.
    const std::vector<Case> cases = {
        {"<a data-href=\"evil\">t</a>", std::nullopt},
        {"<a title=\"see href=evil\">t</a>", std::nullopt},
        {"<a title='href=\"evil\"' href=\"good\">t</a>", "good"},
        {"<a data-href=evil HREF = 'good'>t</a>", "good"},
        {"<a href>t</a>", std::nullopt},
        {"<a href=\"unterminated>t", std::nullopt},
        {"<a href=first href=second>t</a>", "first"},
    };
    for (const Case &c : cases) {
        const StyledText s = html_to_styled(c.tag, kBase);
        std::optional<std::string> link;
        // Text without styling has no runs, so this check must come before the first run is read;
        // the link then stays empty.
        if (!s.runs.empty())
            link = s.runs[0].link;
        EXPECT_EQ(link, c.link) << c.tag;
    }
    // The input is the inside of a tag without its angle brackets; the search has to step over the
    // quoted value to reach the second attribute.
    EXPECT_EQ(attr("span style=\"a\" x=1", "x"), "1");
    EXPECT_EQ(attr("a href=\"x\"", "style"), std::nullopt);
}

TEST(HtmlReader, AttributeValuesAreDecoded) {
    const StyledText s = html_to_styled("<p style=\"text-align:&quot;center&quot;\">"
                                        "<span style=\"color:&#35;ff0000\">x</span></p>",
                                        kBase);
    ASSERT_EQ(s.runs.size(), 1u);
    // Decoding happens before the style is parsed: "&#35;" is the number sign, so the parser sees
    // "#ff0000", which is opaque red.
    EXPECT_EQ(s.runs[0].foreground, Ink(Color{1, 0, 0, 1}));
}

TEST(HtmlReader, DeepNestingStaysBounded) {
    std::string deep;
    // Nothing is ever closed, so 10,000 elements are open when the single letter arrives, and they
    // must still collapse into one run.
    for (int i = 0; i < 5000; ++i)
        deep += "<span><a href=\"https://example.org/long/link\">";
    deep += "x";
    const StyledText s = html_to_styled(deep, kBase);
    EXPECT_EQ(s.text, "x");
    ASSERT_EQ(s.runs.size(), 1u);
    EXPECT_EQ(s.runs[0].link, "https://example.org/long/link");
}

// Each run owns a copy of its link, so a long link around many short styled
// stretches would multiply it; the copies stay within a budget of the input size.
TEST(HtmlReader, LinkCopiesStayBounded) {
    // The link is a little over 20,000 bytes and the loop below alternates plain and bold text.
    // With a copy in each of up to 2,000 runs, the links alone would take about 40 MB.
    std::string html = "<a href=\"https://x.org/" + std::string(20000, 'p') + "\">";
    for (int i = 0; i < 1000; ++i)
        html += "x<b>y</b>";
    const StyledText s = html_to_styled(html, kBase);
    // The budget may cost a run its link but never its text: two letters in each of 1,000 rounds.
    EXPECT_EQ(s.text.size(), 2000u);
    std::size_t link_bytes = 0;
    for (const TextRun &r : s.runs)
        link_bytes += r.link ? r.link->size() : 0;
    EXPECT_GT(link_bytes, 0u);
    // The input is about 29,000 bytes, so the ceiling is roughly 232,000 plus 1,048,576 bytes,
    // which allows some 60 copies of this link. The check above it rules out dropping the link
    // altogether.
    EXPECT_LE(link_bytes, 8 * html.size() + (1u << 20));
    EXPECT_EQ(s.validate(), std::nullopt);
}

TEST(HtmlWriter, Cases) {
    const auto text = [](std::string t, std::vector<TextRun> runs = {}, std::vector<ParagraphRun> ps = {}) {
        StyledText s(std::move(t));
        s.runs = std::move(runs);
        s.paragraphs = std::move(ps);
        return s;
    };
    // Everything except the range keeps its default unless the callable changes it, so each case
    // states only what matters to it. The paragraph helper below works the same way but passes on
    // just the style.
    const auto run = [](std::uint64_t start, std::uint64_t end, auto &&change) {
        TextRun r;
        r.start = start;
        r.end = end;
        change(r);
        return r;
    };
    const auto para = [](std::uint64_t start, std::uint64_t end, auto &&change) {
        ParagraphRun p;
        p.start = start;
        p.end = end;
        change(p.style);
        return p;
    };
    struct Case {
        const char *name;
        StyledText styled;
        std::string html;
    };
    const std::vector<Case> cases = {
        {"plain", text("x"), "<p>x</p>\n"},
        {"escaped", text("<a & \"b\" 'c'>"), "<p>&lt;a &amp; &quot;b&quot; 'c'&gt;</p>\n"},
        {"two lines", text("a\nb"), "<p>a</p>\n<p>b</p>\n"},
        {"link bold italic",
         text("ab", {run(0, 1,
                         [](TextRun &r) {
                             // The link becomes the outermost tag, and its ampersand has to be
                             // escaped inside the attribute.
                             r.link = std::string("u?a=1&b=2");
                             r.font.weight = FontWeight::Semibold;
                             r.font.italic = true;
                         })}),
         "<p><a href=\"u?a=1&amp;b=2\"><b><i>a</i></b></a>b</p>\n"},
        {"all inline tags",
         text("x", {run(0, 1,
                        [](TextRun &r) {
                            // Black is written with the same tag as Semibold and Bold, so the
                            // exact weight does not show in the output.
                            r.font.weight = FontWeight::Black;
                            r.font.italic = true;
                            r.underline = TextLine{};
                            r.strikethrough = TextLine{};
                            r.font.monospace = true;
                        })}),
         "<p><b><i><u><s><code>x</code></s></u></i></b></p>\n"},
        {"span",
         text("x", {run(0, 1,
                        [](TextRun &r) {
                            // 0.5 * 255 = 127.5 is rounded up to 128, hence the "80" in "#ff8000".
                            r.foreground = Ink(Color{1, 0.5, 0, 1});
                            r.background = Ink(Color{0, 0, 1, 1});
                            // The scale and the fixed size below each write their own font-size.
                            // CSS applies the later declaration, so the order of the two decides
                            // that 12px takes effect. The font's name is not written.
                            r.font.scale = 1.5;
                            r.font.font = Font::named(12, "Serif");
                        })}),
         "<p><span "
         "style=\"color:#ff8000;background-color:#0000ff;font-size:1.5em;font-size:12px;\">x</span></p>\n"},
        {"paragraph styles",
         text("a\nb\n", {},
              {para(0, 2,
                    [](styled::ParagraphStyle &s) {
                        s.alignment = ParagraphAlign::Center;
                        // Indent and level share one margin: 6 plus 24 for one level gives the
                        // 30px in the output. The text ends in a line break, so a third, empty
                        // line follows and is written as an empty paragraph.
                        s.indent = 6;
                        s.level = 1;
                        s.space_before = 1.5;
                        s.space_after = 2;
                    }),
               para(2, 4, [](styled::ParagraphStyle &s) { s.list = ListMarker::ordered(3); })}),
         "<p "
         "style=\"text-align:center;margin-inline-start:30px;margin-block-start:1.5px;margin-block-end:2px;"
         "\">a</p>\n"
         "<li>b</li>\n<p></p>\n"},
        // Each line takes the first paragraph run that holds it, in whatever order they stand.
        {"paragraph runs out of order",
         text("a\nb\n", {},
              {para(2, 4, [](styled::ParagraphStyle &s) { s.alignment = ParagraphAlign::Center; }),
               para(0, 2, [](styled::ParagraphStyle &s) { s.list = ListMarker::bullet(); })}),
         "<li>a</li>\n<p style=\"text-align:center;\">b</p>\n<p></p>\n"},
        // Overlapping runs do not repeat text.
        {"overlap",
         text("abc", {run(0, 2, [](TextRun &r) { r.font.italic = true; }),
                      run(1, 3, [](TextRun &r) { r.font.weight = FontWeight::Bold; })}),
         "<p><i>ab</i><b>c</b></p>\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(styled_to_html(c.styled, kBase), c.html) << c.name;
}

TEST(HtmlCodec, RoundTrips) {
    // The comparison is exact, so these are written just as the writer emits them, down to the
    // semicolon after each style and the line break after each paragraph.
    const std::vector<std::string> documents = {
        "<p>plain</p>\n",
        "<p><a href=\"https://x.org/?a=1&amp;b=2\">link</a> after</p>\n",
        "<p><b>b</b><i>i</i><u>u</u><s>s</s><code>c</code></p>\n<p>second</p>\n",
        "<p style=\"text-align:end;\"><span style=\"color:#336699;\">c</span></p>\n",
        "<p><span style=\"font-size:12px;\">small</span> &lt;&amp;&gt;</p>\n",
    };
    for (const std::string &html : documents) {
        const StyledText first = html_to_styled(html, kBase);
        // The line break after a closing tag must not be read as text, or the output would gain an
        // extra paragraph.
        EXPECT_EQ(styled_to_html(first, kBase), html);
        EXPECT_EQ(html_to_styled(styled_to_html(first, kBase), kBase), first) << html;
    }
    // The entry points use the 16-point base.
    const StyledText s = StyledText::html("<b>x</b>", Font(FontKind::Body));
    EXPECT_EQ(s.to_html(Font(FontKind::Body)), "<p><b>x</b></p>\n");
}

TEST(HtmlCodec, CssColours) {
    // Surrounding spaces are ignored and each component is divided by 255, so 51 becomes 0.2.
    EXPECT_EQ(parse_css_color(" rgb(255, 0, 51) "), (Color{1, 0, 0.2, 1}));
    EXPECT_EQ(parse_css_color("rgb(1,2)"), std::nullopt);
    // One unreadable component rejects the whole colour instead of counting as 0.
    EXPECT_EQ(parse_css_color("rgb(1,x,3)"), std::nullopt);
    EXPECT_EQ(parse_css_color("#ff0000"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(parse_css_color("nonsense"), std::nullopt);
}

} // namespace
} // namespace zox_spec::styled_codec
