#pragma once
// The shortcuts module's per-thread slots.
#include "zox_core/state/tls_root.h"

#include "zox_spec/toolbar/launcher_shortcut.h"

#include "zox_process/core/borrow_cell.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zox_core::shortcuts {

struct Group {
    zox_process::BorrowCell<std::vector<zox_spec::LauncherShortcut>> dynamic;
    // The action made for each shortcut URL, in creation order; never removed.
    zox_process::BorrowCell<std::vector<std::pair<std::string, std::uint64_t>>> actions;
};

Group &group();

} // namespace zox_core::shortcuts
