/*
 * Builds the three menus around one shared web channel. item() uses its key twice, as the catalog
 * key of the entry's title and as the command sent to the page, so renaming a key changes both.
 * Choosing an entry starts a task that sends the command, and the menu does not wait for it.
 */
#include "zoxapp/menus/menus.h"

#include "zox_core/present/task.h"

#include "zox_localization_ui/text/localized_text.h"

#include <memory>
#include <string>

namespace zoxapp {

namespace {

using zox_pieces::MenuEntry;
using zox_pieces::MenuRole;
using zox_spec::Shortcut;
using zox_spec::ShortcutKey;

// The shift flag separates pairs on one key: primary('s') is save and primary('s', true) is
// save_as.
Shortcut primary(char32_t key, bool shift = false) {
    Shortcut s{ShortcutKey::from(key), true};
    s.shift = shift;
    return s;
}

// Both parameters are taken by value because the coroutine may be suspended after the action that
// started it has returned.
zox_async::Async<void> send_command(zox_piece_webview::WebChannel channel, std::string key) {
    // A failed or timed-out command is dropped: the page decides what a command does.
    (void)co_await channel.send("command", nlohmann::json(std::move(key)));
}

// The channel is held by the action and, while it runs, by the task it starts.
MenuEntry item(const std::shared_ptr<const zox_piece_webview::WebChannel> &channel, const char *key,
               Shortcut shortcut) {
    // An owned string, so the action does not depend on the caller's pointer when it runs later.
    std::string command = key;
    return MenuEntry::make(zox_localization_ui::tr(key)).shortcut(shortcut).action([channel, command] {
        zox_core::present::task(send_command(*channel, command));
    });
}

} // namespace

std::vector<MenuEntry> menus(zox_piece_webview::WebChannel channel) {
    // One channel object serves all the entries; each action's capture adds a reference, so it
    // lives as long as any of them.
    auto shared = std::make_shared<const zox_piece_webview::WebChannel>(std::move(channel));
    auto tr = [](const char *key) { return zox_localization_ui::tr(key); };
    std::vector<MenuEntry> file = {
        item(shared, "new_doc", primary('n')),
        item(shared, "open", primary('o')),
        MenuEntry::separator(),
        item(shared, "save", primary('s')),
        item(shared, "save_as", primary('s', true)),
        MenuEntry::separator(),
        item(shared, "close", primary('w')),
        item(shared, "reopen", primary('t', true)),
        MenuEntry::role(MenuRole::Close),
    };
    std::vector<MenuEntry> edit = {
        item(shared, "undo", primary('z')),
        item(shared, "redo", primary('z', true)),
        MenuEntry::separator(),
        MenuEntry::role(MenuRole::Cut),
        MenuEntry::role(MenuRole::Copy),
        MenuEntry::role(MenuRole::Paste),
        MenuEntry::role(MenuRole::SelectAll),
        MenuEntry::separator(),
        item(shared, "find", primary('f')),
        item(shared, "go_to", primary('l')),
    };
    std::vector<MenuEntry> view = {
        item(shared, "sidebar", primary('b', true)),
        item(shared, "settings", primary(',')),
    };
    return {
        zox_pieces::sub_menu(tr("file_menu"), std::move(file)),
        zox_pieces::sub_menu(tr("edit_menu"), std::move(edit)),
        zox_pieces::sub_menu(tr("view_menu"), std::move(view)),
    };
}

} // namespace zoxapp
