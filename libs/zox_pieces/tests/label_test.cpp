/*
 * Checks labels from text and style to links and selection. Tests build a Label, then read its
 * initial props or, after a signal write and flush(), the last patch it sent. Styled runs are byte
 * ranges into UTF-8 text with an exclusive end, and many expectations are offsets counted that
 * way. Link behaviour depends on the toolkit's TextLinks capability, which a test sets before it
 * builds the label.
 */
#include "support.h"

#include "zox_pieces/leaves/label.h"

#include "zox_localization/locale/state.h"
#include "zox_localization_ui/text/localized_text.h"

#include "zox_core/nav/nav.h"

#include "zox_process/testing/log_capture.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zox_pieces::test {
namespace {

using zox_reactive::Signal;
using zox_spec::Event;
using zox_spec::LabelPatch;
using zox_spec::LabelProps;
using zox_spec::TextRun;

// Covers the bytes from start up to but not including end. The italic flag marks the run, so a
// test can still recognise it after the label has added styles or split the range.
TextRun run(std::uint64_t start, std::uint64_t end) {
    TextRun r;
    r.start = start;
    r.end = end;
    r.font.italic = true;
    return r;
}

using Labels = PiecesTest;

// The factor multiplies a system scale that applies anyway, so a maximum is divided by it: scale
// 2, maximum 1.5 and system 3 give 2 * 1.5 / 3 = 1.0. With system 1.5 under a maximum of 2 nothing
// is cut. Zero, negative, NaN and infinite scales count as 1.
TEST(LabelFontScale, BadScalesCountAsOneAndTheMaximumCapsTheSystemScale) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double scale;
        std::optional<double> max;
        double system;
        double expected;
    };
    for (Case c : {Case{2, 1.5, 3, 1.0}, Case{1, 1.5, 2, 0.75}, Case{0, std::nullopt, 1, 1},
                   Case{-2, std::nullopt, 1, 1}, Case{nan, std::nullopt, 1, 1}, Case{inf, std::nullopt, 1, 1},
                   Case{1.5, 2.0, 1.5, 1.5}, Case{3, std::nullopt, 4, 3}}) {
        EXPECT_DOUBLE_EQ(label_font_scale(c.scale, c.max, c.system), c.expected)
            << c.scale << " " << c.system;
    }
}

// The slices take bytes 0..2, 2..6, 6..8, 8..9, 9..13 and 13..16. The first is plain and pushes no
// run, which is why six slices give five runs.
TEST(TextBuilderRuns, EachStyledSlicePushesOneRunOverItsBytes) {
    BuiltText built = TextBuilder()
                          .text("a ")
                          .strong("bold")
                          .emphasis("it")
                          .code("c")
                          .link("here", "https://x.org")
                          .sized("big", 2.0)
                          .build();
    EXPECT_EQ(built.text, "a bolditchere"
                          "big");
    ASSERT_EQ(built.runs.size(), 5u);
    EXPECT_EQ(built.runs[0].start, 2u);
    EXPECT_EQ(built.runs[0].end, 6u);
    EXPECT_EQ(built.runs[0].font.weight, zox_spec::FontWeight(6));
    EXPECT_TRUE(built.runs[1].font.italic);
    EXPECT_TRUE(built.runs[2].font.monospace);
    EXPECT_EQ(built.runs[3].link, "https://x.org");
    EXPECT_EQ(built.runs[4].font.scale, 2.0);
    EXPECT_EQ(built.runs[4].end, built.text.size());
}

// Explicit runs are offsets into the text the label was built with, so they would style the wrong
// bytes of another one. Writing the same text sends nothing and keeps them; "bye" arrives without
// runs.
TEST_F(Labels, ExplicitRunsApplyToTheFirstTextOnly) {
    Signal<std::string> text("hello world");
    RNode node = build(Label(text).runs({run(0, 5)}));
    EXPECT_EQ(props<LabelProps>(node).runs.size(), 1u);
    text.set("hello world");
    flush();
    EXPECT_EQ(patches(node), 0u);
    text.set("bye");
    flush();
    ASSERT_EQ(patches(node), 1u);
    auto change = std::get<LabelPatch::Text>(last_patch<LabelPatch>(node).change);
    EXPECT_EQ(change.text, "bye");
    EXPECT_TRUE(change.runs.empty());
}

