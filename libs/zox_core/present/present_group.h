#pragma once
// The present module's per-thread slots: the task executor's tables and the
// presented dialogs waiting for answers.
#include "zox_core/present/present_mode.h"
#include "zox_core/state/tls_root.h"

#include "zox_spec/dialog/present_result.h"
#include "zox_spec/dialog/present_spec.h"

#include "zox_async/future/future.h"

#include "zox_process/core/borrow_cell.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zox_core::present {

// The cell one dialog future shares with its table entry.
struct PendingShared {
    zox_process::BorrowCell<std::optional<zox_spec::PresentResult>> answer;
    zox_process::BorrowCell<std::optional<zox_async::Waker>> waker;
};

struct PendingEntry {
    zox_spec::PresentSpec spec;
    std::shared_ptr<PendingShared> shared;
    bool shown = false; // the toolkit was asked to show it
};

struct Group {
    // A null future: that task's poll is running further up the stack.
    zox_process::BorrowCell<std::unordered_map<std::uint64_t, zox_async::LocalFuture>> tasks;
    std::uint64_t next_task = 1;
    zox_process::BorrowCell<std::vector<std::uint64_t>> rewake;
    bool shutting_down = false;

    zox_process::BorrowCell<std::map<std::uint64_t, PendingEntry>> pending;
    std::uint64_t next_req = 1;
    std::optional<PresentationMode> mode; // none: not decided yet
};

Group &group();

} // namespace zox_core::present
