// Settings that arrive in a node's first properties or in a patch, read back
// from the GTK widgets.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/color/color.h"
#include "zox_toolkit_appkit/text/label.h"
#include "zox_toolkit_appkit/views/container.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/testing/gui_test.h"

#include "zox_spec/props/container_props.h"
#include "zox_spec/props/node_patches.h"

#include <gtk/gtk.h>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::NativeView;
using zox_spec::TextFieldPatch;
using zox_spec::TextFieldProps;

using PropsFieldsTest = AppKitTest;

// The same widget in GTK's own type, for checks that ask GTK directly.
GtkWidget *gtk(NativeView v) {
    return GTK_WIDGET(widget_of(v));
}

// Start and justified show at the start, centre in the middle, end at the
// end: right in a left-to-right field, left in a right-to-left one.
TEST_F(PropsFieldsTest, TextFieldsAlignTheirTextFromTheProps) {
    struct Case {
        std::uint8_t alignment;
        bool rtl;
        float xalign;     // what the field is given
        bool drawn_right; // where GTK puts the text
    };
    // `xalign` depends on the alignment alone: start stays 0 and end stays 1 in both directions.
    // For end in a right-to-left field GTK turns the 1 round, and the text lands on the left.
    for (Case c : {Case{0, false, 0, false}, Case{3, false, 0, false}, Case{1, false, 0.5f, false},
                   Case{2, false, 1, true}, Case{0, true, 0, true}, Case{2, true, 1, false}}) {
        TextFieldProps props{"abc", "", true};
        props.alignment = c.alignment;
        NativeView v = add("zox.text_field", props, {0, 0, 300, 30});
        // The direction arrives after the field was made with its alignment. Reversing xalign here
        // as well would turn it twice and put the text on the wrong side.
        toolkit().set_layout_direction(v, "zox.text_field", c.rtl);
        EXPECT_FLOAT_EQ(pa::entry_alignment(widget_of(v)), c.xalign) << int(c.alignment) << " rtl " << c.rtl;
        // GTK reverses xalign in a right-to-left field.
        bool right = gtk_widget_get_direction(gtk(v)) == GTK_TEXT_DIR_RTL ? c.xalign < 0.5f : c.xalign > 0.5f;
        // Centred text favours neither side, so there is no side to compare.
        if (c.xalign != 0.5f) {
            EXPECT_EQ(right, c.drawn_right) << int(c.alignment) << " rtl " << c.rtl;
        }
        toolkit().release(v);
    }
}

TEST_F(PropsFieldsTest, ASelectionPatchSelectsCharactersOnlyInAFieldBeingEdited) {
    NativeView v = add("zox.text_field", TextFieldProps{"héllo wörld", "", true}, {0, 0, 300, 30});
    pa::Widget *field = widget_of(v);
    // Sends the patch and returns what the field then shows. The result is empty while the field
    // is not being edited.
    auto select = [&](std::size_t start, std::size_t end) {
        patch(v, "zox.text_field", TextFieldPatch{TextFieldPatch::Selection{{start, end}}});
        return pa::entry_selection(field);
    };
    // Not focused: nobody is editing, nothing is selected.
    ASSERT_FALSE(pa::entry_editing(field));
    EXPECT_EQ(select(1, 4), std::nullopt);

    ASSERT_TRUE(gtk_widget_grab_focus(gtk(v)));
    pa::settle(field);
    ASSERT_TRUE(pa::entry_editing(field));
    // GTK may select the whole text when an entry takes the focus. Starting from an empty
    // selection makes sure that what is read below came from the patch.
    gtk_editable_select_region(GTK_EDITABLE(field), 0, 0);
    struct Case {
        std::size_t start, end;
        std::pair<int, int> shown; // characters, not bytes: "é" and "ö" are two bytes each
    };
    // The text has 11 characters. A reversed range 4 to 1 is put in order, and an end of 99 is cut
    // to 11.
    for (Case c : {Case{1, 4, {1, 4}}, Case{7, 11, {7, 11}}, Case{4, 1, {1, 4}}, Case{6, 99, {6, 11}}}) {
        auto shown = select(c.start, c.end);
        ASSERT_TRUE(shown) << c.start << ".." << c.end;
        EXPECT_EQ(*shown, c.shown) << c.start << ".." << c.end;
        char *text = gtk_editable_get_chars(GTK_EDITABLE(field), shown->first, shown->second);
        // This range tells characters from bytes: character 7 is "ö", whereas byte 7 is the "w"
        // before it, since "é" takes two bytes.
        if (c.start == 7) {
            EXPECT_STREQ(text, "örld"); // characters 7 to 11
        }
        g_free(text);
    }
    EXPECT_EQ(pa::entry_text(field), "héllo wörld");
    // The patches reported nothing (a focus change may have).
    for (const auto &[node, e] : events)
        EXPECT_TRUE(e.is<zox_spec::Event::Focus>());
    toolkit().release(v);
}

