/*
 * Tests the flipped container: child order and removal, frames, transforms, and the drawing of
 * surfaces. The layout tests set frames, show the root in a window so that GTK allocates it, then
 * read the bounds back. The drawing tests render the root and compare single pixels picked just
 * inside or outside an edge. The fixture's teardown adds a check to each test, as a GTK warning
 * during layout fails it.
 */
#include "platform/appkit/flipped.h"
#include "platform/appkit/testing/gui_test.h"
#include "platform/appkit/window.h"

#include <gtk/gtk.h>

#include <cmath>

namespace platform::appkit::testing {
namespace {

using FlippedTest = GuiTest;

// Compares channel by channel. The default tolerance of 0.02 is about 5 steps of an 8-bit channel,
// enough for rounding but not for a wrong colour.
bool near(const Rgba &a, const Rgba &b, float tolerance = 0.02f) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

TEST_F(FlippedTest, ChildrenKeepTheirOrderAndLeaveWithTheirWrapper) {
    Widget *root = flipped_new();
    // The holds keep both labels alive past their removal, so `b` can still be asked for its
    // parent below.
    Widget *a = hold(gtk_label_new("a"));
    Widget *b = hold(gtk_label_new("b"));
    flipped_append(root, a);
    flipped_append(root, b);
    // The order goes from a, b to b, a.
    flipped_move_last(root, a);
    ASSERT_EQ(flipped_child_count(root), 2u);
    EXPECT_EQ(flipped_child_at(root, 0), b);
    EXPECT_EQ(flipped_child_at(root, 1), a);
    flipped_remove(root, b);
    EXPECT_EQ(flipped_child_count(root), 1u);
    EXPECT_EQ(parent_of(b), nullptr);
    EXPECT_FALSE(in_flipped(b));
    EXPECT_TRUE(in_flipped(a));
    show_window(root);
    unhold(a);
    unhold(b);
}

// Frames below a child's minimum clip it; GTK itself would log criticals.
TEST_F(FlippedTest, FramesSmallerThanTheChildsMinimumClipWithoutWarnings) {
    Widget *root = flipped_new();
    Widget *button = gtk_button_new_with_label("A rather long button title");
    flipped_append(root, button);
    set_child_frame(button, {10, 20, 8, 6});
    Widget *window = show_window(root);
    // The frame is measured on the button's parent, the wrapper that does the clipping, and not on
    // the button.
    auto box = bounds_in(gtk_widget_get_parent(button), root);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->x, 10);
    EXPECT_EQ(box->y, 20);
    EXPECT_EQ(box->width, 8);
    EXPECT_EQ(box->height, 6);
    (void)window;
}

TEST_F(FlippedTest, ScaleAndRotationAreOneTransformAboutTheCentre) {
    Widget *root = flipped_new();
    Widget *child = flipped_new();
    flipped_append(root, child);
    set_child_frame(child, {0, 0, 100, 50});
    set_child_transform(child, CentreTransform{2, 0, 0, 2, 0, 0});
    show_window(root);
    auto box = bounds_in(child, root);
    ASSERT_TRUE(box);
    // The centre (50, 25) stays put while distances from it double: left is 50 - 2 * 50 = -50, top
    // is 25 - 2 * 25 = -25, and the size becomes 200 by 100.
    EXPECT_DOUBLE_EQ(box->x, -50);
    EXPECT_DOUBLE_EQ(box->y, -25);
    EXPECT_DOUBLE_EQ(box->width, 200);
    EXPECT_DOUBLE_EQ(box->height, 100);
    EXPECT_EQ(width(child), 100); // the content draws scaled
}

TEST_F(FlippedTest, SurfaceDrawsRoundedFillBorderAndShadow) {
    const Rgba red{1, 0, 0, 1}, blue{0, 0, 1, 1}, black{0, 0, 0, 1};
    Widget *root = flipped_new();
    flipped_set_background(root, Rgba{1, 1, 1, 1});
    Widget *card = flipped_new();
    flipped_append(root, card);
    set_child_frame(card, {40, 40, 100, 80});
    Surface s;
    s.fill = red;
    s.radius = 20;
    s.border = Surface::Border{blue, 4};
    flipped_set_surface(card, s);
    Widget *shadowed = flipped_new();
    flipped_append(root, shadowed);
    set_child_frame(shadowed, {200, 40, 60, 60});
    Surface t;
    t.fill = red;
    // No blur and an offset of 10 each way, so the shadow covers x 210 to 270 and y 50 to 110. The
    // point (265, 105) lies in it but beyond the card, which ends at (260, 100).
    t.shadow = Surface::Shadow{black, 0, 10, 10};
    flipped_set_surface(shadowed, t);
    show_window(root, 300, 200);

    auto pixels = render(root);
    ASSERT_TRUE(pixels);
    EXPECT_TRUE(near(pixels->at(90, 80), red));          // inside
    EXPECT_TRUE(near(pixels->at(90, 41), blue));         // the top border
    // The corner's arc is centred on (60, 60) with radius 20; this point is about 26 away.
    EXPECT_TRUE(near(pixels->at(41, 41), {1, 1, 1, 1})); // outside the rounded corner
    EXPECT_TRUE(near(pixels->at(265, 105), black));      // the shadow, below and right
    EXPECT_TRUE(near(pixels->at(195, 105), {1, 1, 1, 1}));
}

// The radius and border width never exceed half the shorter side.
TEST_F(FlippedTest, RadiusAndBorderAreClampedToHalfTheShorterSide) {
    const Rgba green{0, 1, 0, 1};
    Widget *root = flipped_new();
    flipped_set_background(root, Rgba{1, 1, 1, 1});
    Widget *pill = flipped_new();
    flipped_append(root, pill);
    set_child_frame(pill, {0, 0, 100, 20});
    Surface s;
    s.fill = green;
    // Half the shorter side is 10, so 500 and 50 both come down to 10. The pixel at (1, 1) is
    // about 12 from the arc's centre at (10, 10) and stays white.
    s.radius = 500;
    s.border = Surface::Border{green, 50};
    flipped_set_surface(pill, s);
    show_window(root, 200, 100);
    auto pixels = render(root);
    ASSERT_TRUE(pixels);
    EXPECT_TRUE(near(pixels->at(50, 10), green)); // a 10-point radius leaves the middle filled
    EXPECT_TRUE(near(pixels->at(1, 1), {1, 1, 1, 1}));
}

} // namespace
} // namespace platform::appkit::testing
