#pragma once
// The menu module's per-thread slots: the action table, the id counter and
// the installed application and dock menus with the ids they use.
#include "zox_core/state/tls_root.h"

#include "zox_spec/toolbar/menu_item.h"

#include "zox_process/core/borrow_cell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zox_core::menu {

using ActionHandler = std::shared_ptr<const std::function<void()>>;

struct Group {
    zox_process::BorrowCell<std::unordered_map<std::uint64_t, ActionHandler>> actions;
    std::uint64_t next_id = 1;

    zox_process::BorrowCell<std::vector<zox_spec::MenuItem>> app_menu_model;
    zox_process::BorrowCell<std::vector<std::uint64_t>> app_menu_ids;
    zox_process::BorrowCell<std::vector<std::uint64_t>> dock_menu_ids;
    zox_process::BorrowCell<std::vector<zox_spec::MenuItem>> dock_menu_model;
    bool dock_menu_shown = false;
};

Group &group();

} // namespace zox_core::menu
