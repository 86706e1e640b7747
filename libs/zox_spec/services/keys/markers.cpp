/*
 * Keeps two sets of node ids in the thread's shared state, one for handled keys and one for typed
 * text, and answers questions from them. Marks made on one thread are not seen on another.
 */
#include "zox_spec/services/keys/markers.h"

#include "zox_spec/detail/thread_state.h"

#include <unordered_set>

namespace zox_spec::keys {
namespace {

bool contains(const zox_process::BorrowCell<std::unordered_set<NodeId>> &set, NodeId node) {
    return set.with([&](const auto &s) { return s.contains(node); });
}

} // namespace

void mark(NodeId node) {
    detail::thread_state().handled_keys.with_mut([&](auto &s) { s.insert(node); });
}

void mark_text(NodeId node) {
    detail::thread_state().text_keys.with_mut([&](auto &s) { s.insert(node); });
}

bool handled(NodeId node) {
    return contains(detail::thread_state().handled_keys, node);
}

bool text(NodeId node) {
    auto &s = detail::thread_state();
    // A node marked only through mark_text answers false until mark is called too.
    return contains(s.text_keys, node) && contains(s.handled_keys, node);
}

// Erasing an absent id does nothing, so unmarked nodes can be passed.
void forget(NodeId node) {
    auto &s = detail::thread_state();
    s.handled_keys.with_mut([&](auto &set) { set.erase(node); });
    s.text_keys.with_mut([&](auto &set) { set.erase(node); });
}

bool field_claims(NodeId node, std::string_view key_name, std::uint8_t modifiers) {
    // Bits outside kMask do not count as modifiers.
    if ((modifiers & Modifiers::kMask) != 0)
        return false;
    if (key_name != "Escape" && key_name != "ArrowDown" && key_name != "ArrowUp")
        return false;
    return handled(node);
}

} // namespace zox_spec::keys