TEST_F(Labels, ADecoratedLabelStillTakesItsRuns) {
    // Padding wraps the label in a node of its own, so the props are read from its child.
    // with_inner() reaches the label under the wrapper, and runs() called on the wrapper, further
    // down, is forwarded to it.
    RNode outer =
        build(Label("abc").padding(2.0).with_inner([](Label l) { return std::move(l).runs({run(0, 1)}); }));
    RNode node = children(outer)[0];
    EXPECT_EQ(props<LabelProps>(node).runs.size(), 1u);
    RNode forwarded = build(Label("abc").padding(2.0).runs(std::vector<TextRun>{run(0, 1), run(1, 2)}));
    EXPECT_EQ(props<LabelProps>(children(forwarded)[0]).runs.size(), 2u);
}

TEST_F(Labels, InvalidRunsAreDroppedWithTheFixedWarning) {
    zox_process::testing::LogCapture log;
    // The second run starts at 1, before the first one ends at 5, so the list is neither ordered
    // nor free of overlap. The whole list is dropped, not just the offending run, and the text is
    // kept.
    RNode node = build(Label("abcdef").runs({run(2, 5), run(1, 3)}));
    LabelProps p = props<LabelProps>(node);
    EXPECT_EQ(p.text, "abcdef");
    EXPECT_TRUE(p.runs.empty());
    std::vector<zox_process::testing::CapturedRecord> records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].target, "zox_pieces::leaves");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(records[0].message.rfind("label runs ignored: ", 0), 0u);
    EXPECT_NE(records[0].message.find("; the text renders unstyled"), std::string::npos);
    // Longer than the fixed words alone, so a reason must stand between them.
    EXPECT_GT(records[0].message.size(),
              std::string("label runs ignored: ; the text renders unstyled").size());
}

// The asterisks are removed from the text, and the emphasis survives as a run.
TEST_F(Labels, MarkdownIsShownAsPlainTextWithRuns) {
    RNode node = build(Label("say **this**").markdown());
    LabelProps p = props<LabelProps>(node);
    EXPECT_EQ(p.text, "say this");
    ASSERT_FALSE(p.runs.empty());
}

TEST_F(Labels, ALabelWideUnderlineCoversEveryByte) {
    // The two runs leave gaps, and the underline has to cover those as well: the result is 0..2,
    // 2..4, 4..5, 5..6 and 6..8.
    RNode node = build(Label("abcdefgh").runs({run(2, 4), run(5, 6)}).underline());
    std::vector<TextRun> runs = props<LabelProps>(node).runs;
    ASSERT_EQ(runs.size(), 5u); // gap, run, gap, run, gap: at most 2n + 1
    std::uint64_t at = 0;
    for (const TextRun &r : runs) {
        // Each run must start where the one before ended, so there is neither a gap nor an overlap
        // up to the last byte.
        EXPECT_EQ(r.start, at);
        EXPECT_TRUE(r.underline);
        at = r.end;
    }
    EXPECT_EQ(at, 8u);
    // The label-wide style is added to a run's own style and does not replace it.
    EXPECT_TRUE(runs[1].font.italic);
}

// An offset inside a character, or an end before the start, gives an empty selection at 0. Offsets
// past the text are cut to its length first: 6..99 becomes 6..7, and 40..99 becomes the empty
// range 7..7.
TEST_F(Labels, SelectionsCutOnlyOnCharacterBoundaries) {
    std::vector<std::tuple<std::string, std::size_t, std::size_t>> got;
    RNode node = build(Label("aé€b").on_select(
        [&](const std::string &t, std::size_t s, std::size_t e) { got.emplace_back(t, s, e); }));
    EXPECT_TRUE(record(node).selectable);
    struct Case {
        std::size_t start, end;
        std::tuple<std::string, std::size_t, std::size_t> expected;
    };
    // "a" is 1 byte, "é" 2 (1..3), "€" 3 (3..6), "b" 1 (6..7).
    std::vector<Case> cases{
        {1, 3, {"é", 1, 3}}, {3, 6, {"€", 3, 6}},  {2, 3, {"", 0, 0}},   {1, 4, {"", 0, 0}},
        {5, 2, {"", 0, 0}},  {6, 99, {"b", 6, 7}}, {40, 99, {"", 7, 7}}, {0, 7, {"aé€b", 0, 7}},
    };
    for (const Case &c : cases) {
        got.clear();
        send(node, Event::TextSelected{c.start, c.end});
        // A rejected selection is reported too, as an empty one, so the handler hears of it.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.expected) << c.start << ".." << c.end;
    }
}

