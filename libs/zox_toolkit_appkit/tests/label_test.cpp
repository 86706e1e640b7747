/*
 * Checks how label props and font specs end up as GTK and Pango state. The pure font and alignment
 * rules are called directly, while the other cases realize a real label through the toolkit, then
 * read the widget back with the pa helpers or look at the events it reported. Text positions cross
 * two units on the way: runs and reported selections count UTF-8 bytes, whereas the widget selects
 * by character. Many strings hold an accented letter so that a mix-up of the two shows.
 */
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/text/fonts.h"
#include "zox_toolkit_appkit/text/label.h"

#include "platform/appkit/text.h"

#include "zox_process/testing/log_capture.h"
#include "zox_spec/props/node_patches.h"

#include <gtk/gtk.h>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Event;
using zox_spec::FontSpec;
using zox_spec::LabelProps;
using zox_spec::NativeView;

using LabelTest = AppKitTest;

// Builds the plain case, a system font at the given point size with every other prop at its
// default, so that a test sets just the props it is about.
LabelProps label(std::string text, double size = 13) {
    LabelProps p;
    p.text = std::move(text);
    p.font.font = zox_spec::Font::system(size);
    return p;
}

// Weights map to the CSS scale, whose ends here are 100 and 900. A scale of 0 would make 12 points
// come out as 0, so the size is held at 1 or more. The feature string has a fixed order, tnum
// before smcp before onum, whatever order the flags are set in, and is empty when none is set.
TEST(FontTest, SpecsBecomeAbsoluteSizesWeightsAndFeatures) {
    EXPECT_EQ(text::css_weight(zox_spec::FontWeight::UltraLight), 100);
    EXPECT_EQ(text::css_weight(zox_spec::FontWeight::Black), 900);
    FontSpec body;
    EXPECT_EQ(text::font_desc(body).size, 13);
    FontSpec headline;
    headline.font = zox_spec::FontKind::Headline;
    EXPECT_EQ(text::font_desc(headline).weight, 700);
    FontSpec tiny;
    tiny.font = zox_spec::Font::system(12);
    tiny.scale = 0;
    EXPECT_EQ(text::font_desc(tiny).size, 1); // never 0
    FontSpec featured;
    featured.small_caps = featured.oldstyle_digits = featured.tabular_digits = true;
    EXPECT_EQ(text::font_desc(featured).features, "tnum 1, smcp 1, onum 1");
    EXPECT_EQ(text::font_desc(FontSpec{}).features, "");
}

// A named family gets one of two weights: Semibold becomes 700 and Medium becomes 400. The family
// is taken from the installed list, so the check does not depend on which fonts a machine has. An
// unknown family keeps the requested size of 14 but leaves the family empty, and logs one warning.
TEST(FontTest, NamedFamiliesAreBoldFromSemiboldAndUnknownOnesFallBackWithAWarning) {
    auto families = platform::appkit::font_families();
    ASSERT_FALSE(families.empty());
    const std::string family = families.front().first;
    FontSpec named;
    named.font = zox_spec::Font::named(14, family);
    named.weight = zox_spec::FontWeight::Semibold;
    EXPECT_EQ(text::font_desc(named).family, family);
    EXPECT_EQ(text::font_desc(named).weight, 700);
    named.weight = zox_spec::FontWeight::Medium;
    EXPECT_EQ(text::font_desc(named).weight, 400);

    zox_process::testing::LogCapture logs;
    FontSpec missing;
    missing.font = zox_spec::Font::named(14, "No Such Family Zx");
    auto desc = text::font_desc(missing);
    EXPECT_EQ(desc.family, "");
    EXPECT_EQ(desc.size, 14);
    EXPECT_EQ(
        logs.count("unknown font family \"No Such Family Zx\" — falling back to the system font (is the "
                   "file in the project's fonts/ directory?)"),
        1u);
}

// The bounds are loose because the system font differs between machines: at size 18 the cap height
// must lie between 9.9 and 15.3, which rules out a zero or the full line height.
TEST(FontTest, CapHeightComesFromTheFontTables) {
    platform::appkit::FontDesc font;
    font.size = 18;
    auto m = platform::appkit::font_metrics(font);
    EXPECT_GT(m.cap_height, 18 * 0.55);
    EXPECT_LT(m.cap_height, 18 * 0.85);
    EXPECT_GT(m.ascent, m.cap_height);
}

// Alignment 1 is the centre and 2 the end: right in left-to-right text, left
// in right-to-left text.
TEST(LabelAlignmentTest, EndFollowsTheDirection) {
    using text::Side;
    struct Case {
        std::uint8_t alignment;
        bool rtl;
        Side side;
    };
    const Case cases[] = {{0, false, Side::Left},     {0, true, Side::Right},  {1, false, Side::Centre},
                          {1, true, Side::Centre},    {2, false, Side::Right}, {2, true, Side::Left},
                          {3, false, Side::Justified}};
    for (const Case &c : cases)
        EXPECT_EQ(text::label_side(c.alignment, c.rtl), c.side) << int(c.alignment) << " rtl " << c.rtl;
}

