/*
 * Translates between the AccessibleRole enum and GTK's roles, and writes a widget's accessible
 * properties and states. The two role mappings are not inverses: several GTK roles read back as
 * one of ours, and set_accessible_role relies on that when it decides whether there is anything to
 * change. Two helpers at the end answer questions about the widget tree itself: its children and
 * whether it is shown.
 */
#include "platform/appkit/accessible.h"

#include <gtk/gtk.h>

#include <string>

namespace platform::appkit {
namespace {

// The switch has no default label, so a compiler can warn when a new enumerator lacks a case.
// Other leaves the switch and becomes GENERIC, which accessible_role reads back as Other.
GtkAccessibleRole gtk_role(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::Button:
        return GTK_ACCESSIBLE_ROLE_BUTTON;
    case AccessibleRole::Checkbox:
        return GTK_ACCESSIBLE_ROLE_CHECKBOX;
    case AccessibleRole::Slider:
        return GTK_ACCESSIBLE_ROLE_SLIDER;
    case AccessibleRole::TextBox:
        return GTK_ACCESSIBLE_ROLE_TEXT_BOX;
    case AccessibleRole::Heading:
        return GTK_ACCESSIBLE_ROLE_HEADING;
    case AccessibleRole::Img:
        return GTK_ACCESSIBLE_ROLE_IMG;
    case AccessibleRole::Meter:
        return GTK_ACCESSIBLE_ROLE_METER;
    case AccessibleRole::Group:
        return GTK_ACCESSIBLE_ROLE_GROUP;
    case AccessibleRole::Tree:
        return GTK_ACCESSIBLE_ROLE_TREE;
    case AccessibleRole::TreeItem:
        return GTK_ACCESSIBLE_ROLE_TREE_ITEM;
    case AccessibleRole::Tab:
        return GTK_ACCESSIBLE_ROLE_TAB;
    case AccessibleRole::TabList:
        return GTK_ACCESSIBLE_ROLE_TAB_LIST;
    case AccessibleRole::Label:
        return GTK_ACCESSIBLE_ROLE_LABEL;
    case AccessibleRole::Other:
        break;
    }
    return GTK_ACCESSIBLE_ROLE_GENERIC;
}

} // namespace

bool set_accessible_role(Widget *w, AccessibleRole role) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    // Compared in our coarser roles: a widget whose GTK role is SWITCH already counts as Checkbox,
    // so asking for Checkbox succeeds and leaves it a SWITCH. This comes before the realized test,
    // so asking for the role it already has succeeds on a live widget too.
    if (accessible_role(w) == role)
        return true;
    if (gtk_widget_get_realized(w))
        return false;
    g_object_set(w, "accessible-role", gtk_role(role), nullptr);
    return true;
}

// Folds related GTK roles together, such as SPIN_BUTTON into Slider and PROGRESS_BAR into Meter. A
// role with no case here gives Other, so Other does not prove that the widget is GENERIC.
AccessibleRole accessible_role(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), AccessibleRole::Other);
    switch (gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(w))) {
    case GTK_ACCESSIBLE_ROLE_BUTTON:
        return AccessibleRole::Button;
    case GTK_ACCESSIBLE_ROLE_CHECKBOX:
    case GTK_ACCESSIBLE_ROLE_SWITCH:
        return AccessibleRole::Checkbox;
    case GTK_ACCESSIBLE_ROLE_SLIDER:
    case GTK_ACCESSIBLE_ROLE_SPIN_BUTTON:
        return AccessibleRole::Slider;
    case GTK_ACCESSIBLE_ROLE_TEXT_BOX:
    case GTK_ACCESSIBLE_ROLE_SEARCH_BOX:
        return AccessibleRole::TextBox;
    case GTK_ACCESSIBLE_ROLE_HEADING:
        return AccessibleRole::Heading;
    case GTK_ACCESSIBLE_ROLE_IMG:
        return AccessibleRole::Img;
    case GTK_ACCESSIBLE_ROLE_METER:
    case GTK_ACCESSIBLE_ROLE_PROGRESS_BAR:
        return AccessibleRole::Meter;
    case GTK_ACCESSIBLE_ROLE_GROUP:
        return AccessibleRole::Group;
    case GTK_ACCESSIBLE_ROLE_TREE:
    case GTK_ACCESSIBLE_ROLE_TREE_GRID:
        return AccessibleRole::Tree;
    case GTK_ACCESSIBLE_ROLE_TREE_ITEM:
        return AccessibleRole::TreeItem;
    case GTK_ACCESSIBLE_ROLE_TAB:
        return AccessibleRole::Tab;
    case GTK_ACCESSIBLE_ROLE_TAB_LIST:
        return AccessibleRole::TabList;
    case GTK_ACCESSIBLE_ROLE_LABEL:
        return AccessibleRole::Label;
    default:
        return AccessibleRole::Other;
    }
}

