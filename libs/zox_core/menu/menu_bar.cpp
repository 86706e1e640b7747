/*
 * Arranges the application's top-level menus into a platform's bar. Submenus tagged with a bar
 * role are set apart from the rest, then each slot of the style takes a tagged menu, an untagged
 * one with a matching title, or a stock menu. Taking a slot removes the menu from its list, so no
 * menu appears twice and what is left over can be appended. The leading and closing slots must
 * both be filled before the remaining entries are moved into the bar.
 */
#include "zox_core/menu/menu_bar.h"

#include "zox_core/windows/windows.h"

#include "zox_localization/locale/state.h"

#include "zox_process/text/trim.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <iterator>
#include <span>

namespace zox_core::menu {

using zox_spec::MenuBarRole;
using zox_spec::MenuItem;

MenuItem stock_item(ItemRole role, std::uint64_t action) {
    MenuItem item = MenuItem::item("", action);
    item.role = static_cast<std::uint8_t>(role);
    return item;
}

std::optional<std::string> role_title(MenuBarRole role) {
    switch (role) {
    case MenuBarRole::File:
        return zox_localization::t("zox_file");
    case MenuBarRole::Edit:
        return zox_localization::t("zox_edit");
    case MenuBarRole::View:
        return zox_localization::t("zox_view");
    // Without a title, take_slot can find this menu only by its tag.
    case MenuBarRole::Untitled:
        return std::nullopt;
    case MenuBarRole::Window:
        return zox_localization::t("zox_window");
    case MenuBarRole::Help:
        return zox_localization::t("zox_help");
    }
    return std::nullopt;
}

std::optional<MenuItem> stock(MenuBarStyle style, MenuBarRole role) {
    switch (role) {
    case MenuBarRole::Edit:
        // The items have action 0, so only their role says which command they stand for.
        return MenuItem::submenu(zox_localization::t("zox_edit"),
                                 {stock_item(ItemRole::Undo), stock_item(ItemRole::Redo),
                                  MenuItem::separator(), stock_item(ItemRole::Cut),
                                  stock_item(ItemRole::Copy), stock_item(ItemRole::Paste),
                                  stock_item(ItemRole::Delete), stock_item(ItemRole::SelectAll)});
    case MenuBarRole::View:
        return MenuItem::submenu(zox_localization::t("zox_view"), {stock_item(ItemRole::FullScreen)});
    case MenuBarRole::Help: {
        // The localized title matters beyond display: compose_app_menu can find this menu only by
        // it, as stock menus have no bar role.
        MenuItem help = MenuItem::submenu(zox_localization::t("zox_help"), {});
        if (style == MenuBarStyle::Mac)
            return help; // the system fills it
        // About is added even while its id is 0, and compose_app_menu can fill the id in later;
        // Check for Updates is left out until it has one.
        help.children.push_back(stock_item(ItemRole::About, windows::about_action()));
        if (std::uint64_t updates = windows::updates_action(); updates != 0)
            help.children.push_back(stock_item(ItemRole::CheckForUpdates, updates));
        return help;
    }
    case MenuBarRole::File:
    case MenuBarRole::Untitled:
    case MenuBarRole::Window:
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// Markers go before the trimming, since a leading "&" would shield the white space behind it: "&
// File " becomes " File ", then "File" and at last "file".
std::string folded_title(std::string_view title) {
    std::string bare;
    bare.reserve(title.size());
    for (char c : title)
        if (c != '&')
            bare.push_back(c);
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(zox_process::text::trim_white_space(bare));
    // The root locale keeps the result independent of the user's language; Turkish rules would
    // turn "I" into a dotless letter.
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::span<const MenuBarRole> closing_roles(MenuBarStyle style) {
    // Static arrays, because the returned span only refers to them and must stay valid after the
    // call.
    static constexpr MenuBarRole mac[] = {MenuBarRole::Window, MenuBarRole::Help};
    static constexpr MenuBarRole help[] = {MenuBarRole::Help};
    static constexpr MenuBarRole extended[] = {MenuBarRole::Untitled, MenuBarRole::Help};
    switch (style) {
    case MenuBarStyle::Mac:
        return mac;
    case MenuBarStyle::Extended:
        return extended;
    case MenuBarStyle::Standard:
    case MenuBarStyle::Minimal:
        return help;
    }
    return help;
}

} // namespace

bool menu_titles_match(std::string_view a, std::string_view b) {
    return folded_title(a) == folded_title(b);
}

std::optional<MenuItem> take_slot(MenuBarRole role, TaggedMenus &tagged, std::vector<MenuItem> &rest,
                                  MenuBarStyle style) {
    // Only the first menu with the role is taken; a second one stays in the tagged list and ends
    // up at the end of the bar.
    auto own =
        std::find_if(tagged.begin(), tagged.end(), [&](const auto &entry) { return entry.first == role; });
    if (own != tagged.end()) {
        MenuItem taken = std::move(own->second);
        tagged.erase(own);
        return taken;
    }
    if (std::optional<std::string> title = role_title(role)) {
        // Plain items are passed over even if their title matches, because a slot holds a submenu.
        auto titled = std::find_if(rest.begin(), rest.end(), [&](const MenuItem &m) {
            return m.kind == MenuItem::Kind::Submenu && menu_titles_match(m.title, *title);
        });
        if (titled != rest.end()) {
            MenuItem taken = std::move(*titled);
            rest.erase(titled);
            return taken;
        }
    }
    // No stock menu exists for File, Window and the untitled menu, so their slots stay out of the
    // bar when the application has none.
    return stock(style, role);
}

std::vector<MenuItem> standard_menu_bar_for(MenuBarStyle style, std::vector<MenuItem> menus) {
    TaggedMenus tagged;
    std::vector<MenuItem> rest;
    for (MenuItem &m : menus) {
        // A bar role counts only on a submenu; any other entry keeps its place among the rest.
        if (m.kind == MenuItem::Kind::Submenu && m.bar_role)
            tagged.emplace_back(*m.bar_role, std::move(m));
        else
            rest.push_back(std::move(m));
    }
    auto fill = [&](std::span<const MenuBarRole> roles) {
        std::vector<MenuItem> slots;
        for (MenuBarRole role : roles)
            if (std::optional<MenuItem> menu = take_slot(role, tagged, rest, style))
                slots.push_back(std::move(*menu));
        return slots;
    };
    static constexpr MenuBarRole leading_roles[] = {MenuBarRole::File, MenuBarRole::Edit, MenuBarRole::View};
    std::vector<MenuItem> bar = fill(leading_roles);
    // Filled before the rest is moved, or an untagged Help menu would stay in the middle. In the
    // Standard style, Tools, an untagged Help and a tagged File give File, Edit, View, Tools,
    // Help, with Edit and View from stock.
    std::vector<MenuItem> closing = fill(closing_roles(style));
    bar.reserve(bar.size() + rest.size() + closing.size() + tagged.size());
    std::move(rest.begin(), rest.end(), std::back_inserter(bar));
    std::move(closing.begin(), closing.end(), std::back_inserter(bar));
    // In the Standard style a submenu tagged Window has no slot and so lands here, after Help.
    for (auto &entry : tagged)
        bar.push_back(std::move(entry.second));
    return bar;
}

} // namespace zox_core::menu
