#pragma once
// The window toolbar in the header bar: a mirror of the delivered items, the
// visible order, and an ordered box of item widgets kept in line with it.
#include "platform/appkit/widget.h"

#include "zox_spec/toolbar/toolbar_edit.h"

#include <vector>

namespace zox_toolkit_appkit::toolbar {

// False when the view is in no window.
bool edit(platform::appkit::Widget *root, const std::vector<zox_spec::ToolbarOp> &ops);
// False when the window shows no toolbar or no item took the patch.
bool update(platform::appkit::Widget *root, const zox_spec::ToolbarPatch &patch);
// A cover shown inside the window hides its items until the last one goes.
void cover_presented(platform::appkit::Widget *cover, platform::appkit::Widget *window);
void cover_dismissed(platform::appkit::Widget *cover);
// False for 120 ms after each toolbar edit.
bool chrome_settled();
// The box of the window's items (null without a toolbar).
platform::appkit::Widget *bar_of(platform::appkit::Widget *window);
// The window's live item widget for an identifier.
platform::appkit::Widget *item_widget(platform::appkit::Widget *window, std::string_view identifier);

} // namespace zox_toolkit_appkit::toolbar
