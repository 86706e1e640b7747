#pragma once
// Drag sources and drop targets bound to the scope that installs them: the
// platform may call them at any time, and once that scope is disposed a drag
// offers nothing and a drop reaches no callback.
#include "zox_spec/toolkit/drag_ops.h"
#include "zox_spec/transfer/offer.h"
#include "zox_spec/transfer/target.h"

#include <functional>
#include <optional>

namespace zox_pieces {

using DragProvider = std::function<std::optional<zox_spec::transfer::Offer>(zox_geometry::Point)>;

// For TreeOps::set_drag_source: runs the provider inside the current scope while it lives.
zox_spec::DragSource scoped_drag_source(DragProvider provider);
// For TreeOps::set_drop_target: every callback inside the current scope while it lives.
zox_spec::transfer::Target scoped_drop_target(const zox_spec::transfer::Target &target);

} // namespace zox_pieces
