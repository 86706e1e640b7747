/*
 * Turns launcher shortcuts into menu items whose actions open a URL. Shortcuts set at run time
 * come first, then the declared ones, and both get their action through action_for, which
 * registers one per URL and remembers it in the thread's group. After the action table was
 * emptied, rebind_shortcut_actions restores the handlers from that memory.
 */
#include "zox_core/shortcuts/shortcuts.h"

#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu.h"
#include "zox_core/shortcuts/declared.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/urls/urls.h"

#include "zox_localization/locale/state.h"

namespace zox_core::shortcuts {

Group &group() {
    auto &g = tls().shortcuts;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

namespace {
menu::ActionHandler open_handler(std::string url) {
    return std::make_shared<const std::function<void()>>(
        [url = std::move(url)] { urls::request_open_url(url); });
}
zox_spec::MenuItem entry(std::string title, const std::string &url) {
    zox_spec::MenuItem m = zox_spec::MenuItem::item(std::move(title), action_for(url));
    m.id = "shortcut:" + url;
    return m;
}
} // namespace

std::vector<std::pair<std::string, std::string>> launcher_shortcuts() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const DeclaredList &list : declared_launcher_shortcuts())
        out.insert(out.end(), list.begin(), list.end());
    return out;
}

std::uint64_t action_for(std::string_view url) {
    // Zero stands for "not found" here. A second call with the same URL returns the first id, so a
    // shortcut that is both declared and set at run time shares one action.
    std::uint64_t found = group().actions.with([&](const auto &list) -> std::uint64_t {
        for (const auto &[u, id] : list)
            if (u == url)
                return id;
        return 0;
    });
    if (found != 0)
        return found;
    std::uint64_t id = menu::register_menu_action(open_handler(std::string(url)));
    group().actions.with_mut([&](auto &list) { list.emplace_back(std::string(url), id); });
    return id;
}

std::vector<zox_spec::MenuItem> shortcut_menu_items() {
    auto dynamic = group().dynamic.with([](const auto &list) { return list; });
    std::vector<zox_spec::MenuItem> items;
    for (const auto &s : dynamic)
        items.push_back(entry(s.title, s.url));
    // Declared titles are catalog keys and are translated on each call, while titles set at run
    // time are used as they are.
    for (const auto &[url, key] : launcher_shortcuts())
        items.push_back(entry(zox_localization::t(key), url));
    return items;
}

void set_launcher_shortcuts(const std::vector<zox_spec::LauncherShortcut> &shortcuts) {
    // Stored before the dock menu is installed again, so that items built from then on include the
    // new list.
    group().dynamic.with_mut([&](auto &list) { list.assign(shortcuts.begin(), shortcuts.end()); });
    with_tree([&](TreeOps &tree) { tree.set_launcher_shortcuts(shortcuts); });
    menu::install_dock_menu();
}

void rebind_shortcut_actions() {
    auto actions = group().actions.with([](const auto &list) { return list; });
    for (const auto &[url, id] : actions) {
        auto handler = open_handler(url);
        // The old id is reused, so menu items that already carry it work again without being
        // rebuilt.
        menu::group().actions.with_mut([&](auto &map) { map[id] = std::move(handler); });
    }
}

} // namespace zox_core::shortcuts
