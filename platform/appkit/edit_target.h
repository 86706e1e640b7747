#pragma once
// The standard edit commands (cut, copy, paste, select all) on the widget the
// user works in: GTK's text widgets through their own clipboard actions, and
// a widget that registers a target of its own (the web view).
#include "platform/appkit/widget.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace platform::appkit {

enum class EditCommand : std::uint8_t { Cut, Copy, Paste, SelectAll };

struct EditTarget {
    // Answers at once, from the widget's last known state.
    std::function<bool(EditCommand)> can;
    std::function<void(EditCommand)> run;
};

// The widget takes the commands while the focus is on it or inside it.
void edit_target_set(Widget *widget, EditTarget target);
// The widget's answers may have changed (its selection moved).
void edit_target_changed(Widget *widget);

// None while no editing widget is worked in.
std::optional<bool> focus_can_edit(Widget *window, EditCommand command);
// False when no editing widget took the command.
bool focus_edit(Widget *window, EditCommand command);
// `changed` runs when the window's focus moves and when the answers of the
// editing widget worked in may have changed; replaces an earlier watch.
void edit_watch(Widget *window, std::function<void()> changed);

} // namespace platform::appkit
