/*
 * Checks the conversion between RTF and styled text: the reader against expected text and style
 * summaries, the writer against its exact output, and then both together. Many reader inputs are
 * cut short, unbalanced or out of range, and the reader has to return a result for them instead of
 * failing. The reader and the round trips are compared through summary, which leaves out
 * properties at their default.
 */
#include "styled_summary_test.h"

#include "zox_spec/services/styled_codec/rtf_codec.h"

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

// RTF counts font sizes in half points, so this base of 16 is "\fs32". That is why "\fs32" yields
// no style when read and stands at the head of most written documents below.
const BaseFont kBase{Font(FontKind::Body), 16.0};

// Each row is read once; the styles column holds the summary, with " | " before the paragraphs. It
// is empty when reading leaves neither runs nor paragraph styles.
TEST(RtfReader, Cases) {
    struct Case {
        std::string rtf;
        std::string text;
        std::string styles;
    };
    const std::vector<Case> cases = {
        {"", "", ""},
        {"{\\rtf1 Hello}", "Hello", ""},
        {"{\\rtf1 {\\b bold} plain}", "bold plain", "0-4 w6"},
        {"{\\rtf1 a\\par}", "a", ""},
        {"{\\rtf1 a\\par b\\line c}", "a\nb\nc", ""},
        {"{\\colortbl;\\red255\\green0\\blue0;}\\cf1 x", "x", "0-1 fg=#ff0000"},
        {"{\\colortbl;\\red255\\green0\\blue0;}\\cf0 x\\cf9 y", "xy", ""},
        {"{\\colortbl;\\red0\\green0\\blue255;}{\\highlight1 h}", "h", "0-1 bg=#0000ff"},
        {"{\\fonttbl{\\f2\\fnil Menlo-Regular;}}\\f2 m\\f0 n", "mn", "0-1 code"},
        {"{\\fonttbl{\\f3\\fmodern Whatever;}}{\\f3 m}", "m", "0-1 code"},
        {"\\u55357?\\u56832?", "\xF0\x9F\x98\x80", ""},
        {"\\u55357? x", "\xEF\xBF\xBD x", ""},
        {"\\u-3913?", "\xEF\x82\xB7", ""},
        {"\\'e9", "\xC3\xA9", ""},
        {"a\\'zzb", "ab", ""},
        {"{\\*\\unknown text}{\\info {\\title T}}x", "x", ""},
        {"{\\fs32 a}{\\fs24 b}", "ab", "1-2 size=12"},
        {"{\\i a\\i0 b}{\\ul c\\ul0 d}{\\uldb e}{\\uld f}{\\ulwave g}{\\strike h\\strike0 i}", "abcdefghi",
         "0-1 i; 2-3 u0; 4-5 u1; 5-6 u2; 6-7 u3; 7-8 s"},
        {"{\\b\\i a\\plain b}", "ab", "0-1 w6 i"},
        {"\\qc\\li480\\sb240\\sa120 a\\par b\\pard\\par c", "a\nb\nc", " | 0-2 center indent24 sb12 sa6"},
        {"\\tab\\bullet\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote",
         "\t\xE2\x80\xA2\xE2\x80\x94\xE2\x80\x93\xE2\x80\x98\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D", ""},
        {"\\\\\\{\\}\\~\\-\\_", "\\{}~-_", ""},
        // A backslash before a line break ends the paragraph, as \par does.
        {"\\qc a\\\n\\pard b\\\r\nc", "a\nb\nc", " | 0-2 center"},
        {"a}}}b", "ab", ""},
        {"{{{{a", "a", ""},
        // A style sheet's paragraph words belong to its styles, not to the text.
        {"{\\stylesheet{\\qc\\sa200 Normal;}}a\\par", "a", ""},
        // Nor does a discarded destination add line breaks.
        {"{\\*\\generator x\\par y;}a", "a", ""},
    };
    for (const Case &c : cases) {
        const StyledText s = rtf_to_styled(c.rtf, kBase);
        EXPECT_EQ(s.text, c.text) << c.rtf;
        EXPECT_EQ(summary(s), c.styles) << c.rtf;
        EXPECT_EQ(s.validate(), std::nullopt) << c.rtf;
    }
}

