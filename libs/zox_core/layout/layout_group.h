#pragma once
// The layout module's per-thread tables: frame-patch callbacks and the nodes
// whose size changes are reported as events.
#include "zox_core/layout/engine.h"

#include "zox_process/core/borrow_cell.h"

#include <unordered_map>
#include <unordered_set>

namespace zox_core::layout {

struct LayoutGroup {
    zox_process::BorrowCell<std::unordered_map<RNode, FramePatch>> frame_patches;
    zox_process::BorrowCell<std::unordered_set<RNode>> frame_reports;
};

} // namespace zox_core::layout
