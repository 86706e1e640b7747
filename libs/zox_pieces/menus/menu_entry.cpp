/*
 * Describes menu entries and lowers them to the plain items that the menus show. Lowering takes
 * two passes: the first gathers the shortcuts set explicitly anywhere in the tree, the second
 * resolves labels, flags and actions and gives roles their default key if it is still free. The
 * registrar passed in turns callbacks into action ids, which is the sole difference between the
 * scoped and the unscoped form. The app menu runs the lowering inside a binding, so a change in
 * what it reads produces and installs a new list.
 */
#include "zox_pieces/menus/menu_entry.h"

#include "zox_core/app/app.h"
#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu.h"
#include "zox_core/windows/windows.h"

#include "zox_localization/locale/state.h"

#include "zox_spec/event/app_state.h"

#include "zox_reactive/untrack.h"

#include <algorithm>
#include <array>

namespace zox_pieces {

using zox_spec::MenuItem;
using zox_spec::Shortcut;

namespace {

struct RoleRow {
    std::string_view key;
    const char *shortcut; // nullptr: none
};

// Indexed by the numeric value of MenuRole, so the rows must keep the order of that enum, and a
// new role needs a row at its own position.
constexpr std::array<RoleRow, 15> kRoles{{
    {"zox_cut", "x"},
    {"zox_copy", "c"},
    {"zox_paste", "v"},
    {"zox_select_all", "a"},
    {"zox_undo", "z"},
    {"zox_redo", "z"},
    {"zox_delete", nullptr},
    {"zox_about", nullptr},
    {"zox_quit", nullptr},
    {"zox_preferences", ","},
    {"zox_minimize", nullptr},
    {"zox_close", nullptr},
    {"zox_fullscreen", nullptr},
    {"zox_new_window", "n"},
    {"zox_check_for_updates", nullptr},
}};

const RoleRow &row_of(MenuRole role) {
    return kRoles[static_cast<std::size_t>(role)];
}

} // namespace

std::string_view role_title_key(MenuRole role) {
    return row_of(role).key;
}

std::uint64_t role_action_id(MenuRole role) {
    using zox_spec::EditOp;
    switch (role) {
    case MenuRole::Cut:
        return zox_core::app::edit_action_id(EditOp::Cut);
    case MenuRole::Copy:
        return zox_core::app::edit_action_id(EditOp::Copy);
    case MenuRole::Paste:
        return zox_core::app::edit_action_id(EditOp::Paste);
    case MenuRole::SelectAll:
        return zox_core::app::edit_action_id(EditOp::SelectAll);
    case MenuRole::Undo:
        return zox_core::app::undo_action_id(false);
    case MenuRole::Redo:
        return zox_core::app::undo_action_id(true);
    case MenuRole::About:
        return zox_core::windows::about_action_id();
    case MenuRole::Preferences:
        return zox_core::windows::preferences_action_id();
    case MenuRole::NewWindow:
        return zox_core::windows::new_window_action_id();
    case MenuRole::CheckForUpdates:
        return zox_core::windows::check_for_updates_action_id();
    // These roles have no action id here; lower_entry still puts the role's number into the item.
    default:
        return 0;
    }
}

std::optional<Shortcut> role_shortcut(MenuRole role) {
    const RoleRow &row = row_of(role);
    if (!row.shortcut)
        return std::nullopt;
    Shortcut s = Shortcut::primary_(std::string_view(row.shortcut));
    // Undo and redo share the key "z"; shift is what tells them apart.
    s.shift = role == MenuRole::Redo;
    return s;
}

MenuEntry MenuEntry::make(TextSource label) {
    MenuEntry e;
    e.label_ = std::move(label);
    return e;
}

MenuEntry MenuEntry::role(MenuRole role) {
    MenuEntry e;
    e.role_ = role;
    return e;
}

MenuEntry MenuEntry::separator() {
    MenuEntry e;
    e.separator_ = true;
    return e;
}

MenuEntry MenuEntry::submenu(TextSource label, std::vector<MenuEntry> children) {
    MenuEntry e;
    e.label_ = std::move(label);
    e.children_ = std::move(children);
    return e;
}

MenuEntry MenuEntry::action(std::function<void()> action) && {
    // An empty function becomes null, so lower_entry sees an entry without an action and a role
    // can supply one instead of an empty callback being registered.
    action_ = action ? std::make_shared<const std::function<void()>>(std::move(action)) : nullptr;
    return std::move(*this);
}
MenuEntry MenuEntry::action(MenuAction action) && {
    action_ = std::move(action);
    return std::move(*this);
}
MenuEntry MenuEntry::shortcut(Shortcut shortcut) && {
    shortcut_ = std::move(shortcut);
    return std::move(*this);
}
MenuEntry MenuEntry::id(std::string_view id) && {
    id_ = std::string(id);
    return std::move(*this);
}
MenuEntry MenuEntry::icon(zox_spec::Symbol symbol) && {
    icon_ = zox_spec::Icon(symbol);
    return std::move(*this);
}
MenuEntry MenuEntry::icon(zox_spec::Icon icon) && {
    icon_ = std::move(icon);
    return std::move(*this);
}
MenuEntry MenuEntry::label(TextSource label) && {
    label_ = std::move(label);
    return std::move(*this);
}
MenuEntry MenuEntry::enabled(Reactive<bool> enabled) && {
    enabled_ = std::move(enabled);
    return std::move(*this);
}
MenuEntry MenuEntry::checked(Reactive<bool> checked) && {
    checked_ = std::move(checked);
    return std::move(*this);
}
MenuEntry MenuEntry::bar_role(zox_spec::MenuBarRole role) && {
    bar_role_ = role;
    return std::move(*this);
}

std::vector<MenuEntry> MenuSource::entries() const {
    // A fixed list is copied out, while a function is called anew on each request and can return
    // different entries every time. A null function gives an empty menu.
    if (const auto *fixed = std::get_if<0>(&value_))
        return *fixed;
    const Fn &f = std::get<1>(value_);
    return f ? (*f)() : std::vector<MenuEntry>{};
}

namespace {

// A letter key matches in either case, as a key press does.
bool same_keys(const Shortcut &a, const Shortcut &b) {
    // Folds ASCII letters only, so "S" equals "s" while other text has to match exactly. Shift is
    // compared as its own flag and is not derived from the case.
    auto folded = [](std::string text) {
        for (char &c : text)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return text;
    };
    return a.primary == b.primary && a.shift == b.shift && a.alt == b.alt && a.control == b.control &&
           folded(a.key.text) == folded(b.key.text);
}

bool taken(const std::vector<Shortcut> &used, const Shortcut &s) {
    return std::any_of(used.begin(), used.end(), [&](const Shortcut &u) { return same_keys(u, s); });
}

} // namespace

namespace detail {

// Runs over the whole tree before anything is lowered, so an explicit shortcut deep in a later
// submenu still takes precedence over the default of an earlier role.
void collect_shortcuts(const std::vector<MenuEntry> &entries, std::vector<Shortcut> &out) {
    for (const MenuEntry &entry : entries) {
        if (entry.shortcut_)
            out.push_back(*entry.shortcut_);
        if (entry.children_)
            collect_shortcuts(*entry.children_, out);
    }
}

// The list of used shortcuts is shared through the recursion and grows with each default handed
// out, which makes the result depend on the order of entries: of two copy roles without own
// shortcuts, the first gets the key and the second none.
MenuItem lower_entry(const MenuEntry &entry, const MenuRegistrar &registrar, std::vector<Shortcut> &used) {
    if (entry.separator_)
        return MenuItem::separator();
    if (entry.children_) {
        std::vector<MenuItem> children;
        children.reserve(entry.children_->size());
        for (const MenuEntry &child : *entry.children_)
            children.push_back(lower_entry(child, registrar, used));
        // A submenu passes on just its label, children and bar role; an action, shortcut, id, icon
        // or flag set on the entry has no effect on the item.
        return MenuItem::submenu(entry.label_.resolve(), std::move(children), entry.bar_role_);
    }
    MenuItem item;
    item.action = entry.action_ ? registrar(entry.action_) : 0;
    item.enabled = entry.enabled_.get();
    item.shortcut = entry.shortcut_;
    // The entry's own action comes first. Since the default shortcut is chosen in here too, a role
    // whose action was replaced gets no standard key and needs an explicit one.
    if (item.action == 0 && entry.role_) {
        MenuRole role = *entry.role_;
        item.action = role_action_id(role);
        // A default another item already uses would leave one of the two without a key.
        if (!item.shortcut)
            if (std::optional<Shortcut> standard = role_shortcut(role); standard && !taken(used, *standard)) {
                item.shortcut = standard;
                used.push_back(*standard);
            }
        // Without an id there is nothing to run for these two roles, so the item is disabled
        // whatever the entry's own flag says.
        if ((role == MenuRole::NewWindow || role == MenuRole::CheckForUpdates) && item.action == 0)
            item.enabled = false;
    }
    item.title = entry.label_.resolve();
    // Covers a role with no label and also one whose label currently resolves to an empty text.
    if (item.title.empty() && entry.role_)
        item.title = zox_localization::t(role_title_key(*entry.role_));
    if (entry.checked_)
        item.checked = entry.checked_->get();
    item.id = entry.id_;
    item.icon = entry.icon_;
    if (entry.role_)
        item.role = static_cast<std::uint8_t>(*entry.role_);
    return item;
}

} // namespace detail

std::vector<MenuItem> lower_menu_with(const std::vector<MenuEntry> &entries, MenuRegistrar registrar) {
    std::vector<Shortcut> used;
    // Must come before the loop below, which checks role defaults against this list.
    detail::collect_shortcuts(entries, used);
    std::vector<MenuItem> items;
    items.reserve(entries.size());
    for (const MenuEntry &entry : entries)
        items.push_back(detail::lower_entry(entry, registrar, used));
    return items;
}

std::vector<MenuItem> lower_menu(const std::vector<MenuEntry> &entries) {
    return lower_menu_with(
        entries, [](MenuAction action) { return zox_core::menu::register_menu_action(std::move(action)); });
}

std::vector<MenuItem> lower_menu_scoped(const std::vector<MenuEntry> &entries) {
    // MenuButton calls this inside the scope it creates for an opening, so the registrations
    // belong to that scope.
    return lower_menu_with(entries, [](MenuAction action) {
        return zox_core::menu::register_scoped_menu_action(std::move(action));
    });
}

zox_reactive::Effect install_menu(MenuScopeSlot &slot, MenuSource source, MenuInstaller installer) {
    if (slot) {
        // The old scope ends before the new binding starts, so two bindings never compete for the
        // same installer target. The slot is emptied first, so it doesn't refer to a scope being
        // disposed.
        zox_reactive::Scope previous = *slot;
        slot.reset();
        previous.dispose();
    }
    // A child of the root and not of the current scope: the menu stays installed after the
    // caller's scope ends, until the next install on this slot.
    zox_reactive::Scope scope = zox_reactive::Scope::create_child(zox_reactive::Scope::root());
    slot = scope;
    return scope.enter([&] {
        // Reading the locale makes it a dependency, so a change of language lowers the menu again
        // and the role titles are translated anew. Signals read by the source, the labels and the
        // flags are tracked in the same way.
        return zox_reactive::bind(
            [source = std::move(source)] {
                (void)zox_localization::locale().get();
                return lower_menu(source.entries());
            },
            [installer = std::move(installer)](const std::vector<MenuItem> &items) { installer(items); });
    });
}

MenuScopeSlot &app_menu_scope() {
    // One slot per thread: a later app_menu call replaces the earlier binding only when both run
    // on the same thread.
    thread_local MenuScopeSlot slot;
    return slot;
}

zox_reactive::Effect app_menu(MenuSource content) {
    return install_menu(app_menu_scope(), std::move(content),
                        [](std::vector<MenuItem> items) { zox_core::menu::set_app_menu(std::move(items)); });
}

} // namespace zox_pieces