// "\'hh" is a byte of the code page the header declares; without one, or with a
// page that is not single-byte or not known, it is Latin-1.
TEST(RtfReader, HexEscapesReadInTheDeclaredCodePage) {
    struct Case {
        std::string rtf;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"{\\rtf1\\ansi\\ansicpg1252\\deff0 \\'93quoted\\'94 \\'80 \\'e9}",
         "\u201Cquoted\u201D \u20AC \u00E9"},
        {"{\\rtf1\\ansi \\'93\\'e9}", "\u0093\u00E9"},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'ff}", "\u0410\u044F"},
        {"{\\rtf1\\ansi\\ansicpg1250 \\'8a}", "\u0160"},
        {"{\\rtf1\\ansi\\ansicpg437 \\'82}", "\u00E9"},
        // Bytes the page leaves undefined.
        {"{\\rtf1\\ansi\\ansicpg1253 \\'d2\\'e1}", "\u00D2\u03B1"},
        // Unknown and multi-byte pages.
        {"{\\rtf1\\ansi\\ansicpg99999 \\'93}", "\u0093"},
        {"{\\rtf1\\ansi\\ansicpg-5 \\'93}", "\u0093"},
        {"{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}", "\u0082\u00A0"},
        {"{\\rtf1\\ansi\\ansicpg65001 \\'e9}", "\u00E9"},
        {"{\\rtf1\\ansi\\ansicpg \\'93}", "\u0093"},
        // A page declared in a skipped destination is not the document's.
        {"{\\rtf1{\\*\\x\\ansicpg1252}\\'93}", "\u0093"},
        // "\u" names a character, not a byte of the page.
        {"{\\rtf1\\ansicpg1251 \\u233?}", "\u00E9"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rtf_to_styled(c.rtf, kBase).text, c.text) << c.rtf;
}

// The characters that follow "\uN" stand in for it in readers without Unicode;
// "\ucN" says how many there are (one when it is not given).
TEST(RtfReader, UnicodeFallbackCount) {
    struct Case {
        std::string rtf;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"\\u233\\'e9", "\xC3\xA9"},
        {"\\u233 e rest", "\xC3\xA9 rest"},
        {"\\uc2\\u233\\'c3\\'a9x", "\xC3\xA9x"},
        {"\\uc0\\u233 x", "\xC3\xA9x"},
        {"\\uc3\\u233 ab}c", "\xC3\xA9"
                             "c"}, // a group end stops the skipping
        {"{\\uc2 \\u233 ab}\\u233 cd", "\xC3\xA9\xC3\xA9"
                                       "d"}, // the count belongs to its group
        {"\\uc1\\u233\\par x", "\xC3\xA9x"}, // a control word counts as one
    };
    for (const Case &c : cases)
        EXPECT_EQ(rtf_to_styled(c.rtf, kBase).text, c.text) << c.rtf;
}

// Covers input that ends inside an escape, numbers too large for an int and very deep nesting.
TEST(RtfReader, HostileInputStaysBounded) {
    struct Case {
        std::string rtf;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"\\'", ""},
        {"a\\'e", "a"},
        {"\\", ""},
        {"\\u", ""},
        {"\\u99999999999999999999999999?x", "\xEF\xBF\xBF"
                                            "x"},              // saturates to 0x7FFFFFFF
        {"\\u-99999999999999999999?x", std::string("\0x", 2)}, // -2^31 keeps its low 16 bits: 0
        {"\\fs999999999999999999 a", "a"},
        {"{\\colortbl;\\red99999999999;}\\cf1 a", "a"},
        {"\\uc99999999999\\u233 abc", "\xC3\xA9"},
        {"{\\fonttbl{\\f0 a\\}b;}}x", "x"},
        {"{\\fonttbl{\\f0\\'", ""},
    };
    // Compares only as much of the result as the expected text is long, so a row with an empty
    // text asks just that the call returns.
    for (const Case &c : cases)
        EXPECT_EQ(rtf_to_styled(c.rtf, kBase).text.substr(0, c.text.size()), c.text) << c.rtf;

    // The size stops at the largest int, still in half points, and is then halved. The count is
    // asserted first because the next line indexes the run.
    const StyledText big = rtf_to_styled("{\\fs999999999999 x}", kBase);
    ASSERT_EQ(big.runs.size(), 1u);
    EXPECT_EQ(big.runs[0].font.font, Font::system(2147483647 / 2.0));

    // A reader that calls itself for each group could run out of stack here. The bold set in the
    // innermost group must also be gone after the last closing brace, so the depth has to be
    // tracked correctly over all 100000 groups: x is bold and y is not.
    std::string deep(100000, '{');
    deep += "\\b x";
    deep += std::string(100000, '}');
    deep += "y";
    const StyledText nested = rtf_to_styled(deep, kBase);
    EXPECT_EQ(nested.text, "xy");
    EXPECT_EQ(summary(nested), "0-1 w6");
}

