#include "platform/appkit/testing/gui_test.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace platform::appkit::testing {
namespace {

using HarnessTest = GuiTest;

TEST_F(HarnessTest, RunsWithTheCairoRendererAndNoAccessibilityBus) {
    EXPECT_STREQ(std::getenv("GSK_RENDERER"), "cairo");
    EXPECT_STREQ(std::getenv("GTK_A11Y"), "none");
    EXPECT_TRUE(started());
}

// Nothing draws with OpenGL under the software renderer, so GTK starts without
// setting it up, and leaves the debug variable it took for that as it was.
TEST_F(HarnessTest, TheSoftwareRendererStartsGtkWithoutOpenGl) {
    g_autoptr(GError) error = nullptr;
    EXPECT_FALSE(gdk_display_prepare_gl(gdk_display_get_default(), &error));
    EXPECT_EQ(std::getenv("GDK_DEBUG"), nullptr);
}

TEST_F(HarnessTest, GtkWarningsAndCriticalsAreCollected) {
    g_log_structured("Gtk", G_LOG_LEVEL_WARNING, "MESSAGE", "made-up warning");
    g_log_structured("Gtk", G_LOG_LEVEL_CRITICAL, "MESSAGE", "made-up critical");
    g_log_structured("Gtk", G_LOG_LEVEL_DEBUG, "MESSAGE", "only a debug line");
    auto problems = take_gtk_problems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "Gtk: made-up warning");
    EXPECT_EQ(problems[1], "Gtk: made-up critical");
}

// A failure of GTK's own checks (a g_return_if_fail) reaches the writer too.
TEST_F(HarnessTest, ReturnIfFailChecksAreCollected) {
    gtk_widget_set_visible(nullptr, TRUE);
    auto problems = take_gtk_problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("GTK_IS_WIDGET"), std::string::npos) << problems[0];
}

} // namespace
} // namespace platform::appkit::testing
