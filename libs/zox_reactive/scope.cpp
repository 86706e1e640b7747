/*
 * Gives the key-based scope calls of detail::Api an object form. A Scope holds just a key, so
 * copies name the same scope, and destroying a handle disposes nothing.
 */
#include "zox_reactive/scope.h"

namespace zox_reactive {

using detail::Api;

Scope Scope::root() {
    return Scope(Api::root_scope());
}

Scope Scope::current() {
    return Scope(Api::current_owner());
}

Scope Scope::create_child(Scope parent) {
    return Scope(Api::create_scope(parent.key_));
}

Scope Scope::detached() {
    return Scope(Api::create_detached());
}

bool Scope::is_alive() const {
    return Api::scope_alive(key_);
}

void Scope::on_cleanup(std::move_only_function<void()> f) const {
    Api::on_cleanup(key_, std::move(f));
}

void Scope::dispose() const {
    Api::dispose(key_);
}

} // namespace zox_reactive
