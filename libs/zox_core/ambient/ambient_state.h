#pragma once
// The per-window ambient values and what they start from, kept in the core's state root.
#include "zox_core/tree/rnode.h"

#include "zox_spec/event/app_state.h"

#include "zox_reactive/signal.h"

#include "zox_geometry/space/insets.h"
#include "zox_geometry/space/size.h"

#include "zox_process/core/borrow_cell.h"

#include <optional>
#include <utility>
#include <vector>

namespace zox_core::ambient {

// One window's values; the signals belong to the root scope.
struct WindowAmbient {
    zox_reactive::Signal<std::optional<zox_spec::SizeClass>> size_class;
    zox_reactive::Signal<std::optional<zox_spec::SizeClass>> reported_size_class;
    zox_reactive::Signal<bool> overridden;
    zox_reactive::Signal<zox_geometry::Insets> safe_area;
    zox_reactive::Signal<std::optional<zox_spec::Fold>> fold;
};

// An on-screen keyboard covering part of a window of the given size; no window means the main one.
struct KeyboardOverlap {
    std::optional<RNode> window;
    zox_geometry::Size size;
    double overlap = 0.0;
};

struct State {
    zox_process::BorrowCell<std::vector<std::pair<RNode, WindowAmbient>>> windows;
    zox_process::BorrowCell<std::vector<KeyboardOverlap>> keyboard;
    zox_process::BorrowCell<std::optional<zox_geometry::Insets>> seed;
};

} // namespace zox_core::ambient
