#pragma once
// The application's menu bar in every window, its actions, and the edit and
// undo state that enables the editing items.
#include "platform/appkit/widget.h"

#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/toolkit/app_services.h"

#include <string>
#include <vector>

namespace zox_toolkit_appkit::app_menus {

void set_app_menu(const std::vector<zox_spec::MenuItem> &items);
void set_edit_state(const zox_spec::EditState &state);
void set_undo_state(const zox_spec::UndoState &state);
// Gives a new window the current bar (the default bar before any model).
void attach_to(platform::appkit::Widget *window);
// The application name the application menu is titled with.
void set_app_name(std::string name);
// Back to the default bar and no edit or undo state (between tests).
void reset();
// Rebuilt bars since start (benchmarks and tests read it).
std::size_t builds();

} // namespace zox_toolkit_appkit::app_menus
