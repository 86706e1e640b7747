#pragma once
// Test fixture for programs that show widgets: GTK started once on the test
// thread (under the Xvfb server CTest provides), and a log writer that turns
// every GTK warning or critical into a test failure.
#include "platform/appkit/widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::appkit::testing {

// Idempotent; stops the program when no display can be opened.
void start_gui();
// Warnings and criticals logged since the last call.
std::vector<std::string> take_gtk_problems();

class GuiTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { start_gui(); }
    void SetUp() override;
    // Destroys the windows the test opened, then fails on any GTK problem.
    void TearDown() override;

    // A window of that size, shown, holding `content` (may be null); destroyed after the test.
    Widget *show_window(Widget *content, int width = 400, int height = 300);

private:
    std::vector<Widget *> windows_;
};

} // namespace platform::appkit::testing
