/*
 * Tests buttons, frame and transform geometry, container surfaces, hover phases and a panic inside
 * a handler. Most tests realise a node in the fixture's shown window, change it through a patch or
 * a toolkit call, and read the widget, its pixels or the toolkit's per-view tables back. Clicks
 * are simulated, and what the toolkit emits collects in the fixture's event list, where tests
 * count it or compare it by position. The pure calculations for icon size, transforms and hover
 * phases run without a window.
 */
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/buttons/button.h"
#include "zox_toolkit_appkit/geometry/geometry.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/container.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/input/monitor.h"
#include "platform/appkit/menu.h"

#include "zox_spec/props/container_props.h"
#include "zox_spec/props/control_props.h"
#include "zox_spec/props/node_patches.h"

#include <cmath>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_geometry::Rect;
using zox_spec::ButtonPatch;
using zox_spec::ButtonProps;
using zox_spec::Event;
using zox_spec::NativeView;

using ButtonTest = AppKitTest;
using GeometryTest = AppKitTest;

ButtonProps titled(std::string title) {
    ButtonProps p;
    p.title = std::move(title);
    return p;
}

TEST(ButtonIconTest, TheLargerSideBecomesTwentyPoints) {
    // The scale is 20 divided by the larger side, here 20/40 = 0.5, which gives 20 by 5. The same
    // scale applies to both sides, so the proportions stay.
    EXPECT_EQ(buttons::fit_icon(40, 10), (std::pair{20.0, 5.0}));
    EXPECT_EQ(buttons::fit_icon(10, 40), (std::pair{5.0, 20.0}));
    // An empty icon has no larger side to divide by and must come back as zero.
    EXPECT_EQ(buttons::fit_icon(0, 0), (std::pair{0.0, 0.0}));
}

TEST_F(ButtonTest, AClickReportsOneTapAndKeepsASelectedState) {
    NativeView plain = add("zox.button", titled("Go"));
    pa::button_click(widget_of(plain));
    // Asserted rather than expected, because the next line reads the first event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::Tap{}));

    ButtonProps sel = titled("Bold");
    sel.selected = true;
    NativeView selected = add("zox.button", sel);
    // The selected state belongs to the props. A click reports a tap but must not flip the state;
    // only a patch may do that.
    pa::button_click(widget_of(selected));
    EXPECT_TRUE(pa::button_checked(widget_of(selected)));
    EXPECT_TRUE(*toolkit().read_native(selected).checked);
    patch(selected, "zox.button", ButtonPatch{ButtonPatch::Selected{false}});
    // The same holds in the other direction: once patched to false, a click does not select the
    // button again.
    pa::button_click(widget_of(selected));
    EXPECT_FALSE(pa::button_checked(widget_of(selected)));
    // Three clicks gave three events, so the patch itself emitted none.
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ButtonTest, AButtonWithAMenuPopsItInsteadOfTapping) {
    NativeView v = add("zox.button", titled("More"));
    // The menu is built on demand: the toolkit holds a shared function and calls it when the
    // button is clicked.
    auto builder =
        std::make_shared<const std::function<std::vector<zox_spec::MenuItem>(zox_geometry::Point)>>(
            [](zox_geometry::Point) {
                // The separator yields no entry of its own but starts a new section, hence one
                // section with "Rename" and one with "Delete".
                return std::vector<zox_spec::MenuItem>{zox_spec::MenuItem::item("Rename", 4),
                                                       zox_spec::MenuItem::separator(),
                                                       zox_spec::MenuItem::item("Delete", 5)};
            });
    toolkit().set_button_menu(v, {}, builder);
    pa::button_click(widget_of(v));
    // Opening the menu takes the place of the tap, so nothing is emitted until an item is chosen.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pa::open_menu_sections(widget_of(v)),
              (std::vector<std::vector<std::string>>{{"Rename"}, {"Delete"}}));
    // The menu is a surface of its own: the event monitor watches it too.
    ASSERT_TRUE(pa::monitor_installed());
    EXPECT_TRUE(pa::watched(pa::open_menu_popover(widget_of(v))));
    // Items are chosen by their id, not their position, and the same 5 comes back in the
    // MenuAction event.
    pa::choose_open_menu_item(widget_of(v), 5);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::MenuAction{5}));
    toolkit().release(v);
}

