#pragma once
// What assistive technologies read of a widget: its role, description,
// value text and states, through GTK's accessible interface.
#include "platform/appkit/widget.h"

#include <optional>
#include <string_view>
#include <vector>

namespace platform::appkit {

enum class AccessibleRole {
    Other,
    Button,
    Checkbox,
    Slider,
    TextBox,
    Heading,
    Img,
    Meter,
    Group,
    Tree,
    TreeItem,
    Tab,
    TabList,
    Label
};

// GTK fixes a widget's role once its accessibility context is live, so the
// role is only changed on a widget not realised yet; false when it was not.
bool set_accessible_role(Widget *w, AccessibleRole role);
AccessibleRole accessible_role(Widget *w);
void set_heading_level(Widget *w, int level);
// None resets the property, so GTK's own (a button's title) applies again.
void reset_accessible_label(Widget *w);
void set_accessible_description(Widget *w, std::optional<std::string_view> text);
void set_accessible_value_text(Widget *w, std::optional<std::string_view> text);
void set_accessible_expanded(Widget *w, bool expanded);
void set_accessible_selected(Widget *w, bool selected);
// The widget's children in drawing order, our clip wrappers looked through.
std::vector<Widget *> children_of(Widget *w);

// In a window and shown, itself and every ancestor.
bool visible_in_window(Widget *w);

// Hidden hides the widget and its subtree from assistive technologies.
void set_accessible_hidden(Widget *w, bool hidden);

} // namespace platform::appkit
