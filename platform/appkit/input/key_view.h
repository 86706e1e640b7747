#pragma once
// A view that takes keys and typed text: a key controller for its presses and
// an input method of its own, which sees a key only when the view hands it one.
#include "platform/appkit/input/records.h"
#include "platform/appkit/widget.h"

#include <functional>
#include <string>
#include <string_view>

namespace platform::appkit {

struct KeyViewHandlers {
    // True consumes the press; false lets GTK go on (to the window's shortcuts).
    std::function<bool(const KeyRecord &)> key_down;
    std::function<void(std::string_view)> commit;
    // The input method's uncommitted text; empty when it ends.
    std::function<void(std::string)> preedit;
    std::function<void(bool)> focus;
    // Whether a click may give the view focus now.
    std::function<bool()> accepts_focus;
};

void attach_key_view(Widget *view, KeyViewHandlers handlers);
bool is_key_view(Widget *view);
// Inside key_down only: hands the press being delivered to the view's input method.
bool input_method_filter(Widget *view);
// Inside key_down only: runs the first shortcut of a bubbling shortcut
// controller above the view whose trigger matches the press being delivered
// and whose action runs (a disabled one does not); false when none did.
bool run_shortcut_above(Widget *view);
// Drops the input method's composition.
void input_method_reset(Widget *view);
// Where the input method shows its candidates: the view's box.
void input_method_follow(Widget *view);

} // namespace platform::appkit
