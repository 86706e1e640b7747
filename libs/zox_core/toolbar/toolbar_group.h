/*
 * Holds the state that registration and recomposition share on one thread. Contributions are
 * merged per window, given slots and stored in models, while delivered keeps what the toolkit last
 * accepted for the next diff. The three flags merge requests and stop passes from nesting.
 */
#pragma once
// The toolbar module's per-thread slots.
#include "zox_core/toolbar/toolbar.h"

#include "zox_process/core/borrow_cell.h"

#include <map>
#include <unordered_map>

namespace zox_core::toolbar {

struct Contribution {
    std::vector<zox_spec::ToolbarItem> items;
    RNode window;
    std::uint64_t token = 0;
    std::optional<DocumentWindow> document;
    Gate gate;
    Chrome chrome;
    // Read anew on each call, since the document may have moved after registration.
    RNode effective() const { return document ? document->get() : window; }
};

struct Group {
    zox_process::BorrowCell<std::vector<std::pair<Chrome, std::vector<zox_spec::ToolbarItem>>>> models;
    zox_process::BorrowCell<std::vector<PageFrame>> page_stack;
    zox_process::BorrowCell<std::unordered_map<std::uint64_t, ValueHandler>> value_actions;
    zox_process::BorrowCell<std::map<std::uint64_t, Contribution>> contributions;
    zox_process::BorrowCell<std::map<std::pair<RNode, std::string>, std::uint64_t>> slot_ids;
    // Maps a slot to its current action; slot_ids finds the slot by window and key.
    zox_process::BorrowCell<std::unordered_map<std::uint64_t, std::uint64_t>> slot_targets;
    zox_process::BorrowCell<std::map<RNode, std::vector<zox_spec::ToolbarItem>>> delivered;
    std::uint64_t next_token = 1;
    bool recompose_pending = false;
    bool recomposing = false;
    bool recompose_again = false;
};

Group &group();

} // namespace zox_core::toolbar
