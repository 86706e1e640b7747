/*
 * Passes the runtime's free functions on to detail::Api, and site formatting to the kernel, so
 * this layer keeps no state of its own. Callers restore what they change: swap_owner's result goes
 * back into swap_owner.
 */
#include "zox_reactive/runtime.h"

#include "zox_reactive/detail/api.h"

namespace zox_reactive {

using detail::Api;

std::string format_site(const std::source_location &site) {
    return kernel::format_site(site);
}

std::optional<NodeKey> active_run() {
    return Api::active_run();
}

void track_read(NodeKey key) {
    Api::track(key);
}

void push_untracked() {
    Api::push_untracked();
}

// Closes one push_untracked; a push left without its pop would leave later reads unrecorded.
void pop_observer() {
    Api::pop_observer();
}

ScopeKey current_owner() {
    return Api::current_owner();
}

ScopeKey swap_owner(ScopeKey owner) {
    return Api::swap_owner(owner);
}

ScopeKey root_scope() {
    return Api::root_scope();
}

void add_node_cleanup(NodeKey key, std::move_only_function<void()> f) {
    Api::add_node_cleanup(key, std::move(f));
}

bool node_alive(NodeKey key) {
    return Api::node_alive(key);
}

void recover_from_panic() {
    Api::recover_from_panic();
}

std::vector<std::source_location> disposed_write_sites() {
    return Api::disposed_write_sites();
}

} // namespace zox_reactive
