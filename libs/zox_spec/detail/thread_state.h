#pragma once
// Everything this library keeps per thread, in one root with one alive flag,
// so that a use during the thread's teardown stops with the fixed message
// instead of touching destroyed state. It holds plain values only, so that
// any module may reach it without including another's headers.
#include "zox_spec/ink/palette.h"
#include "zox_spec/value/node_id.h"

#include "zox_process/core/borrow_cell.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace zox_spec::detail {

struct ThreadState {
    // ink::Palette::set_current
    std::optional<ink::Palette> installed_palette;
    // keys::mark and keys::mark_text
    zox_process::BorrowCell<std::unordered_set<NodeId>> handled_keys;
    zox_process::BorrowCell<std::unordered_set<NodeId>> text_keys;
    // Every side table's sweeper (sidetable::Sweeper); the list only grows.
    zox_process::BorrowCell<std::vector<std::shared_ptr<const std::function<void(std::uintptr_t)>>>> sweepers;
    // set_app_temp_dir
    std::optional<std::filesystem::path> app_temp_dir;
};

// The calling thread's state; panics with kThreadLocalDestroyed once the
// thread has begun to tear it down.
ThreadState &thread_state();

} // namespace zox_spec::detail
