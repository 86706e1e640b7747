#include "platform/appkit/flipped.h"
#include "platform/appkit/input/pointer.h"
#include "platform/appkit/testing/gui_test.h"
#include "platform/appkit/window.h"

#include <gtk/gtk.h>

namespace platform::appkit::testing {
namespace {

using PickTest = GuiTest;

// Slop is answered through the widget's class; a subclass made before or
// after its parent class got slop still answers plainly without its own.
TEST_F(PickTest, SlopWidensANativeWidgetsPickAndLeavesOthersAlone) {
    Widget *root = flipped_new();
    Widget *button = gtk_button_new_with_label("B");
    Widget *toggle = gtk_toggle_button_new_with_label("T");
    Widget *plain = gtk_toggle_button_new_with_label("P");
    flipped_append(root, button);
    flipped_append(root, toggle);
    flipped_append(root, plain);
    set_child_frame(button, {100, 100, 20, 20});
    set_child_frame(toggle, {200, 100, 20, 20});
    set_child_frame(plain, {300, 100, 60, 30});
    show_window(root, 400, 300);
    set_pick_slop(button, 10, 10, 10, 10);
    set_pick_slop(toggle, 0, 5, 0, 5);
    settle(root);
    // Points relative to each frame (the wrapper's box), as GTK asks them of the widget.
    auto contains = [&](Widget *w, double x, double y) {
        auto [wx, wy] = translate_point(parent_of(w), w, x, y);
        return bool(gtk_widget_contains(w, wx, wy));
    };
    EXPECT_TRUE(contains(button, -5, -5));
    EXPECT_TRUE(contains(button, 29, 29));
    EXPECT_FALSE(contains(button, -11, 0));
    EXPECT_FALSE(contains(button, 30, 10));
    EXPECT_TRUE(contains(toggle, 24, 10));
    EXPECT_FALSE(contains(toggle, 10, -1));
    EXPECT_TRUE(contains(plain, 5, 5));
    EXPECT_FALSE(contains(plain, -5, 5)) << "no slop: the plain border box";
    // Through GTK's pick: the wrapper no longer clips the button's slop.
    EXPECT_EQ(gtk_widget_pick(root, 95, 95, GTK_PICK_DEFAULT), button);
    set_pick_slop(button, 0, 0, 0, 0);
    EXPECT_NE(gtk_widget_pick(root, 95, 95, GTK_PICK_DEFAULT), button);
}

TEST_F(PickTest, ContainersTakeNoPickWithoutTheInputRuleAndWrappersNever) {
    Widget *root = flipped_new();
    Widget *box = flipped_new();
    flipped_append(root, box);
    set_child_frame(box, {10, 10, 50, 50});
    show_window(root, 200, 200);
    set_container_pick(nullptr);
    EXPECT_EQ(gtk_widget_pick(root, 20, 20, GTK_PICK_DEFAULT), nullptr);
    set_container_pick([](Widget *, double, double) { return true; });
    EXPECT_EQ(gtk_widget_pick(root, 20, 20, GTK_PICK_DEFAULT), box);
    EXPECT_EQ(gtk_widget_pick(root, 80, 80, GTK_PICK_DEFAULT), root);
    set_container_pick(nullptr);
}

} // namespace
} // namespace platform::appkit::testing
