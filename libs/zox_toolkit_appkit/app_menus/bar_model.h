#pragma once
// The application's menu model turned into a menu bar for GTK: the
// application menu first (its About, Check for Updates, Settings and Quit
// lifted out of the model), then the standard bar, each item naming an
// action of the bar's own group. Pure: no GTK.
#include "platform/appkit/menubar.h"

#include "zox_spec/keys/shortcut.h"
#include "zox_spec/toolbar/menu_item.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_toolkit_appkit::app_menus {

// What an item does when chosen.
enum class Command : std::uint8_t {
    Fire, // a menu action to the core
    Cut,
    Copy,
    Paste,
    SelectAll,
    Undo,
    Redo,
    Delete,
    About,
    Quit,
    Minimize,
    Zoom, // maximizes, or restores a maximized window
    BringAllToFront,
    Close,
    FullScreen,
    Inert, // kept in the model, does nothing (Services, Hide, Show All)
};

struct BarCommand {
    std::string name;
    Command command = Command::Fire;
    std::uint64_t action = 0;
    bool enabled = true;
    std::optional<bool> checked;
};

struct BarModel {
    std::vector<platform::appkit::BarEntry> entries;
    std::vector<BarCommand> commands;
    // Entries of the application menu that stay in the model but are not shown.
    std::vector<std::string> hidden;
};

struct BarInputs {
    std::string app_name = "Zox";
    std::string locale = "en";
    std::uint64_t about = 0, updates = 0, preferences = 0, new_window = 0;
    std::string undo_title = "Undo"; // composed with the action names
    std::string redo_title = "Redo";
    std::string undo_name, redo_name;
    // The image of an item's icon (none: items show no icons).
    std::function<std::optional<platform::appkit::IconImage>(const zox_spec::Icon &, std::string_view)>
        icon_image;
};

// "<Control><Shift>z" from a shortcut: Command is Control, Control is Super,
// Option is Alt; empty when the key has no accelerator name.
std::string accel_text(const zox_spec::Shortcut &shortcut);
// The GTK key name of a shortcut key ("a", "Tab", "Return"); empty for none.
std::string key_name(std::string_view key);
// The item's title when a role stands behind it.
std::string role_title(std::uint8_t role);
// The undo or redo title: the word, then the action name when there is one.
std::string undo_title(std::string_view word, std::string_view name);

// The bar of the application's menu model: the application menu with the
// model's About, Check for Updates, Settings and Quit; the model's menus in
// the standard order; the standard Window menu unless the model has a
// Minimize item; its Help menu last.
BarModel build_bar(std::vector<zox_spec::MenuItem> model, const BarInputs &inputs);
// The bar before the application gives a model: the application menu, File
// (New Window, Close) when a New Window command is registered, Edit, Window.
BarModel build_default_bar(const BarInputs &inputs);

} // namespace zox_toolkit_appkit::app_menus
