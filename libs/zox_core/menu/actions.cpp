/*
 * Issues the thread's action ids and keeps the table from id to handler. Registering takes the
 * next id and stores the handler under it; dispatch later looks it up by that id. Operations that
 * drop a handler move it out of the table and destroy it after the borrow ends, because destroying
 * its captures may reach back into the table.
 */
#include "zox_core/menu/actions.h"

#include "zox_reactive/scope.h"

#include <limits>

namespace zox_core::menu {

Group &group() {
    auto &g = tls().menu;
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

std::uint64_t next_action_id() {
    Group &g = group();
    // A counter of 0 is issued as 1, and after the largest value the next id is 1 again, so 0
    // never comes out.
    std::uint64_t id = g.next_id == 0 ? 1 : g.next_id;
    g.next_id = id == std::numeric_limits<std::uint64_t>::max() ? 1 : id + 1;
    return id;
}

std::uint64_t register_menu_action(ActionHandler handler) {
    std::uint64_t id = next_action_id();
    ActionHandler previous;
    group().actions.with_mut([&](auto &map) {
        auto &slot = map[id];
        previous = std::exchange(slot, std::move(handler));
    });
    return id; // a handler left under a wrapped id goes here, outside the borrow
}

std::uint64_t register_menu_action(std::function<void()> handler) {
    return register_menu_action(std::make_shared<const std::function<void()>>(std::move(handler)));
}

std::uint64_t register_scoped_menu_action(ActionHandler handler) {
    std::uint64_t id = register_menu_action(std::move(handler));
    auto scope = zox_reactive::Scope::current();
    if (scope.is_alive())
        scope.on_cleanup([id] {
            // A cleanup may run while the thread is shutting down, when the table no longer
            // exists.
            if (!tls_gone())
                forget_action(id);
        });
    return id;
}

void forget_action(std::uint64_t id) {
    ActionHandler dropped;
    group().actions.with_mut([&](auto &map) {
        auto it = map.find(id);
        if (it == map.end())
            return;
        dropped = std::move(it->second);
        map.erase(it);
    });
}

void forget_actions(const std::vector<std::uint64_t> &ids) {
    for (std::uint64_t id : ids)
        forget_action(id);
}

void rebind_action(std::uint64_t from, std::uint64_t to) {
    if (from == 0 || to == 0 || from == to)
        return;
    ActionHandler dropped;
    group().actions.with_mut([&](auto &map) {
        auto it = map.find(from);
        if (it == map.end())
            return;
        ActionHandler handler = std::move(it->second);
        // Erased before the insertion below, which may rehash and invalidate the iterator. Moving
        // 12 onto 5 leaves no entry 12 and drops the old handler of 5.
        map.erase(it);
        auto &slot = map[to];
        dropped = std::exchange(slot, std::move(handler));
    });
}

// Returns shared ownership, so a handler that forgets its own id while running stays alive until
// it returns.
ActionHandler action_handler(std::uint64_t id) {
    return group().actions.with([&](const auto &map) {
        auto it = map.find(id);
        return it == map.end() ? ActionHandler() : it->second;
    });
}

void set_next_action_id_for_test(std::uint64_t next) {
    group().next_id = next;
}

} // namespace zox_core::menu