TEST_F(ButtonTest, IconOnlyButtonsCarryTheirTitleAsTooltipAndLabel) {
    NativeView v = add("zox.button", titled("Save"));
    pa::Widget *w = widget_of(v);
    // The true asks for the icon alone, and {40, 10} is the icon's natural size.
    buttons::apply_button_content(w, "Save", zox_spec::Icon(zox_spec::Symbol::Add), true, {40, 10});
    EXPECT_FALSE(pa::button_title_shown(w));
    EXPECT_TRUE(pa::button_has_icon(w));
    // With the title hidden, the tooltip and the accessible label are the places where a user can
    // still learn what the button does.
    EXPECT_EQ(pa::tooltip(w), "Save");
    EXPECT_EQ(pa::accessible_label(w), "Save");
    auto image = tables().button_images.get(key_of(v));
    ASSERT_TRUE(image);
    // The natural 40 by 10 is scaled by 0.5 until its larger side is 20.
    EXPECT_EQ(image->width, 20);
    EXPECT_EQ(image->height, 5);
    // An application-set label survives new content; the icon leaving clears the image.
    pa::set_accessible_label(w, "Store the file");
    // The table entry marks the label as the application's own. Without it the next content call
    // would be free to put "Save" back.
    tables().app_labeled.insert(key_of(v), Unit{});
    buttons::apply_button_content(w, "Save", std::nullopt, false);
    EXPECT_EQ(pa::accessible_label(w), "Store the file");
    EXPECT_FALSE(tables().button_images.contains(key_of(v)));
    EXPECT_EQ(pa::tooltip(w), "");
    EXPECT_TRUE(pa::button_title_shown(w));
}

TEST_F(ButtonTest, StylesComeAndGoWithTheirLook) {
    NativeView v = add("zox.button", titled("OK"));
    pa::Widget *w = widget_of(v);
    using Kind = zox_spec::ButtonStyle::Kind;
    // Each style in this test has to take back what the one before it left on the widget, so the
    // order of the patches is part of the test.
    patch(v, "zox.button",
          zox_spec::ButtonStylePatch{{Kind::Tinted, zox_spec::Ink(zox_geometry::Color{0, 0, 1, 1})}});
    EXPECT_NE(pa::own_css(w).find("background: rgba(0,0,255,1.000)"), std::string::npos) << pa::own_css(w);
    EXPECT_NE(pa::own_css(w).find("color: rgba(255,255,255"), std::string::npos) << pa::own_css(w);
    // The tint's style text must be gone, since it would otherwise keep painting a background
    // behind the flat look.
    patch(v, "zox.button", zox_spec::ButtonStylePatch{{Kind::Borderless, {}}});
    EXPECT_EQ(pa::own_css(w), "");
    EXPECT_TRUE(pa::has_css_class(w, "flat"));
    patch(v, "zox.button", zox_spec::ButtonStylePatch{{Kind::DefaultAction, {}}});
    EXPECT_FALSE(pa::has_css_class(w, "flat"));
    EXPECT_EQ(pa::window_default(window), w);
    // Leaving the default action style also has to give up the window's default button, or Enter
    // would still activate it.
    patch(v, "zox.button", zox_spec::ButtonStylePatch{{Kind::Bordered, {}}});
    EXPECT_EQ(pa::window_default(window), nullptr);
    // Restyling is not user input and must emit nothing.
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTest, MeasuresItsNaturalSize) {
    NativeView v = add("zox.button", titled("A title"));
    auto size = toolkit().measure(v, "zox.button", {});
    EXPECT_GT(size.width, 20);
    EXPECT_GT(size.height, 10);
    // A width equal to its own ceiling is a whole number, so the measured size can be used as a
    // frame without a fraction.
    EXPECT_EQ(size.width, std::ceil(size.width));
}

TEST(ComposeTest, ScaleIsAboutTheCentreAndBoundsKeepTheBaseSize) {
    // The centre is (50, 25) and must not move. Doubling the size to 200 by 100 puts the origin at
    // 50 - 100 = -50 and 25 - 50 = -25, while the bounds keep the untransformed size.
    auto c = geometry::compose({0, 0, 100, 50}, zox_geometry::Transform{2, 0, 0, 2, 0, 0});
    EXPECT_EQ(c.frame, (Rect{-50, -25, 200, 100}));
    EXPECT_EQ(c.bounds, (zox_geometry::Size{100, 50}));
    EXPECT_DOUBLE_EQ(c.rotation, 0);
    // A pure translation only moves the origin: 10 + 5 and 20 - 5 both give 15.
    auto moved = geometry::compose({10, 20, 30, 40}, zox_geometry::Transform{1, 0, 0, 1, 5, -5});
    EXPECT_EQ(moved.frame, (Rect{15, 15, 30, 40}));
    // This matrix is a quarter turn. The angle is reported in degrees and compared with a
    // tolerance because it is a floating-point result.
    auto turned = geometry::compose({0, 0, 10, 10}, zox_geometry::Transform{0, 1, -1, 0, 0, 0});
    EXPECT_NEAR(turned.rotation, 90, 1e-9);
}

TEST_F(GeometryTest, ATransformBeforeTheFirstFrameWaitsForIt) {
    // Realised by hand because add() sets a frame at once, and the test needs a view without one.
    NativeView v = toolkit().realize("zox.container", {}, {7});
    toolkit().insert(view_of(root), v, 0);
    toolkit().set_transform(v, zox_geometry::Transform{2, 0, 0, 2, 0, 0}, std::nullopt, 100, 50);
    // The transform alone must not invent a base frame; it is kept until set_frame supplies one.
    EXPECT_FALSE(tables().base_frames.contains(key_of(v)));
    toolkit().set_frame(v, {0, 0, 100, 50}, std::nullopt);
    pa::settle(widget_of(v));
    // GTK's own view of the position in the root confirms that the waiting transform reached the
    // widget and not just the toolkit's records.
    auto box = pa::bounds_in(widget_of(v), root);
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->x, -50);
    EXPECT_DOUBLE_EQ(box->width, 200);
    EXPECT_EQ(toolkit().read_displayed(v).frame, (Rect{-50, -25, 200, 100}));
    toolkit().release(v);
}