TEST_F(Labels, ALinkWithoutNativeLinksComposesATapInTheLinkColour) {
    // Without native links the label has to make the link itself: it takes the link colour and a
    // tap gesture that opens the target.
    toolkit().answers().capabilities[zox_spec::Cap::TextLinks] = zox_spec::Support::Composed;
    RNode plain = build(Label("docs").link("https://example.org"));
    EXPECT_EQ(kind(plain), "zox.label");
    EXPECT_EQ(props<LabelProps>(plain).ink, zox_spec::Ink::system(zox_spec::SystemColor::Link));
    EXPECT_EQ(record(plain).gestures, std::vector<zox_spec::GestureKind>{zox_spec::GestureKind::Tap});
    send(plain, Event::TapAt{{1, 1}});
    EXPECT_EQ(toolkit().app().opened_urls, std::vector<std::string>{"https://example.org"});

    // A navigator that takes every segment shows where the route went.
    std::vector<std::string> opened;
    zox_core::nav::NavController navigator;
    navigator.open = [&](const std::string &segment) {
        opened.push_back(segment);
        return true;
    };
    // Both ways of opening a segment record into the same list and accept it, so the route is
    // followed to its end.
    navigator.open_pending = navigator.open;
    navigator.back = [](bool) { return false; };
    navigator.segment = [] { return std::string(); };
    navigator.path = [] { return std::vector<std::string>{}; };
    navigator.layer = [] { return std::uint64_t{0}; };
    navigator.active = [] { return true; };
    zox_core::nav::NavToken token = zox_core::nav::register_nav_fallback(std::move(navigator));
    RNode inked = build(Label("own").link("#settings/general").ink(zox_geometry::Color{1, 0, 0, 1}));
    // An ink given by the caller wins over the link colour.
    EXPECT_EQ(props<LabelProps>(inked).ink, zox_spec::Ink::fixed({1, 0, 0, 1}));
    send(inked, Event::TapAt{{1, 1}});
    EXPECT_EQ(toolkit().app().opened_urls.size(), 1u); // a route, not a URL
    // The part after the hash is split at the slash, and the segments are opened in order.
    EXPECT_EQ(opened, (std::vector<std::string>{"settings", "general"}));
    // The navigator's functions refer to a local list, so the registration must end before this
    // test returns.
    zox_core::nav::unregister_nav(token);

    std::vector<std::string> handled;
    // With its own handler, the label passes on the target exactly as written, even one that is no
    // web address.
    RNode handled_node =
        build(Label("h").link("x:y").on_link([&](const std::string &u) { handled.push_back(u); }));
    send(handled_node, Event::TapAt{{1, 1}});
    EXPECT_EQ(handled, std::vector<std::string>{"x:y"});
}

// The link becomes one run over all 8 bytes of the text, and a click comes back as a Link event
// carrying the target.
TEST_F(Labels, ALabelWideLinkIsOneNativeRunWhereTheToolkitHasLinks) {
    toolkit().answers().capabilities[zox_spec::Cap::TextLinks] = zox_spec::Support::Native;
    RNode node = build(Label("the docs").link("https://example.org"));
    const LabelProps &p = props<LabelProps>(node);
    ASSERT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(p.runs[0].start, 0u);
    EXPECT_EQ(p.runs[0].end, 8u);
    EXPECT_EQ(p.runs[0].link, "https://example.org");
    EXPECT_FALSE(p.ink);                        // the toolkit draws its own link colour
    EXPECT_TRUE(record(node).gestures.empty()); // the label's link takes the click, not a tap
    send(node, Event::Link{"https://example.org"});
    EXPECT_EQ(toolkit().app().opened_urls, std::vector<std::string>{"https://example.org"});
}

TEST_F(Labels, NativeLinksArriveAsLinkEvents) {
    RNode node = build(Label("see [a](https://a.org)").markdown());
    send(node, Event::Link{"https://a.org"});
    send(node, Event::Link{"#home"});
    // Only the web address was opened as a URL; the target with a hash is a route and does not
    // appear here.
    EXPECT_EQ(toolkit().app().opened_urls, std::vector<std::string>{"https://a.org"});
}

