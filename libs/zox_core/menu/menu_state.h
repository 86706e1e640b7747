#pragma once
// The thread's menu actions, kept in the core's state root.
#include "zox_process/core/borrow_cell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

namespace zox_core::menu {

using MenuAction = std::shared_ptr<const std::function<void()>>;

struct State {
    zox_process::BorrowCell<std::unordered_map<std::uint64_t, MenuAction>> actions;
    std::uint64_t last_id = 0;
};

} // namespace zox_core::menu
