/*
 * Keeps key claims in a flat list, searched by key code, by code and responder, or by node. A
 * claim enters through down, answers for repeats while the same widget has focus, and leaves
 * through take, a fresh press or the removal of its node.
 */
#include "zox_toolkit_appkit/input/key_claims.h"

#include <algorithm>

namespace zox_toolkit_appkit::input {

void KeyClaims::down(std::uint16_t code, zox_spec::NodeId node, std::string name,
                     platform::appkit::ViewKey responder) {
    // Clearing first leaves one claim per code, so take can't return an older holder.
    fresh_press(code);
    claims_.push_back(KeyClaim{std::move(name), node, responder, code});
}

std::optional<KeyClaim> KeyClaims::take(std::uint16_t code) {
    auto it = std::find_if(claims_.begin(), claims_.end(), [&](const KeyClaim &c) { return c.code == code; });
    if (it == claims_.end())
        return std::nullopt;
    // Moved out before the erase, which invalidates the iterator.
    KeyClaim claim = std::move(*it);
    claims_.erase(it);
    return claim;
}

void KeyClaims::fresh_press(std::uint16_t code) {
    std::erase_if(claims_, [&](const KeyClaim &c) { return c.code == code; });
}

bool KeyClaims::owns_repeat(std::uint16_t code, platform::appkit::ViewKey responder) const {
    return std::any_of(claims_.begin(), claims_.end(),
                       [&](const KeyClaim &c) { return c.code == code && c.responder == responder; });
}

void KeyClaims::forget_node(zox_spec::NodeId node) {
    std::erase_if(claims_, [&](const KeyClaim &c) { return c.node == node; });
}

} // namespace zox_toolkit_appkit::input
