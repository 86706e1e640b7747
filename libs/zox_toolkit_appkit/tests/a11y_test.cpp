/*
 * Sets accessibility properties through the toolkit and checks them from both sides: what GTK's
 * accessible object holds and what read_native or describe_tree reports. The two problem helpers
 * turn GTK's check into a string that is empty on a match, so a failed EXPECT_EQ prints GTK's own
 * explanation. The environment variable is set by a static initialiser, ahead of the test bodies
 * and the widgets they create.
 */
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/a11y/a11y.h"
#include "zox_toolkit_appkit/tables/view_tables.h"

#include "platform/appkit/controls.h"

#include "zox_spec/props/node_props.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace zox_toolkit_appkit::testing {
namespace {

// GTK reads this once, at the first widget: the test backend keeps every
// property and state for reading back, with no accessibility bus.
const bool kTestBackend = [] { return setenv("GTK_A11Y", "test", 1) == 0; }();

using zox_spec::A11yProps;
using zox_spec::NativeSnapshot;
using zox_spec::Role;
using zox_spec::RoleKind;
using A11yTest = AppKitTest;

GtkAccessible *acc(zox_spec::NativeView v) {
    return GTK_ACCESSIBLE(widget_of(v));
}

// Empty when GTK holds the property with that text.
std::string property_problem(zox_spec::NativeView v, GtkAccessibleProperty p, const char *text) {
    // GTK takes the expected value as a variadic argument and reads it by the property's type, so
    // p must be a property that holds a string.
    char *problem = gtk_test_accessible_check_property(acc(v), p, text);
    std::string out = problem ? problem : "";
    // The message is allocated by GTK and owned by the caller; g_free accepts the null returned
    // for a match.
    g_free(problem);
    return out;
}
// The same for states. The value is variadic here too, so s must be a state that takes a gboolean.
std::string state_problem(zox_spec::NativeView v, GtkAccessibleState s, gboolean on) {
    char *problem = gtk_test_accessible_check_state(acc(v), s, on);
    std::string out = problem ? problem : "";
    g_free(problem);
    return out;
}

zox_spec::ButtonProps titled(const char *title) {
    zox_spec::ButtonProps p;
    p.title = title;
    return p;
}

TEST_F(A11yTest, PropertiesAndStatesReachGtkAndReadBack) {
    // The GTK checks below count on the test backend, so the test stops here if the variable could
    // not be set.
    ASSERT_TRUE(kTestBackend);
    zox_spec::NativeView v = add("zox.button", titled("Save"));
    A11yProps props;
    props.label = "Save the file";
    props.hint = "Writes it to disk";
    props.value = "3 of 5";
    props.identifier = "save-button";
    props.expanded = true;
    // An explicit false, unlike a field left unset, has to arrive in GTK as a state of FALSE,
    // which is checked below.
    props.selected = false;
    toolkit().set_a11y(v, props);
    EXPECT_EQ(property_problem(v, GTK_ACCESSIBLE_PROPERTY_LABEL, "Save the file"), "");
    EXPECT_EQ(property_problem(v, GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, "Writes it to disk"), "");
    EXPECT_EQ(property_problem(v, GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, "3 of 5"), "");
    EXPECT_EQ(state_problem(v, GTK_ACCESSIBLE_STATE_EXPANDED, TRUE), "");
    EXPECT_EQ(state_problem(v, GTK_ACCESSIBLE_STATE_SELECTED, FALSE), "");
    NativeSnapshot s = toolkit().read_native(v);
    EXPECT_EQ(s.role, Role(RoleKind::Button));
    EXPECT_EQ(s.label, "Save the file");
    EXPECT_EQ(s.value, "3 of 5");
    EXPECT_EQ(s.identifier, "save-button");
    // The table remembers that this label came from the application and not from the button's
    // title.
    EXPECT_TRUE(tables().app_labeled.contains(key_of(v)));

    // Cleared, the button's own title is its name again.
    A11yProps cleared;
    // set_a11y takes the complete set of properties, so a label or hint left out here is removed.
    // Only the identifier is given again.
    cleared.identifier = "save-button";
    toolkit().set_a11y(v, cleared);
    EXPECT_FALSE(gtk_test_accessible_has_property(acc(v), GTK_ACCESSIBLE_PROPERTY_LABEL));
    EXPECT_FALSE(gtk_test_accessible_has_property(acc(v), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION));
    // With no label of its own the button reads back its title, "Save" instead of "Save the file".
    EXPECT_EQ(toolkit().read_native(v).label, "Save");
    EXPECT_FALSE(tables().app_labeled.contains(key_of(v)));
}

TEST_F(A11yTest, RolesMapToGtksAndALiveWidgetKeepsItsOwnWithoutComplaint) {
    struct Case {
        RoleKind kind;
        GtkAccessibleRole gtk;
    };
    const Case cases[] = {
        {RoleKind::Button, GTK_ACCESSIBLE_ROLE_BUTTON},   {RoleKind::Toggle, GTK_ACCESSIBLE_ROLE_CHECKBOX},
        {RoleKind::Slider, GTK_ACCESSIBLE_ROLE_SLIDER},   {RoleKind::TextInput, GTK_ACCESSIBLE_ROLE_TEXT_BOX},
        {RoleKind::Heading, GTK_ACCESSIBLE_ROLE_HEADING}, {RoleKind::Image, GTK_ACCESSIBLE_ROLE_IMG},
        {RoleKind::Meter, GTK_ACCESSIBLE_ROLE_METER},     {RoleKind::Group, GTK_ACCESSIBLE_ROLE_GROUP},
        {RoleKind::Tree, GTK_ACCESSIBLE_ROLE_TREE},       {RoleKind::TreeItem, GTK_ACCESSIBLE_ROLE_TREE_ITEM},
        {RoleKind::Tab, GTK_ACCESSIBLE_ROLE_TAB},         {RoleKind::TabList, GTK_ACCESSIBLE_ROLE_TAB_LIST},
    };
    for (const Case &c : cases) {
        // As the core does: the role comes with the new view, before it is shown.
        zox_spec::NativeView v =
            toolkit().realize("zox.container", std::any{}, zox_spec::NodeId{++next_node});
        A11yProps props;
        // A heading needs a level as well as its kind, so it is built through Role::heading; the
        // other kinds convert directly.
        props.role = c.kind == RoleKind::Heading ? Role::heading(2) : Role(c.kind);
        toolkit().set_a11y(v, props);
        // The kind's number is printed on failure, since the loop runs the same line for each
        // case.
        EXPECT_EQ(gtk_accessible_get_accessible_role(acc(v)), c.gtk) << int(c.kind);
        EXPECT_EQ(toolkit().read_native(v).role, props.role);
        // These views are never put into a parent, so each is released before the next is made.
        toolkit().release(v);
    }
    // Shown already: GTK's role stays, ours is what is read back.
    zox_spec::NativeView live = add("zox.container", std::any{});
    A11yProps heading;
    heading.role = Role::heading(1);
    toolkit().set_a11y(live, heading);
    // Checks only the role that read_native reports; the accessible's GTK role is deliberately not
    // compared for a shown view.
    EXPECT_EQ(toolkit().read_native(live).role, Role::heading(1));
}

TEST_F(A11yTest, AHiddenViewIsShownToAssistiveTechnologyAgain) {
    zox_spec::NativeView group = add("zox.container", std::any{});
    A11yProps hidden;
    hidden.hidden = true;
    toolkit().set_a11y(group, hidden);
    EXPECT_EQ(state_problem(group, GTK_ACCESSIBLE_STATE_HIDDEN, TRUE), "");
    // Default properties must write HIDDEN back as FALSE; leaving the state alone would keep the
    // TRUE set above.
    toolkit().set_a11y(group, A11yProps{});
    EXPECT_EQ(state_problem(group, GTK_ACCESSIBLE_STATE_HIDDEN, FALSE), "");
}

TEST_F(A11yTest, AnnouncementsAreKeptWithTheirPriority) {
    toolkit().announce("Saved", false);
    toolkit().announce("Disk full", true);
    auto said = a11y::announcements();
    // The list may already hold earlier announcements, so only the last two are compared. The
    // assertion also keeps size() - 2 from wrapping below zero.
    ASSERT_GE(said.size(), 2u);
    // The flag decides the priority: false is kept as 50, true as 90.
    EXPECT_EQ(said[said.size() - 2], (a11y::Announcement{"Saved", 50}));
    EXPECT_EQ(said.back(), (a11y::Announcement{"Disk full", 90}));
}

TEST_F(A11yTest, ReadingNativeStateShowsWhatTheUserSees) {
    zox_spec::TextFieldProps field;
    field.text = "hunter2";
    zox_spec::NativeView secret = add("zox.text_field", field);
    zox_spec::TextInputTraits traits;
    traits.secure = true;
    toolkit().set_input_traits(secret, traits);
    EXPECT_EQ(toolkit().read_native(secret).text, std::nullopt); // never the password in the clear
    traits.secure = false;
    toolkit().set_input_traits(secret, traits);
    // The text returns once secure is off, so it was withheld from the reading and not lost from
    // the field.
    EXPECT_EQ(toolkit().read_native(secret).text, "hunter2");

    zox_spec::NativeView icon = add("zox.button", titled("Copy"));
    pa::button_set_icon(widget_of(icon), std::string("edit-copy"), 16, 16, true);
    // The props carried the title "Copy", yet a button that shows an icon in its place reads back
    // no text.
    EXPECT_EQ(toolkit().read_native(icon).text, std::nullopt);

    zox_spec::ProgressProps spinning;
    spinning.indeterminate = true;
    // An indeterminate bar has no position to show, so the number is absent and not 0.
    EXPECT_EQ(toolkit().read_native(add("zox.progress", spinning)).number, std::nullopt);

    // A view inside a hidden container is not visible.
    zox_spec::NativeView box = add("zox.container", std::any{});
    zox_spec::NativeView inner =
        toolkit().realize("zox.label", zox_spec::LabelProps{}, zox_spec::NodeId{++next_node});
    toolkit().insert(box, inner, 0);
    toolkit().set_frame(inner, {0, 0, 10, 10}, std::nullopt);
    // Checked while the box is shown, so that the false below can come only from hiding it.
    EXPECT_EQ(toolkit().read_native(inner).visible, true);
    // Only the box is hidden; nothing is set on the inner view, so its answer has to take the
    // parent into account.
    pa::set_visible(widget_of(box), false);
    EXPECT_EQ(toolkit().read_native(inner).visible, false);
}

} // namespace
} // namespace zox_toolkit_appkit::testing

