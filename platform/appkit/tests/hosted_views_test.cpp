/*
 * Tests views made by name through zox_swiftui_make and changed through zox_swiftui_update. The
 * suite registers one provider, "demo.card", as a pair of functions that build a label and set its
 * text, so the label shows which props arrived. The tests cover reuse by key, the placeholder for
 * a name without a provider, null arguments and broken UTF-8. Log lines are captured where a
 * missing provider must be reported.
 */
#include "platform/appkit/hosted_views/hosted_views.h"
#include "platform/appkit/testing/gui_test.h"

#include "zox_process/testing/log_capture.h"

#include <gtk/gtk.h>

namespace platform::appkit::testing {
namespace {

using hosted_views::Props;

class HostedViews : public GuiTest {
public:
    static void SetUpTestSuite() {
        // This function hides the base class's, and GoogleTest calls only this one, so GTK must be
        // started from here before a view is made.
        GuiTest::SetUpTestSuite();
        hosted_views::register_view(
            "demo.card", [](const Props &p) { return gtk_label_new(p ? p->c_str() : "(none)"); },
            [](Widget *view, const Props &p) {
                gtk_label_set_text(GTK_LABEL(view), p ? p->c_str() : "(none)");
            });
    }
    static std::string text_of(Widget *w) { return gtk_label_get_text(GTK_LABEL(w)); }
};

TEST_F(HostedViews, ProviderNamesReplaceDots) {
    EXPECT_EQ(hosted_views::provider_name("demo.card"), "ZoxView_demo_card");
    EXPECT_EQ(hosted_views::provider_name("plain"), "ZoxView_plain");
}

TEST_F(HostedViews, TwoCallsWithOneKeyGiveOneWidgetTakenFromItsParent) {
    Widget *first = zox_swiftui_make("demo.card", "one", "the-key");
    Widget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_append(GTK_BOX(box), first);
    show_window(box);
    // The key alone decides: even a name with no provider gets the first widget back, taken out of
    // its box so it can be placed anew, with the new props applied.
    Widget *second = zox_swiftui_make("another.name", "two", "the-key");
    EXPECT_EQ(second, first);
    EXPECT_EQ(parent_of(second), nullptr);
    EXPECT_EQ(text_of(second), "two");
    // Without a key nothing is shared, so equal calls give separate widgets.
    Widget *a = zox_swiftui_make("demo.card", nullptr, nullptr);
    Widget *b = zox_swiftui_make("demo.card", nullptr, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(text_of(a), "(none)");
    zox_swiftui_update(a, "three");
    EXPECT_EQ(text_of(a), "three");
    zox_swiftui_update(a, nullptr);
    EXPECT_EQ(text_of(a), "(none)");
    // No container took these two, so sinking the floating reference and dropping it releases
    // them.
    g_object_ref_sink(a);
    g_object_unref(a);
    g_object_ref_sink(b);
    g_object_unref(b);
}

TEST_F(HostedViews, AnUnknownNameGivesTheRedPlaceholderAfterOneLogLine) {
    zox_process::testing::LogCapture log;
    Widget *view = zox_swiftui_make("no.such", "x", nullptr);
    EXPECT_EQ(type_name(view), "GtkLabel");
    EXPECT_EQ(text_of(view), "\u27E8no.such?\u27E9");
    EXPECT_EQ(gtk_widget_get_margin_start(view), 4);
    EXPECT_EQ(gtk_widget_get_margin_bottom(view), 4);
    EXPECT_NE(own_css(view).find("red"), std::string::npos);
    // The log line gives the class name with the dot replaced as well as the name as it was asked
    // for.
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0],
              "zox-piece-swiftui: no @objc(ZoxView_no_such) provider class for swiftui(\"no.such\")");
    zox_swiftui_update(view, "ignored"); // no provider: nothing happens
    EXPECT_EQ(text_of(view), "\u27E8no.such?\u27E9");
    show_window(view);
}

TEST_F(HostedViews, ANullNameIsTheMissingProviderQuestionMark) {
    zox_process::testing::LogCapture log;
    Widget *view = zox_swiftui_make(nullptr, nullptr, nullptr);
    // A null name is treated as "?", and the placeholder adds its own question mark after it.
    EXPECT_EQ(text_of(view), "\u27E8??\u27E9");
    ASSERT_EQ(log.messages().size(), 1u);
    EXPECT_EQ(log.messages()[0], "zox-piece-swiftui: no @objc(ZoxView_?) provider class for swiftui(\"?\")");
    show_window(view);
}

TEST_F(HostedViews, InvalidUtf8BecomesReplacementCharacters) {
    // The literal is split because the hex escape would otherwise take the `b` as another digit.
    // The byte 0xff cannot occur in UTF-8, and it alone is replaced.
    Widget *view = zox_swiftui_make("demo.card",
                                    "a\xff"
                                    "b",
                                    nullptr);
    EXPECT_EQ(text_of(view), "a\uFFFDb");
    show_window(view);
}

} // namespace
} // namespace platform::appkit::testing
