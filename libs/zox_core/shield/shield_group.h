/*
 * Holds one thread's shield requests as lists keyed by token, with the requested edges or the
 * hidden flag beside the token where there is one, plus the change signal and the values still
 * waiting for the tree.
 */
#pragma once
#include "zox_core/shield/shield.h"

#include "zox_process/core/borrow_cell.h"

#include <optional>
#include <utility>
#include <vector>

namespace zox_core::shield {

struct Group {
    std::uint64_t next = 1;
    zox_process::BorrowCell<std::vector<std::uint64_t>> dismiss_disabled;
    zox_process::BorrowCell<std::vector<std::pair<std::uint64_t, zox_spec::Edges>>> deferrals;
    zox_process::BorrowCell<std::vector<std::pair<std::uint64_t, bool>>> status_bar;
    std::optional<zox_reactive::Signal<std::uint64_t>> changed;
    // Values waiting for the tree to be free; the newest wins.
    std::optional<zox_spec::Edges> waiting_edges;
    std::optional<bool> waiting_hidden;
};

Group &group();

} // namespace zox_core::shield