namespace zox_toolkit_appkit::testing {
namespace {

TEST_F(A11yTest, TheTreeDescriptionNamesEachViewButNoSecret) {
    zox_spec::NativeView box = add("zox.container", std::any{}, {10, 20, 300, 100});
    zox_spec::TextFieldProps field;
    field.text = "hunter2";
    zox_spec::NativeView secret = toolkit().realize("zox.text_field", field, zox_spec::NodeId{++next_node});
    toolkit().insert(box, secret, 0);
    toolkit().set_frame(secret, {5, 5, 100, 24}, std::nullopt);
    zox_spec::TextInputTraits traits;
    traits.secure = true;
    toolkit().set_input_traits(secret, traits);
    A11yProps named;
    named.label = "Password";
    toolkit().set_a11y(secret, named);

    // Described from the root, so the box and the field inside it both appear in the one string.
    std::string text = a11y::describe_tree(root);
    EXPECT_NE(text.find("ZoxFlipped zox.container (10, 20, 300, 100)"), std::string::npos) << text;
    // The four leading spaces are part of the match and pin the nesting. The frame is relative to
    // the parent: (5, 5) as set, not (15, 25) with the box's (10, 20) added.
    EXPECT_NE(text.find("    GtkEntry zox.text_field (5, 5, 100, 24)"), std::string::npos) << text;
    EXPECT_NE(text.find("label \"Password\""), std::string::npos) << text;
    // The label may name the field, but its content must appear nowhere in the whole description.
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
}

} // namespace
} // namespace zox_toolkit_appkit::testing
