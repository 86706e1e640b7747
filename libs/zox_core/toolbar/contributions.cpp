// The contribution registry, page frames and the window being built.
#include "zox_core/toolbar/toolbar_group.h"

#include "zox_core/menu/actions.h"
#include "zox_core/menu/menu_shape.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/scope.h"

#include <algorithm>

namespace zox_core::toolbar {

using zox_spec::ToolbarItem;
using zox_spec::ToolbarItemKind;

Group &group() {
    auto &g = tls().toolbar;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

// Copies of a DocumentWindow share one cell, so every contribution holding a copy moves with this
// one write; the next pass takes its items out of the old bar and puts them into the new one.
void DocumentWindow::set(RNode window) const {
    if (*cell_ == window)
        return;
    *cell_ = window;
    schedule_recompose();
}

RNode window_being_built() {
    if (std::optional<RNode> building = building_window())
        return *building;
    return with_tree([](TreeOps &tree) { return tree.root_node(); });
}

// The innermost page frame wins over the window being built, and the root node is the last resort.
std::optional<RNode> current_page_window() {
    std::optional<RNode> page = group().page_stack.with([](const auto &stack) {
        return stack.empty() ? std::optional<RNode>() : std::optional(stack.back().window);
    });
    if (page)
        return page;
    if (std::optional<RNode> building = building_window())
        return building;
    return with_tree_if_free([](TreeOps &tree) { return tree.root_node(); });
}

// An empty gate means no condition: merged_window then takes the items without asking.
Gate current_page_gate() {
    return group().page_stack.with(
        [](const auto &stack) { return stack.empty() ? Gate() : stack.back().gate; });
}

std::uint8_t current_page_column() {
    return group().page_stack.with(
        [](const auto &stack) { return stack.empty() ? std::uint8_t(0) : stack.back().column; });
}

Chrome current_chrome() {
    std::optional<RNode> page = group().page_stack.with([](const auto &stack) {
        return stack.empty() ? std::optional<RNode>() : std::optional(stack.back().page);
    });
    return page ? Chrome::page(*page) : Chrome::window(window_being_built());
}

void push_page_frame(PageFrame frame) {
    group().page_stack.with_mut([&](auto &stack) { stack.push_back(std::move(frame)); });
}
// Popping an empty stack does nothing, because reset_toolbars may have cleared the frames before
// their owners pop them.
void pop_page_frame() {
    group().page_stack.with_mut([](auto &stack) {
        if (!stack.empty())
            stack.pop_back();
    });
}

std::uint64_t register_contribution(Chrome chrome, std::vector<ToolbarItem> items) {
    return register_contribution_gated(chrome, std::move(items), nullptr);
}

std::uint64_t register_contribution_gated(Chrome chrome, std::vector<ToolbarItem> items, Gate gate) {
    Group &g = group();
    // Tokens only grow, and merged_window orders contributions by them, so items with the same
    // placement stand in order of registration.
    std::uint64_t token = g.next_token++;
    std::optional<RNode> window = g.page_stack.with([](const auto &stack) {
        return stack.empty() ? std::optional<RNode>() : std::optional(stack.back().window);
    });
    if (!window)
        window = window_being_built();
    // A DocumentWindow found in the current scope is stored beside the fixed window and takes
    // precedence over it in effective(), so the contribution can change windows later without
    // registering again.
    std::optional<DocumentWindow> document;
    zox_reactive::Scope scope = zox_reactive::Scope::current();
    if (scope.is_alive())
        document = scope.use_context<DocumentWindow>();
    g.contributions.with_mut([&](auto &map) {
        map.insert_or_assign(
            token, Contribution{std::move(items), *window, token, document, std::move(gate), chrome});
    });
    schedule_recompose();
    return token;
}

// The new list is stored before the old one is released, so forget_closures sees which ids are
// still in use. Going from actions 5 and 6 to 6 and 7 leaves 6 alone and offers only 5 for
// release. An unknown token changes nothing.
void update_contribution(std::uint64_t token, std::vector<ToolbarItem> items) {
    // The old items are handed out of the borrow because forget_closures borrows contributions
    // again.
    std::optional<std::vector<ToolbarItem>> old = group().contributions.with_mut([&](auto &map) {
        auto it = map.find(token);
        if (it == map.end())
            return std::optional<std::vector<ToolbarItem>>();
        return std::optional(std::exchange(it->second.items, std::move(items)));
    });
    if (!old)
        return;
    forget_closures(*old);
    schedule_recompose();
}

void relabel_contribution(std::uint64_t token,
                          const std::vector<std::pair<std::string, std::optional<std::string>>> &labels) {
    std::optional<std::vector<ToolbarItem>> items = group().contributions.with([&](const auto &map) {
        auto it = map.find(token);
        return it == map.end() ? std::optional<std::vector<ToolbarItem>>() : std::optional(it->second.items);
    });
    if (!items)
        return;
    // Labels pair with items by position and the shorter list sets the limit: with three items and
    // two labels, the third item keeps its text.
    for (std::size_t i = 0; i < std::min(items->size(), labels.size()); ++i) {
        (*items)[i].label = labels[i].first;
        (*items)[i].tooltip = labels[i].second;
    }
    update_contribution(token, std::move(*items));
}

// The entry must leave the map before forget_closures runs, or its own ids would still count as
// live and nothing would be released. A second call with the same token finds nothing and returns.
void unregister_contribution(std::uint64_t token) {
    std::optional<Contribution> removed = group().contributions.with_mut([&](auto &map) {
        auto it = map.find(token);
        if (it == map.end())
            return std::optional<Contribution>();
        Contribution c = std::move(it->second);
        map.erase(it);
        return std::optional(std::move(c));
    });
    if (!removed)
        return;
    forget_closures(removed->items);
    schedule_recompose();
}

// An id used by several items appears several times in the result, and an item's action of 0,
// which means none, is left out.
std::vector<std::uint64_t> ids_in_use() {
    std::vector<std::uint64_t> ids;
    group().contributions.with([&](const auto &map) {
        for (const auto &[token, c] : map)
            for (const ToolbarItem &item : c.items) {
                if (item.action)
                    ids.push_back(item.action);
                if (auto *m = std::get_if<ToolbarItemKind::Menu>(&item.kind.value))
                    menu::collect_action_ids(m->items, ids);
            }
    });
    return ids;
}

// Callers take the items out of contributions first; whatever is still registered there keeps its
// handlers. Value handlers are dropped here, while ids of buttons and menu entries go to the menu
// module, which decides for itself.
void forget_closures(const std::vector<ToolbarItem> &items) {
    std::vector<std::uint64_t> live;
    group().contributions.with([&](const auto &map) {
        for (const auto &[token, c] : map)
            for (const ToolbarItem &item : c.items)
                live.push_back(item.action);
    });
    std::vector<std::uint64_t> menu_ids;
    for (const ToolbarItem &item : items) {
        bool is_menu = std::holds_alternative<ToolbarItemKind::Menu>(item.kind.value);
        if (is_menu)
            menu::collect_action_ids(std::get<ToolbarItemKind::Menu>(item.kind.value).items, menu_ids);
        if (item.action == 0 || std::find(live.begin(), live.end(), item.action) != live.end())
            continue;
        // Declared outside the borrow so that the handler is destroyed after value_actions is free
        // again; its captures may run code that comes back to this map.
        ValueHandler released;
        group().value_actions.with_mut([&](auto &map) {
            auto it = map.find(item.action);
            if (it != map.end()) {
                released = std::move(it->second);
                map.erase(it);
            }
        });
        // An item of another kind is done once its value handler is gone; only menus and buttons
        // also pass on their own action id.
        if (is_menu || std::holds_alternative<ToolbarItemKind::Button>(item.kind.value))
            menu_ids.push_back(item.action);
    }
    // Menus and status items may share these ids: they go only when unused.
    menu::forget_unused_actions(menu_ids);
}

void forget_window(RNode window) {
    if (tls_gone())
        return;
    Group &g = group();
    std::vector<ToolbarItem> items;
    g.contributions.with_mut([&](auto &map) {
        for (auto it = map.begin(); it != map.end();) {
            // Compared by the effective window, so a contribution whose document has already moved
            // elsewhere outlives the window it was registered in.
            if (it->second.effective() == window) {
                items.insert(items.end(), it->second.items.begin(), it->second.items.end());
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    });
    forget_closures(items);
    g.models.with_mut([&](auto &models) {
        std::erase_if(models, [&](const auto &e) { return e.first == Chrome::window(window); });
    });
    g.delivered.with_mut([&](auto &map) { map.erase(window); });
    // slot_targets is keyed by slot alone and cannot tell windows apart, so the window's slots are
    // collected from slot_ids first.
    std::vector<std::uint64_t> slots;
    g.slot_ids.with_mut([&](auto &map) {
        for (auto it = map.begin(); it != map.end();) {
            if (it->first.first == window) {
                slots.push_back(it->second);
                it = map.erase(it);
            } else {
                ++it;
            }
        }
    });
    g.slot_targets.with_mut([&](auto &map) {
        for (std::uint64_t s : slots)
            map.erase(s);
    });
}

void reset_toolbars() {
    if (tls_gone())
        return;
    Group &g = group();
    // Released outside the borrows: gates and handlers may hold anything.
    auto models = g.models.with_mut([](auto &v) { return std::exchange(v, {}); });
    auto contributions = g.contributions.with_mut([](auto &v) { return std::exchange(v, {}); });
    auto values = g.value_actions.with_mut([](auto &v) { return std::exchange(v, {}); });
    g.slot_ids.with_mut([](auto &v) { v.clear(); });
    g.slot_targets.with_mut([](auto &v) { v.clear(); });
    g.delivered.with_mut([](auto &v) { v.clear(); });
    g.recompose_pending = false;
    g.page_stack.with_mut([](auto &v) { v.clear(); });
    detail::swap_building_window(std::nullopt);
}

} // namespace zox_core::toolbar