TEST_F(PropsFieldsTest, ASecondaryLabelTakesTheSecondaryColourUnlessItHasAnInk) {
    zox_spec::LabelProps plain;
    plain.text = "x";
    zox_spec::LabelProps secondary = plain;
    secondary.secondary = true;
    // Copied from the secondary label, so it has both settings, and the checks below show that the
    // ink wins.
    zox_spec::LabelProps inked = secondary;
    inked.ink = zox_spec::Ink(zox_geometry::Color{1, 0, 0, 1});
    zox_geometry::Color second = zox_spec::Ink::system(zox_spec::SystemColor::SecondaryLabel).resolved();
    // An empty colour means that the label keeps the one from the theme.
    EXPECT_FALSE(text::label_look(plain).color);
    EXPECT_EQ(text::label_look(secondary).color,
              (pa::Rgba{float(second.r), float(second.g), float(second.b), float(second.a)}));
    EXPECT_EQ(text::label_look(inked).color, (pa::Rgba{1, 0, 0, 1}));

    NativeView p = add("zox.label", plain);
    NativeView s = add("zox.label", secondary);
    // The same rule on real widgets: the plain label must carry no foreground attribute at all, as
    // any value would override the theme.
    EXPECT_EQ(pa::label_attributes(widget_of(p)).find("foreground"), std::string::npos);
    EXPECT_NE(pa::label_attributes(widget_of(s)).find("foreground"), std::string::npos)
        << pa::label_attributes(widget_of(s));
    for (NativeView v : {p, s})
        toolkit().release(v);
}

TEST_F(PropsFieldsTest, ALargeSpinnerIs32PointsAndARegularOne20) {
    for (bool large : {false, true}) {
        zox_spec::ProgressProps props;
        props.indeterminate = true;
        props.large = large;
        NativeView v = add("zox.progress", props, {0, 0, 40, 40});
        EXPECT_EQ(pa::progress_large(widget_of(v)), large);
        EXPECT_TRUE(pa::progress_spinning(widget_of(v)));
        // The measured size is fixed by the props and does not depend on what the theme would ask
        // for.
        double side = large ? 32 : 20;
        EXPECT_EQ(toolkit().measure(v, "zox.progress", {}), (zox_geometry::Size{side, side}));
        if (large) {
            // Checked against GTK's own minimum too, so that the reported 32 points are not just a
            // number beside a smaller widget. It may be larger, hence the comparison.
            EXPECT_GE(pa::measure_width(widget_of(v)).minimum, 32); // GTK draws it at that size
        }
        // Turning into a bar and back keeps the size.
        patch(v, "zox.progress", zox_spec::ProgressPatch{zox_spec::ProgressPatch::Fraction{0.5}});
        // Neither patch mentions the size, so the widget has to remember `large` from its props
        // while it is shown as a bar.
        patch(v, "zox.progress", zox_spec::ProgressPatch{zox_spec::ProgressPatch::Indeterminate{true}});
        EXPECT_EQ(toolkit().measure(v, "zox.progress", {}), (zox_geometry::Size{side, side}));
        toolkit().release(v);
    }
}

TEST_F(PropsFieldsTest, AButtonTakesItsStyleFromItsProps) {
    using Kind = zox_spec::ButtonStyle::Kind;
    // The title is set both on the props and in their content, so the tests do not depend on which
    // of the two is read.
    auto props = [](zox_spec::ButtonStyle style) {
        zox_spec::ButtonProps p;
        p.title = "OK";
        p.content.title = "OK";
        p.style = style;
        return p;
    };
    NativeView borderless = add("zox.button", props({Kind::Borderless, {}}));
    EXPECT_TRUE(pa::has_css_class(widget_of(borderless), "flat"));
    NativeView action = add("zox.button", props({Kind::DefaultAction, {}}));
    EXPECT_TRUE(pa::has_css_class(widget_of(action), "suggested-action"));
    EXPECT_EQ(pa::window_default(window), widget_of(action)); // once it is in the window
    NativeView tinted =
        add("zox.button", props({Kind::Tinted, zox_spec::Ink(zox_geometry::Color{0, 0, 1, 1})}));
    // Colour parts are written as 0 to 255 and alpha with three decimals, so the blue 0, 0, 1, 1
    // appears as rgba(0,0,255,1.000).
    EXPECT_NE(pa::own_css(widget_of(tinted)).find("background: rgba(0,0,255,1.000)"), std::string::npos)
        << pa::own_css(widget_of(tinted));
    // A tint in the props wins over the style.
    zox_spec::ButtonProps both = props({Kind::Borderless, {}});
    // The borderless style alone would give the "flat" class. With a tint the class must be
    // missing as well, not just accompanied by a background.
    both.tint = zox_spec::Ink(zox_geometry::Color{1, 0, 0, 1});
    NativeView over = add("zox.button", both);
    EXPECT_FALSE(pa::has_css_class(widget_of(over), "flat"));
    EXPECT_NE(pa::own_css(widget_of(over)).find("background: rgba(255,0,0,1.000)"), std::string::npos);
    // Setting styles and a default action does not count as a click.
    EXPECT_TRUE(events.empty());
    for (NativeView v : {borderless, action, tinted, over})
        toolkit().release(v);
}