// Compares the complete output, so any change to the order of control words, the header or the
// line breaks shows up here.
TEST(RtfWriter, Cases) {
    const auto text = [](std::string t, std::vector<TextRun> runs = {}, std::vector<ParagraphRun> ps = {}) {
        StyledText s(std::move(t));
        s.runs = std::move(runs);
        s.paragraphs = std::move(ps);
        return s;
    };
    // The range is set before the callback runs, so a row only has to state the properties that
    // differ from a default run.
    const auto run = [](std::uint64_t start, std::uint64_t end, auto &&change) {
        TextRun r;
        r.start = start;
        r.end = end;
        change(r);
        return r;
    };
    // Shared by the rows that use the body font. Font 0 is the base font and font 1 the one for
    // code, which runs select with "\f1".
    const std::string header = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}{\\f1 Courier New;}}";
    struct Case {
        const char *name;
        StyledText styled;
        BaseFont base;
        std::string rtf;
    };
    // Characters outside ASCII are written as signed 16-bit units: the first half of the emoji is
    // 55357 - 65536 = -10179. The invalid byte FF becomes U+FFFD, written as -3. In the last row
    // the ";" of the font name is written as "\'3b", because a plain one would end the table
    // entry, and the base size 12 gives "\fs24".
    const std::vector<Case> cases = {
        {"plain", text("x"), kBase, header + "{\\colortbl;}\\fs32\n\\pard\\ql {x}\\par\n}"},
        {"escapes", text("a{b}\\\xC3\xA9\xF0\x9F\x98\x80\xFF"), kBase,
         header + "{\\colortbl;}\\fs32\n\\pard\\ql {a\\{b\\}\\\\\\u233?\\u-10179?\\u-8704?\\u-3?}\\par\n}"},
        {"styled",
         text("ab", {run(0, 1,
                         [](TextRun &r) {
                             // Semibold has no control word of its own and comes out as "\b", so
                             // it would be read back as bold.
                             r.font.weight = FontWeight::Semibold;
                             r.font.italic = true;
                             r.underline = TextLine{std::nullopt, LineStyle::Error};
                             r.strikethrough = TextLine{};
                             // The scale is written as an absolute size: 16 * 0.75 = 12 points,
                             // which is "\fs24".
                             r.font.scale = 0.75;
                             r.foreground = Ink(Color{1, 0, 0, 1});
                             r.background = Ink(Color{0, 0, 1, 1});
                             r.font.monospace = true;
                         }),
                     run(1, 2,
                         [](TextRun &r) {
                             // The same red as in the first run, so it must reuse entry 1 of the
                             // colour table and not add a third entry.
                             r.foreground = Ink(Color{1, 0, 0, 1});
                         })}),
         kBase,
         header + "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\\fs32\n"
                  "\\pard\\ql {\\b\\i\\ulwave\\strike\\fs24\\cf1\\highlight2\\f1 a}{\\cf1 b}\\par\n}"},
        {"paragraphs",
         [] {
             StyledText s("a\nb\nc");
             ParagraphRun p1{0, 2, {}};
             p1.style.alignment = ParagraphAlign::Justify;
             // Indent and level end up in one "\li": 6 points plus 24 for the level is 30 points,
             // or 600 twentieths.
             p1.style.indent = 6;
             p1.style.level = 1;
             p1.style.space_before = 1.5;
             // 0.03 * 20 is 0.6, which is rounded to 1 and not cut to 0.
             p1.style.space_after = 0.03;
             ParagraphRun p2{2, 4, {}};
             p2.style.list = ListMarker::bullet();
             // The marker is written as ordinary text with a tab, "7." here, and stands outside
             // the group that holds the run.
             ParagraphRun p3{4, 5, {}};
             p3.style.list = ListMarker::ordered(7);
             p3.style.alignment = ParagraphAlign::End;
             s.paragraphs = {p1, p2, p3};
             return s;
         }(),
         kBase,
         header +
             "{\\colortbl;}\\fs32\n\\pard\\qj\\li600\\sb30\\sa1 {a}\\par\n\\pard\\ql\\bullet\\tab {b}\\par\n"
             "\\pard\\qr 7.\\tab {c}\\par\n}"},
        {"font name escaped", text("x"), BaseFont{Font::named(12, "Odd{}\\;Caf\xC3\xA9"), 12.0},
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Odd\\{\\}\\\\\\'3bCaf\\u233?;}{\\f1 Courier "
         "New;}}{\\colortbl;}\\fs24\n"
         "\\pard\\ql {x}\\par\n}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(styled_to_rtf(c.styled, c.base), c.rtf) << c.name;
}

// Writes a mixed document and reads it back. The styles are limited to those RTF can carry without
// change, so both summaries must match.
TEST(RtfCodec, RoundTrips) {
    StyledText s("bold \xC3\xA9 {x}\\ red\nsecond line \xF0\x9F\x98\x80\nmono");
    TextRun bold;
    bold.start = 0;
    bold.end = 4;
    bold.font.weight = FontWeight::Bold;
    TextRun red;
    // Offsets are bytes and the accented letter takes two, which places "red" at 13 to 16.
    red.start = 13;
    red.end = 16;
    red.foreground = Ink(Color{1, 0, 0, 1});
    red.underline = TextLine{std::nullopt, LineStyle::Double};
    TextRun mono;
    // Counted from the end, so the four bytes of the emoji before it need no adding up.
    mono.start = s.text.size() - 4;
    mono.end = s.text.size();
    mono.font.monospace = true;
    mono.font.italic = true;
    s.runs = {bold, red, mono};
    // 17 includes the line break at offset 16, as paragraph ranges do.
    ParagraphRun centered{0, 17, {}};
    centered.style.alignment = ParagraphAlign::Center;
    centered.style.space_after = 6;
    s.paragraphs = {centered};
    // Makes sure that the hand-written offsets are valid first, so that a later mismatch points to
    // the codec.
    ASSERT_EQ(s.validate(), std::nullopt);

    const StyledText back = rtf_to_styled(styled_to_rtf(s, kBase), kBase);
    EXPECT_EQ(back.text, s.text);
    EXPECT_EQ(summary(back), summary(s));

    // A carriage return, which readers drop when it stands raw, comes back too.
    EXPECT_EQ(rtf_to_styled(styled_to_rtf(StyledText("a\rb"), kBase), kBase).text, "a\rb");

    // A base font whose name needs escaping still leaves the table readable.
    const BaseFont odd{Font::named(16, "A}B{C\\D;E mono"), 16.0};
    // The name also contains "mono", and the reader can take a font for a code font by its name.
    // Equal summaries show that the runs in the base font do not come back as code.
    const StyledText again = rtf_to_styled(styled_to_rtf(s, odd), odd);
    EXPECT_EQ(again.text, s.text);
    EXPECT_EQ(summary(again), summary(s));

    // The member functions take only a font and no size; the "\fs32" in the result shows that they
    // work with 16 points.
    EXPECT_EQ(StyledText::rtf("{\\rtf1 {\\b x}}", Font(FontKind::Body)).to_rtf(Font(FontKind::Body)),
              "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}{\\f1 Courier New;}}{\\colortbl;}\\fs32\n"
              "\\pard\\ql {\\b x}\\par\n}");
}

} // namespace
} // namespace zox_spec::styled_codec