// The direction is set after the label is realized, so the toolkit must work out the side again at
// that moment. Alignment 0 in right-to-left text moves to 1.0, and alignment 2 moves to 0.0.
TEST_F(LabelTest, AlignmentIsDrawnOnTheRightSide) {
    struct Case {
        std::uint8_t alignment;
        bool rtl;
        float xalign;
    };
    const Case cases[] = {{1, false, 0.5f}, {2, false, 1.0f}, {2, true, 0.0f}, {0, true, 1.0f}};
    for (const Case &c : cases) {
        LabelProps p = label("aligned");
        p.paragraph.alignment = c.alignment;
        NativeView v = add("zox.label", p);
        toolkit().set_layout_direction(v, "zox.label", c.rtl);
        EXPECT_EQ(pa::label_shown_xalign(widget_of(v)), c.xalign) << int(c.alignment) << " rtl " << c.rtl;
        toolkit().release(v);
    }
}

// Run bounds are byte offsets. In "héllo" the é fills bytes 1 and 2, so the word ends at 6, and an
// end of 2 cuts the letter in half. Such a run is dropped whole, which is why no foreground
// attribute may appear, while the valid run beside it still applies.
TEST_F(LabelTest, RunsBecomeAttributesAndRunsSplittingACharacterAreSkipped) {
    LabelProps p = label("héllo world");
    zox_spec::TextRun bold;
    bold.start = 0;
    bold.end = 6; // "héllo"
    bold.font.weight = zox_spec::FontWeight::Bold;
    bold.font.font = zox_spec::Font::system(13);
    bold.underline = zox_spec::TextLine{std::nullopt, zox_spec::LineStyle::Dotted};
    zox_spec::TextRun broken;
    broken.start = 0;
    broken.end = 2; // inside "é"
    broken.foreground = zox_spec::Ink(zox_geometry::Color{1, 0, 0, 1});
    p.runs = {bold, broken};
    NativeView v = add("zox.label", p);
    std::string attrs = pa::label_attributes(widget_of(v));
    EXPECT_NE(attrs.find("0 6 font-desc \"Sans Bold 13px\""), std::string::npos) << attrs;
    EXPECT_NE(attrs.find("0 6 underline single"), std::string::npos) << attrs; // dotted draws single
    EXPECT_EQ(attrs.find("foreground"), std::string::npos) << attrs;
    toolkit().release(v);
}

// The run covers bytes 8 to 12, the word "docs". A link makes the label selectable although the
// props did not ask for it. The signal must come back as handled, since GTK would otherwise go on
// to its own handler and open the address. The ampersand shows that the URL arrives unaltered.
TEST_F(LabelTest, LinksReportTheirUrl) {
    LabelProps p = label("see the docs");
    zox_spec::TextRun link;
    link.start = 8;
    link.end = 12;
    link.link = "https://example.org/docs?a=1&b=2";
    p.runs = {link};
    NativeView v = add("zox.label", p);
    pa::Widget *w = widget_of(v);
    EXPECT_EQ(pa::label_text(w), "see the docs");
    EXPECT_TRUE(pa::label_selectable(w));
    gboolean handled = FALSE;
    g_signal_emit_by_name(w, "activate-link", "https://example.org/docs?a=1&b=2", &handled);
    EXPECT_TRUE(handled);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::Link{"https://example.org/docs?a=1&b=2"}));
    toolkit().release(v);
}

// Characters 1 to 3 of "añb" are bytes 1 to 4, because ñ takes two. Four settles give two events:
// repeating the same range is silent, the collapse at character 3 is reported as 4 to 4, and
// settling again on the collapsed selection adds nothing.
TEST_F(LabelTest, SelectionIsReportedInBytesOncePerChangeAndOnceWhenCollapsed) {
    LabelProps p = label("añb text");
    p.paragraph.selectable = true;
    NativeView v = add("zox.label", p);
    pa::Widget *w = widget_of(v);
    pa::label_select(w, 1, 3); // "ñb": bytes 1..4
    pa::label_selection_settled(w);
    pa::label_select(w, 1, 3);
    pa::label_selection_settled(w);
    pa::label_select(w, 3, 3);
    pa::label_selection_settled(w);
    pa::label_selection_settled(w);
    std::vector<Event> got;
    for (auto &[node, e] : events)
        got.push_back(e);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], Event(Event::TextSelected{1, 4}));
    EXPECT_EQ(got[1], Event(Event::TextSelected{4, 4}));
    toolkit().release(v);
}

