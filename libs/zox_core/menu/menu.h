#pragma once
// The installed application and dock menus and the dispatch of a chosen
// entry to its handler.
#include "zox_spec/toolbar/menu_item.h"

#include <cstdint>
#include <vector>

namespace zox_core::menu {

// Runs the registered action inside a reactive batch; an unknown id is logged.
void dispatch_menu_action(std::uint64_t action);

bool has_app_menu();
bool app_menu_installed();
std::vector<zox_spec::MenuItem> app_menu_model();
// Installs the menu; one of the installed shape keeps the native menu and
// only moves the new handlers onto its ids.
void set_app_menu(std::vector<zox_spec::MenuItem> items);
// Completes an application menu with the standard Settings, About and Check
// for Updates entries whose window ids are issued: unset entries of those roles
// take the ids; Settings is otherwise appended to the first submenu (or the top
// level), About and Check for Updates to the Help menu (by bar role or by
// title) when there is one.
void compose_app_menu(std::vector<zox_spec::MenuItem> &items);
void reinstall_app_menu();
void set_dock_menu(std::vector<zox_spec::MenuItem> items);
// The launcher shortcuts, a separator, the application's dock items.
void install_dock_menu();

// The ten ids the application menu always keeps: the window registry's four
// and the undo, redo and four edit ids.
std::vector<std::uint64_t> builtin_action_ids();

// Forgets all action handlers and the installed application menu, then gives
// the core's own ids (edit, undo, launcher shortcuts) their handlers again.
void reset_menus();
// Gives the window registry's issued Settings, About, Check for Updates and New
// Window ids the handlers that open those windows or run those commands.
void rebind_window_actions();

} // namespace zox_core::menu
