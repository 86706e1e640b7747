#pragma once
// The library's app-wide slots: search hosts per window, the standard edit and
// undo action ids with the callbacks that perform them, and the modifier
// override automation sets.
#include "zox_core/state/tls_root.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/event/app_state.h"
#include "zox_spec/keys/modifiers.h"

#include "zox_process/core/borrow_cell.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zox_core::app {

using EditInvoke = std::shared_ptr<const std::function<void(zox_spec::EditOp)>>;
using UndoInvoke = std::shared_ptr<const std::function<void(bool redo)>>;

struct Group {
    zox_process::BorrowCell<std::vector<std::pair<RNode, RNode>>> search_hosts; // window root, host
    std::array<std::uint64_t, 4> edit_action_ids{};
    std::array<std::uint64_t, 2> undo_action_ids{};
    zox_process::BorrowCell<UndoInvoke> undo_invoke;
    zox_process::BorrowCell<EditInvoke> edit_invoke;
    std::optional<zox_spec::Modifiers> modifier_override;
};

Group &group();

} // namespace zox_core::app