TEST_F(Labels, ReactiveInputsPatchOnlyTheirOwnField) {
    Signal<double> scale(1.0);
    Signal<std::optional<std::uint32_t>> lines(std::nullopt);
    Signal<zox_geometry::Color> colour({0, 0, 0, 1});
    RNode node = build(Label("t").scale(scale).lines(lines).ink(colour));
    // One owned node per reactive input: scale, lines and ink. The constant text adds none.
    EXPECT_EQ(owned_nodes(), 3u);
    scale.set(1.0);
    lines.set(std::nullopt);
    colour.set({0, 0, 0, 1});
    flush();
    EXPECT_EQ(patches(node), 0u);
    scale.set(0.0); // counts as 1: no change
    flush();
    EXPECT_EQ(patches(node), 0u);
    scale.set(2.0);
    flush();
    ASSERT_EQ(patches(node), 1u);
    EXPECT_EQ(std::get<LabelPatch::Font>(last_patch<LabelPatch>(node).change).font.scale, 2.0);
    lines.set(2u);
    flush();
    // Lines belong to the paragraph settings, so the patch carries those and neither the font nor
    // the ink.
    EXPECT_EQ(std::get<LabelPatch::Paragraph>(last_patch<LabelPatch>(node).change).paragraph.lines, 2u);
    colour.set({1, 1, 1, 1});
    flush();
    EXPECT_EQ(std::get<LabelPatch::Ink>(last_patch<LabelPatch>(node).change).ink,
              zox_spec::Ink::fixed({1, 1, 1, 1}));
    // Three effective changes gave three patches, so no input sent another one's field along.
    EXPECT_EQ(patches(node), 3u);
}

// The preset is applied last, yet it replaces only what it defines. The font is taken in any case;
// the earlier ink and scale stay because this preset has none.
TEST_F(Labels, APresetAppliesItsFontAlwaysAndTheRestWhereGiven) {
    TextPreset title;
    title.font = zox_spec::Font(zox_spec::FontKind::Title);
    title.spacing = std::pair{2.0, 0.5};
    title.alignment = 1;
    title.no_wrap = true;
    LabelProps p =
        props<LabelProps>(build(Label("t").ink(zox_geometry::Color{1, 0, 0, 1}).scale(2.0).preset(title)));
    EXPECT_EQ(p.font.font.kind, zox_spec::FontKind::Title);
    EXPECT_EQ(p.font.scale, 2.0);                         // no scale in the preset
    EXPECT_EQ(p.ink, zox_spec::Ink::fixed({1, 0, 0, 1})); // no colour in the preset
    EXPECT_EQ(p.paragraph.line_spacing, 2.0);
    EXPECT_EQ(p.paragraph.letter_spacing, 0.5);
    EXPECT_EQ(p.paragraph.alignment, 1);
    EXPECT_FALSE(p.paragraph.wraps);
    EXPECT_FALSE(p.paragraph.selectable);
    TextPreset caption;
    caption.font = zox_spec::Font(zox_spec::FontKind::Caption);
    caption.color = zox_spec::Ink::system(zox_spec::SystemColor::SecondaryLabel);
    caption.scale = 0.9;
    caption.selectable = true;
    // The other half: a preset that does give colour, scale and selection has them applied.
    LabelProps q = props<LabelProps>(build(Label("c").preset(caption)));
    EXPECT_EQ(q.ink, zox_spec::Ink::system(zox_spec::SystemColor::SecondaryLabel));
    EXPECT_EQ(q.font.scale, 0.9);
    EXPECT_TRUE(q.paragraph.selectable);
    EXPECT_EQ(owned_nodes(), 0u); // every input a constant
}

TEST_F(Labels, ALocalizedTextFollowsTheLocaleWithoutARebuild) {
    // The locale is shared by the whole process, so the test sets it before building and puts it
    // back to English at the end, for the tests that run after it.
    zox_localization::set_locale("en");
    RNode node = build(Label(zox_localization_ui::tr("zox_cancel")));
    EXPECT_EQ(props<LabelProps>(node).text, "Cancel");
    zox_localization::set_locale("fr");
    flush();
    // The new text arrives as a patch on the node built under the first locale.
    ASSERT_EQ(patches(node), 1u);
    EXPECT_EQ(std::get<LabelPatch::Text>(last_patch<LabelPatch>(node).change).text, "Annuler");
    zox_localization::set_locale("en");
    flush();
}

} // namespace
} // namespace zox_pieces::test