TEST_F(PropsFieldsTest, AReleasedDefaultButtonIsNoLongerTheWindowsDefault) {
    zox_spec::ButtonProps props;
    props.title = "OK";
    props.style = {zox_spec::ButtonStyle::Kind::DefaultAction, {}};
    NativeView first = add("zox.button", props);
    ASSERT_EQ(pa::window_default(window), widget_of(first));
    toolkit().release(first); // no frame runs in between
    // The window keeps a pointer to its default widget, so the release itself must clear it;
    // waiting for a later frame would leave it pointing at a removed button.
    EXPECT_EQ(pa::window_default(window), nullptr);
    // Removing the next widget asks the window about its default (a GTK critical if stale).
    NativeView next = add("zox.label", zox_spec::LabelProps{});
    toolkit().release(next);
}

TEST_F(PropsFieldsTest, AContainerRoundsOnlyTheCornersItsPropsName) {
    zox_spec::ContainerProps props;
    props.fill = zox_spec::Paint(zox_geometry::Color{1, 0, 0, 1});
    props.corner_radius = 20;
    // The corners are a bit set, and all four together make 15, as the default further down shows.
    props.corners = 1 | 2; // the top ones
    NativeView v = add("zox.container", props, {10, 10, 100, 60});
    const pa::Surface *surface = pa::flipped_surface(widget_of(v));
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->corners, 3);
    auto pixels = pa::render(root);
    ASSERT_TRUE(pixels);
    // The container covers x 10 to 110 and y 10 to 70. This pixel is just inside its corner, about
    // 26 points from the centre of the arc at 30, 30, so a radius of 20 leaves it unpainted.
    EXPECT_NEAR(pixels->at(11, 11).red, 0, 0.05);  // top left corner: rounded away
    EXPECT_NEAR(pixels->at(11, 68).red, 1, 0.05);  // bottom left corner: square
    EXPECT_NEAR(pixels->at(108, 68).red, 1, 0.05); // bottom right corner: square
    EXPECT_NEAR(pixels->at(108, 11).red, 0, 0.05); // top right corner: rounded away
    toolkit().release(v);
    zox_spec::ContainerProps all;
    all.corner_radius = 4.0;
    NativeView plain = add("zox.container", all);
    // A radius without named corners rounds all of them.
    EXPECT_EQ(pa::flipped_surface(widget_of(plain))->corners, 15);
    toolkit().release(plain);
}

TEST_F(PropsFieldsTest, AnOverlayCoverPaintsThePresentationFill) {
    // The cover spans the whole 600 x 400 area, so the pixel at 300, 200 is in its middle.
    NativeView cover = add("zox.cover", zox_spec::CoverProps{}, {0, 0, 600, 400});
    using zox_spec::CoverPatch;
    patch(cover, "zox.cover",
          CoverPatch{CoverPatch::Presentation{false, zox_spec::Ink(zox_geometry::Color{0, 0, 1, 1})}});
    pa::settle(widget_of(cover));
    ASSERT_TRUE(pa::is_visible(widget_of(cover)));
    auto pixels = pa::render(root);
    ASSERT_TRUE(pixels);
    // The rendered pixel is checked, which shows that the fill reaches the screen and not merely
    // the widget's settings.
    EXPECT_NEAR(pixels->at(300, 200).blue, 1, 0.02);
    EXPECT_NEAR(pixels->at(300, 200).red, 0, 0.02);
    // Presented again without a fill: the window's background, never clear.
    patch(cover, "zox.cover", CoverPatch{CoverPatch::Presentation{false, std::nullopt}});
    ASSERT_TRUE(pa::flipped_surface(widget_of(cover)));
    // The expected colour follows the current light or dark mode, so the test passes in both. A
    // cover left clear would let the content beneath it show through.
    EXPECT_EQ(pa::flipped_surface(widget_of(cover))->fill,
              views::rgba(color::system_rgba(zox_spec::SystemColor::Background, toolkit().dark_mode())));
    patch(cover, "zox.cover", CoverPatch{CoverPatch::Closing{}});
    // Closing hides the cover at once, with no settling in between, and before the view is
    // released.
    EXPECT_FALSE(pa::is_visible(widget_of(cover)));
    toolkit().release(cover);
}

TEST_F(PropsFieldsTest, AVerticalDividerIsAVerticalSeparator) {
    NativeView across = add("zox.divider", zox_spec::DividerProps{});
    NativeView down = add("zox.divider", zox_spec::DividerProps{true}, {0, 0, 1, 100});
    // An empty std::any stands for no props at all, and the divider then behaves like one with
    // default props: horizontal.
    NativeView bare = add("zox.divider", std::any{});
    EXPECT_FALSE(pa::separator_vertical(widget_of(across)));
    EXPECT_TRUE(pa::separator_vertical(widget_of(down)));
    EXPECT_FALSE(pa::separator_vertical(widget_of(bare)));
    for (NativeView v : {across, down, bare})
        toolkit().release(v);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
