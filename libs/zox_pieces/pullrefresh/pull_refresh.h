#pragma once
// Pull to refresh: the toolkit owns the gesture and its indicator; the piece
// keeps the refreshing flag and calls the refresh action once per refresh.
#include "zox_core/tree/rnode.h"

#include "zox_spec/support/cap.h"

#include "zox_reactive/signal.h"

#include <functional>
#include <memory>

namespace zox_pieces::pullrefresh {

using Action = std::shared_ptr<const std::function<void()>>;

// Composed where the toolkit has no native form: never unsupported.
zox_spec::Support support();
zox_spec::Support gesture_support();
void begin(zox_reactive::Signal<bool> refreshing, const Action &action);
// Handles the node's pull reports and toggles, in the current scope.
void wire(zox_core::RNode node, zox_reactive::Signal<bool> refreshing, Action action);

} // namespace zox_pieces::pullrefresh