TEST_F(GeometryTest, NativeFramesComeFromOurFramesNotGtkBounds) {
    NativeView outer = add("zox.container", {}, {30, 40, 300, 200});
    // A button framed below its own minimum: GTK's box would be larger than the frame.
    NativeView button = toolkit().realize("zox.button", titled("A long title for a small frame"), {8});
    toolkit().insert(outer, button, 0);
    toolkit().set_frame(button, {5, 6, 10, 8}, std::nullopt);
    pa::settle(widget_of(button));
    // The origin adds up through the parent, 30 + 5 = 35 and 40 + 6 = 46, and the size stays the
    // 10 by 8 that was set.
    EXPECT_EQ(toolkit().read_displayed(button).frame, (Rect{35, 46, 10, 8}));
    NativeView loose = toolkit().realize("zox.container", {}, {9});
    EXPECT_FALSE(toolkit().read_displayed(loose).frame); // in no window
    // The button is released before the container that holds it.
    for (NativeView v : {loose, button, outer})
        toolkit().release(v);
}

TEST_F(GeometryTest, ContainerSurfacesAreDrawnAndInvisibleShadowsAreNone) {
    zox_spec::ContainerProps props;
    props.fill = zox_spec::Paint(zox_geometry::Color{1, 0, 0, 1});
    props.corner_radius = 8;
    NativeView v = add("zox.container", props, {10, 10, 100, 60});
    auto pixels = pa::render(root);
    ASSERT_TRUE(pixels);
    // The centre of the 100 by 60 container placed at (10, 10), well clear of the rounded corners.
    auto c = pixels->at(60, 40);
    EXPECT_NEAR(c.red, 1, 0.02);
    EXPECT_NEAR(c.green, 0, 0.02);

    zox_spec::SurfaceStyle style;
    // The ink has alpha 0, so the shadow could never be seen and is dropped from the surface.
    // Below, only the ink changes, which shows that the other numbers are not the reason.
    style.shadow = zox_spec::SurfaceStyle::Shadow{zox_spec::Ink(zox_geometry::Color{0, 0, 0, 0}), 4, 1, 1};
    EXPECT_FALSE(views::surface_of(style).shadow);
    style.shadow->ink = zox_spec::Ink::system(zox_spec::SystemColor::Label);
    EXPECT_TRUE(views::surface_of(style).shadow);
    patch(v, "zox.container",
          zox_spec::ContainerPatch{
              zox_spec::ContainerPatch::Background{zox_spec::Paint(zox_geometry::Color{0, 1, 0, 1})}});
    ASSERT_TRUE(pa::flipped_surface(widget_of(v))->fill);
    // Read from the widget's stored surface instead of its pixels, so the comparison can be exact.
    EXPECT_EQ(*pa::flipped_surface(widget_of(v))->fill, (pa::Rgba{0, 1, 0, 1}));
    toolkit().release(v);
}

} // namespace
} // namespace zox_toolkit_appkit::testing

#include "zox_toolkit_appkit/views/hover.h"

namespace zox_toolkit_appkit::testing {
namespace {

// Entering is 0, moving 1 and leaving 2, whatever order a listing gives them.
TEST(HoverTest, CrossingsMapToEnteredMovedAndLeft) {
    using views::Crossing;
    // The phases are compared as numbers, so reordering the enumerators would fail here even
    // though the names still match.
    EXPECT_EQ(std::uint8_t(views::hover_phase(Crossing::Enter)), 0);
    EXPECT_EQ(std::uint8_t(views::hover_phase(Crossing::Motion)), 1);
    EXPECT_EQ(std::uint8_t(views::hover_phase(Crossing::Leave)), 2);
}

} // namespace
} // namespace zox_toolkit_appkit::testing

#include "zox_process/core/panic.h"
#include "zox_process/testing/log_capture.h"

namespace zox_toolkit_appkit::testing {
namespace {

// A panic inside a handler never unwinds through GTK's frames.
TEST_F(ButtonTest, APanicInAHandlerIsContained) {
    // Created before the click, so that it is there to catch the message.
    zox_process::testing::LogCapture logs;
    NativeView v = add("zox.button", titled("Boom"));
    auto builder =
        std::make_shared<const std::function<std::vector<zox_spec::MenuItem>(zox_geometry::Point)>>(
            [](zox_geometry::Point) -> std::vector<zox_spec::MenuItem> {
                // GTK calls handlers from C code, and a C++ exception must not travel through
                // those frames. The toolkit has to catch it on its own side.
                throw zox_process::Panic("builder failed");
            });
    toolkit().set_button_menu(v, {}, builder);
    pa::button_click(widget_of(v));
    EXPECT_EQ(logs.count("builder failed"), 1u);
    // A failed menu must not turn into a plain tap either.
    EXPECT_TRUE(events.empty());
    toolkit().release(v);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