void set_heading_level(Widget *w, int level) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    // The property list is variadic and ends at -1; without it GTK would read on past the
    // arguments.
    gtk_accessible_update_property(GTK_ACCESSIBLE(w), GTK_ACCESSIBLE_PROPERTY_LEVEL, level, -1);
}

void reset_accessible_label(Widget *w) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    gtk_accessible_reset_property(GTK_ACCESSIBLE(w), GTK_ACCESSIBLE_PROPERTY_LABEL);
    // The label kept on the object is cleared along with GTK's property, so the two do not
    // disagree after a reset.
    g_object_set_data(G_OBJECT(w), "zox-a11y-label", nullptr);
}

void set_accessible_description(Widget *w, std::optional<std::string_view> text) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    // No text and empty text differ: none removes the property, while "" sets it to an empty
    // string.
    if (!text) {
        gtk_accessible_reset_property(GTK_ACCESSIBLE(w), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION);
        return;
    }
    // A string_view need not end in a zero byte, so it is copied before being handed over as a C
    // string.
    std::string t(*text);
    gtk_accessible_update_property(GTK_ACCESSIBLE(w), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION, t.c_str(), -1);
}

void set_accessible_value_text(Widget *w, std::optional<std::string_view> text) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    if (!text) {
        gtk_accessible_reset_property(GTK_ACCESSIBLE(w), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT);
        return;
    }
    std::string t(*text);
    gtk_accessible_update_property(GTK_ACCESSIBLE(w), GTK_ACCESSIBLE_PROPERTY_VALUE_TEXT, t.c_str(), -1);
}

void set_accessible_expanded(Widget *w, bool expanded) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    // False is a value of its own, meaning collapsed; it does not take the state away from the
    // widget.
    gtk_accessible_update_state(GTK_ACCESSIBLE(w), GTK_ACCESSIBLE_STATE_EXPANDED, gboolean(expanded), -1);
}

void set_accessible_selected(Widget *w, bool selected) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    gtk_accessible_update_state(GTK_ACCESSIBLE(w), GTK_ACCESSIBLE_STATE_SELECTED, gboolean(selected), -1);
}

std::vector<Widget *> children_of(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), std::vector<Widget *>());
    std::vector<Widget *> out;
    for (GtkWidget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c)) {
        // The wrapper is recognised by its type name, and its first child takes its place in the
        // list. A wrapper with no child adds nothing, so the result can be shorter than the list
        // of GTK children.
        if (std::string_view(G_OBJECT_TYPE_NAME(c)) == "ZoxClip") {
            if (GtkWidget *inner = gtk_widget_get_first_child(c))
                out.push_back(inner);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool visible_in_window(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    GtkRoot *root = gtk_widget_get_root(w);
    // gtk_widget_is_visible checks the ancestors' visible flags as well. It does not ask whether
    // the widget is mapped, scrolled into view or covered.
    return root && GTK_IS_WINDOW(root) && gtk_widget_is_visible(w);
}

void set_accessible_hidden(Widget *w, bool hidden) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    gtk_accessible_update_state(GTK_ACCESSIBLE(w), GTK_ACCESSIBLE_STATE_HIDDEN, gboolean(hidden), -1);
}

} // namespace platform::appkit