// GTK selects the whole text of a selectable label when it takes the keyboard focus, which would
// highlight the first paragraph of a page as it opens. Both ways in are covered, the window's
// first focus and a later grab.
TEST_F(LabelTest, ASelectableLabelTakingTheFocusSelectsNothing) {
    LabelProps p = label("first paragraph");
    p.paragraph.selectable = true;
    // A window whose first focusable widget is the label, as a page of text opens.
    pa::Widget *own = pa::flipped_new();
    NativeView v = toolkit().realize("zox.label", p, zox_spec::NodeId{++next_node});
    toolkit().insert(view_of(own), v, 0);
    toolkit().set_frame(v, {0, 0, 200, 40}, std::nullopt);
    pa::Widget *win = show_window(own, 300, 100);
    pa::Widget *w = widget_of(v);
    ASSERT_TRUE(spin_until([&] { return gtk_widget_has_focus(w); })) << "the label took no first focus";
    EXPECT_FALSE(pa::label_selection(w)) << "the first focus selected the text";
    // The label already has the focus, so it must lose it first; otherwise the grab below would
    // change nothing and prove nothing.
    gtk_window_set_focus(GTK_WINDOW(win), nullptr);
    gtk_widget_grab_focus(w);
    EXPECT_FALSE(pa::label_selection(w)) << "focus from the keyboard selected the text";
    EXPECT_TRUE(events.empty());
    toolkit().release(v);
}

// Counting notify::label shows whether the widget's text was set at all. A patch with the same
// text must stop before GTK, and a changed one must cause a single notification.
TEST_F(LabelTest, EqualPatchesNeverReachGtk) {
    NativeView v = add("zox.label", label("one"));
    int notified = 0;
    g_signal_connect(widget_of(v), "notify::label",
                     G_CALLBACK(+[](GObject *, GParamSpec *, gpointer n) { ++*static_cast<int *>(n); }),
                     &notified);
    patch(v, "zox.label", zox_spec::LabelPatch{zox_spec::LabelPatch::Text{"one", {}}});
    EXPECT_EQ(notified, 0);
    patch(v, "zox.label", zox_spec::LabelPatch{zox_spec::LabelPatch::Text{"two", {}}});
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(pa::label_text(widget_of(v)), "two");
    EXPECT_TRUE(events.empty());
    // The handler holds the address of a local variable, so it is disconnected before the label is
    // released and the variable goes out of scope.
    g_signal_handlers_disconnect_matched(widget_of(v), G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr,
                                         &notified);
    toolkit().release(v);
}

// Measuring a view that is not a label as one gives a zero size instead of failing. For the real
// label the cap is 12 × 1.5 = 18, and the height must still exceed the bare 12 points. The first
// baseline has to fall inside the measured height.
TEST_F(LabelTest, MeasuresWithItsSingleLineCap) {
    EXPECT_EQ(toolkit().measure(add("zox.container", {}), "zox.label", {}), (zox_geometry::Size{0, 0}));
    // A single line of 12-point text with a line height of 1.5 is at most 18 high.
    LabelProps p = label("Single line", 12);
    p.paragraph.lines = 1;
    p.paragraph.line_height = 1.5;
    NativeView v = add("zox.label", p);
    zox_geometry::Size size = toolkit().measure(v, "zox.label", {});
    EXPECT_GT(size.width, 20);
    EXPECT_LE(size.height, 18);
    EXPECT_GT(size.height, 12);
    // A narrower proposal limits the width.
    EXPECT_LE(toolkit().measure(v, "zox.label", {30.0, std::nullopt}).width, 30);
    auto base = toolkit().first_baseline(v, "zox.label", size);
    ASSERT_TRUE(base);
    EXPECT_GT(*base, 0);
    EXPECT_LT(*base, size.height);
}

// Halves round away from zero. The 4.5 above tells the rules apart, as rounding to even would give
// 4; 7.5 becomes 8 under both. A view that is not a label has no spacing.
TEST_F(LabelTest, SpacingFollowsThePointSize) {
    NativeView v = add("zox.label", label("spaced", 12));
    auto spacing = toolkit().label_spacing(v);
    ASSERT_TRUE(spacing);
    EXPECT_EQ(spacing->above, 5); // 4.5, away from zero
    EXPECT_EQ(spacing->below, 8); // 7.5
    EXPECT_GE(spacing->between, 0);
    EXPECT_FALSE(toolkit().label_spacing(add("zox.container", {})));
}

// One line means no wrapping and an ellipsis at the end; an unset line count means free wrapping
// and no ellipsis. At a width of 60 the free label must therefore be the taller one.
TEST_F(LabelTest, LinesWrapTruncateOrNot) {
    LabelProps p = label("a long text that will need more than one line at this width");
    p.paragraph.lines = 1;
    NativeView single = add("zox.label", p);
    EXPECT_FALSE(gtk_label_get_wrap(GTK_LABEL(widget_of(single))));
    EXPECT_EQ(gtk_label_get_ellipsize(GTK_LABEL(widget_of(single))), PANGO_ELLIPSIZE_END);
    p.paragraph.lines = std::nullopt;
    NativeView free = add("zox.label", p);
    EXPECT_TRUE(gtk_label_get_wrap(GTK_LABEL(widget_of(free))));
    EXPECT_EQ(gtk_label_get_ellipsize(GTK_LABEL(widget_of(free))), PANGO_ELLIPSIZE_NONE);
    EXPECT_GT(toolkit().measure(free, "zox.label", {60.0, std::nullopt}).height,
              toolkit().measure(single, "zox.label", {60.0, std::nullopt}).height);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
