#include "platform/appkit/controls.h"
#include "platform/appkit/testing/gui_test.h"

#include <gtk/gtk.h>

namespace platform::appkit::testing {
namespace {

using ControlsTest = GuiTest;

TEST_F(ControlsTest, EveryPurposeReadsBackAsItWasSet) {
    Widget *entry = hold(entry_new());
    for (Purpose p : {Purpose::FreeForm, Purpose::Name, Purpose::Email, Purpose::Url, Purpose::Phone,
                      Purpose::Password, Purpose::Pin}) {
        entry_set_purpose(entry, p);
        EXPECT_EQ(entry_purpose(entry), p) << int(p);
    }
    // GTK's purposes we never set read as free form.
    gtk_entry_set_input_purpose(GTK_ENTRY(entry), GTK_INPUT_PURPOSE_DIGITS);
    EXPECT_EQ(entry_purpose(entry), Purpose::FreeForm);
    unhold(entry);
}

// A button built by GTK has no title parts of ours: the call is refused, not followed into them.
TEST_F(ControlsTest, ATitleForAButtonWeDidNotBuildIsRefused) {
    Widget *ours = hold(button_new());
    button_set_title(ours, "Ours");
    EXPECT_EQ(button_title(ours), "Ours");
    EXPECT_TRUE(take_gtk_problems().empty());

    Widget *plain = hold(gtk_button_new_with_label("Plain"));
    button_set_title(plain, "Changed");
    auto problems = take_gtk_problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("is_button"), std::string::npos) << problems[0];
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(plain)), "Plain");
    unhold(plain);
    unhold(ours);
}

} // namespace
} // namespace platform::appkit::testing
