#include "zox_reactive/scope.h"

#include "zox_reactive/kernel/runtime.h"

#include <algorithm>

namespace zox_reactive {

Scope Scope::root() {
    return Scope(root_scope());
}

Scope Scope::current() {
    return Scope(current_owner());
}

Scope Scope::create_child(Scope parent) {
    return Scope(with_rt([&](Runtime &rt) {
        ScopeData *p = rt.scopes.get(parent.key_);
        ScopeData data;
        data.parent = parent.key_;
        data.depth = p ? p->depth + 1 : 1;
        ScopeKey key = rt.scopes.insert(std::move(data));
        if (ScopeData *again = rt.scopes.get(parent.key_)) // the insert may have moved the records
            again->children.push_back(key);
        return key;
    }));
}

Scope Scope::detached() {
    return Scope(with_rt([](Runtime &rt) { return rt.scopes.insert(ScopeData{}); }));
}

bool Scope::is_alive() const {
    return with_rt([&](Runtime &rt) { return rt.scopes.contains(key_); });
}

void Scope::on_cleanup(std::move_only_function<void()> f) const {
    bool kept = with_rt([&](Runtime &rt) {
        ScopeData *scope = rt.scopes.get(key_);
        if (!scope)
            return false;
        scope->cleanups.push_back(std::move(f));
        return true;
    });
    if (!kept)
        f = nullptr; // dropped unrun, outside the runtime
}

void Scope::dispose() const {
    std::vector<ScopeKey> children = with_rt([&](Runtime &rt) {
        ScopeData *scope = rt.scopes.get(key_);
        return scope ? std::exchange(scope->children, {}) : std::vector<ScopeKey>{};
    });
    for (ScopeKey child : children)
        Scope(child).dispose();

    Cleanups node_cleanups;
    Cleanups own_cleanups;
    Graveyard dropped;
    with_rt([&](Runtime &rt) {
        std::optional<ScopeData> removed = rt.scopes.remove(key_);
        if (!removed)
            return;
        for (auto &[type, value] : removed->contexts)
            dropped.values.push_back(std::move(value));
        own_cleanups = std::move(removed->cleanups);
        // Remove from the parent keeping the order of the other children, which
        // their disposal follows. Newer children usually go first: search from the back.
        if (ScopeData *parent = rt.scopes.get(removed->parent)) {
            auto &siblings = parent->children;
            auto it = std::find(siblings.rbegin(), siblings.rend(), key_);
            if (it != siblings.rend())
                siblings.erase(std::next(it).base());
        }
        for (NodeKey node : removed->nodes)
            rt.remove_node(node, node_cleanups, dropped);
    });
    dropped = {};
    for (auto &cleanup : node_cleanups)
        cleanup();
    for (auto &cleanup : own_cleanups)
        cleanup();
}

namespace detail {

void provide_context(ScopeKey scope, std::type_index type, std::shared_ptr<void> value) {
    with_rt([&](Runtime &rt) {
        if (ScopeData *data = rt.scopes.get(scope))
            std::swap(data->contexts[type], value);
    });
    // the replaced (or unstored) value dies here, outside the runtime
}

std::shared_ptr<void> find_context(ScopeKey scope, std::type_index type) {
    return with_rt([&](Runtime &rt) -> std::shared_ptr<void> {
        for (ScopeKey at = scope;;) {
            const ScopeData *data = rt.scopes.get(at);
            if (!data)
                return nullptr;
            if (auto it = data->contexts.find(type); it != data->contexts.end())
                return it->second;
            at = data->parent;
        }
    });
}

} // namespace detail

} // namespace zox_reactive
