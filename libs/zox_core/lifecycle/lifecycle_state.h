#pragma once
// The lifecycle's per-thread state, kept in the core's state root.
#include "zox_spec/event/app_state.h"

#include "zox_process/core/borrow_cell.h"

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace zox_core::lifecycle {

using Handler = std::shared_ptr<const std::function<void()>>;

struct State {
    zox_process::BorrowCell<std::unordered_map<zox_spec::Lifecycle, std::vector<Handler>>> handlers;
    zox_process::BorrowCell<std::set<zox_spec::Lifecycle>> warned;
};

} // namespace zox_core::lifecycle
