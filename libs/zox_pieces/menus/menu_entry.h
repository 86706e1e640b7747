#pragma once
// Menus described as entries (titles, shortcuts, actions, submenus, standard
// roles) and lowered to the toolkit-neutral menu model, whose items carry
// numeric action ids instead of closures.
#include "zox_pieces/sources/reactive.h"
#include "zox_pieces/sources/text_source.h"

#include "zox_core/menu/menu_bar.h"
#include "zox_core/menu/menu_group.h"

#include "zox_spec/toolbar/menu_item.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace zox_pieces {

using MenuAction = zox_core::menu::ActionHandler;

// The fifteen standard commands; the code is the role the lowered item carries.
using MenuRole = zox_core::menu::ItemRole;

// The framework catalog key of the role's default title.
std::string_view role_title_key(MenuRole role);
// The action id the role takes when its entry has none; 0 for roles the toolkit performs.
std::uint64_t role_action_id(MenuRole role);
std::optional<zox_spec::Shortcut> role_shortcut(MenuRole role);

class MenuEntry;
namespace detail {
// `used`: the shortcuts of the whole list, which a role's default must not repeat.
zox_spec::MenuItem lower_entry(const MenuEntry &entry,
                               const std::function<std::uint64_t(MenuAction)> &registrar,
                               std::vector<zox_spec::Shortcut> &used);
void collect_shortcuts(const std::vector<MenuEntry> &entries, std::vector<zox_spec::Shortcut> &out);
} // namespace detail

class MenuEntry {
public:
    // An entry titled with the label, enabled, and nothing else.
    static MenuEntry make(TextSource label);
    // Titled by the role's catalog text unless a label is given later.
    static MenuEntry role(MenuRole role);
    static MenuEntry separator();
    static MenuEntry submenu(TextSource label, std::vector<MenuEntry> children);

    MenuEntry action(std::function<void()> action) &&;
    MenuEntry action(MenuAction action) &&;
    MenuEntry shortcut(zox_spec::Shortcut shortcut) &&;
    MenuEntry id(std::string_view id) &&;
    MenuEntry icon(zox_spec::Symbol symbol) &&;
    MenuEntry icon(zox_spec::Icon icon) &&;
    MenuEntry label(TextSource label) &&;
    MenuEntry enabled(Reactive<bool> enabled) &&;
    MenuEntry checked(Reactive<bool> checked) &&;
    MenuEntry bar_role(zox_spec::MenuBarRole role) &&;

    bool is_separator() const { return separator_; }
    bool is_submenu() const { return children_.has_value(); }
    bool has_action() const { return static_cast<bool>(action_); }

private:
    friend zox_spec::MenuItem detail::lower_entry(const MenuEntry &,
                                                  const std::function<std::uint64_t(MenuAction)> &,
                                                  std::vector<zox_spec::Shortcut> &);
    friend void detail::collect_shortcuts(const std::vector<MenuEntry> &, std::vector<zox_spec::Shortcut> &);

    std::optional<Reactive<bool>> checked_;
    std::optional<std::string> id_;
    TextSource label_;
    std::optional<zox_spec::Shortcut> shortcut_;
    std::optional<std::vector<MenuEntry>> children_;
    std::optional<zox_spec::Icon> icon_;
    Reactive<bool> enabled_ = Reactive<bool>(true);
    MenuAction action_;
    bool separator_ = false;
    std::optional<zox_spec::MenuBarRole> bar_role_;
    std::optional<MenuRole> role_;
};

inline MenuEntry sub_menu(TextSource label, std::vector<MenuEntry> children) {
    return MenuEntry::submenu(std::move(label), std::move(children));
}

// Where a menu's entries come from: a fixed list or a callable giving the current list.
class MenuSource {
public:
    using Fn = std::shared_ptr<const std::function<std::vector<MenuEntry>()>>;

    MenuSource() = default;
    MenuSource(std::vector<MenuEntry> entries) : value_(std::move(entries)) {}        // NOLINT
    MenuSource(MenuEntry entry) : value_(std::vector<MenuEntry>{std::move(entry)}) {} // NOLINT
    template <class F>
    requires(std::invocable<F &> &&std::convertible_to<std::invoke_result_t<F &>, std::vector<MenuEntry>> &&
             !std::same_as<std::remove_cvref_t<F>, MenuSource> &&
             !std::same_as<std::remove_cvref_t<F>, MenuEntry>) MenuSource(F f) // NOLINT
        : value_(std::make_shared<const std::function<std::vector<MenuEntry>()>>(std::move(f))) {}

    bool is_fixed() const { return value_.index() == 0; }
    // A copy of the fixed list, or the callable's list (read in the caller's tracking context).
    std::vector<MenuEntry> entries() const;

private:
    std::variant<std::vector<MenuEntry>, Fn> value_;
};

using MenuRegistrar = std::function<std::uint64_t(MenuAction)>;

// One item per entry, in order. Actions go to the core's table: for good,
// until the current scope ends, or through the caller's registrar.
std::vector<zox_spec::MenuItem> lower_menu(const std::vector<MenuEntry> &entries);
std::vector<zox_spec::MenuItem> lower_menu_scoped(const std::vector<MenuEntry> &entries);
std::vector<zox_spec::MenuItem> lower_menu_with(const std::vector<MenuEntry> &entries,
                                                MenuRegistrar registrar);

using MenuInstaller = std::function<void(std::vector<zox_spec::MenuItem>)>;
using MenuScopeSlot = std::optional<zox_reactive::Scope>;

// Ends the slot's previous installation and keeps the installer up to date with
// the menu from a scope of its own under the root: re-lowered when what it reads
// or the locale changes, installed only when the lowered list differs.
zox_reactive::Effect install_menu(MenuScopeSlot &slot, MenuSource source, MenuInstaller installer);

// The thread's slot of the installed application menu.
MenuScopeSlot &app_menu_scope();
// Installs the application menu; a second call replaces the first.
zox_reactive::Effect app_menu(MenuSource content);

} // namespace zox_pieces
