#pragma once
// The status module's per-thread slots.
#include "zox_core/status/status.h"

#include "zox_process/core/borrow_cell.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zox_core::status {

struct Tracking {
    std::optional<zox_spec::StatusItemSpec> held; // the newest update while the menu is open
    std::uint64_t token = 0;
};

struct Group {
    zox_process::BorrowCell<std::vector<std::pair<zox_spec::StatusItemSpec, std::vector<std::uint64_t>>>>
        items;
    zox_process::BorrowCell<std::map<std::string, Tracking, std::less<>>> tracking;
    std::uint64_t next_tracking = 1;
    KeepRunning policy = KeepRunning::Auto;
    std::optional<bool> told_keep;
};

Group &group();

} // namespace zox_core::status
