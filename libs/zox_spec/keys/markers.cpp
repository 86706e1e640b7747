/*
 * Keeps two per-thread sets of node ids, which mark and mark_text fill separately. A node counts
 * as text just while it is in both, and forget clears both. Marks made on one thread are not seen
 * on another.
 */
#include "zox_spec/keys/markers.h"

#include "zox_process/core/borrow_cell.h"

#include <unordered_set>

namespace zox_spec::keys {
namespace {

struct MarkerSets {
    zox_process::BorrowCell<std::unordered_set<NodeId>> handled;
    zox_process::BorrowCell<std::unordered_set<NodeId>> text;
};

MarkerSets &sets() {
    thread_local zox_process::ThreadRoot<MarkerSets> root;
    // Checked before get(), so a call late in thread exit panics instead of touching a destroyed
    // root.
    if (!zox_process::ThreadRoot<MarkerSets>::alive())
        zox_process::panic(zox_process::kThreadLocalDestroyed);
    return root.get();
}

bool contains(const zox_process::BorrowCell<std::unordered_set<NodeId>> &set, NodeId node) {
    return set.with([&](const auto &s) { return s.contains(node); });
}

} // namespace

void mark(NodeId node) {
    sets().handled.with_mut([&](auto &s) { s.insert(node); });
}

void mark_text(NodeId node) {
    sets().text.with_mut([&](auto &s) { s.insert(node); });
}

bool handled(NodeId node) {
    return contains(sets().handled, node);
}

bool text(NodeId node) {
    MarkerSets &s = sets();
    return contains(s.text, node) && contains(s.handled, node);
}

void forget(NodeId node) {
    MarkerSets &s = sets();
    s.handled.with_mut([&](auto &set) { set.erase(node); });
    // If the text mark stayed, a later mark() of the same id would make text() true again.
    s.text.with_mut([&](auto &set) { set.erase(node); });
}

bool field_claims(NodeId node, std::string_view key_name, std::uint8_t modifiers) {
    // Bits above the low four are masked off, so 0x10 counts as no modifier, while Shift declines
    // the key.
    if ((modifiers & Modifiers::kMask) != 0)
        return false;
    if (key_name != "Escape" && key_name != "ArrowDown" && key_name != "ArrowUp")
        return false;
    return handled(node);
}

} // namespace zox_spec::keys
