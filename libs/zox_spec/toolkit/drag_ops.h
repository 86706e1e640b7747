#pragma once
// Toolkit operations of drag and drop.
#include "zox_spec/forward.h"
#include "zox_spec/toolkit/native_view.h"

#include "zox_geometry/space/point.h"

#include <functional>
#include <memory>
#include <optional>

namespace zox_spec {

// Called with the press point; answers what to drag, or nothing.
using DragSource = std::shared_ptr<const std::function<std::optional<transfer::Offer>(zox_geometry::Point)>>;

class ToolkitDrag {
public:
    virtual ~ToolkitDrag() = default;

    // A null source, or no target, clears what the view had.
    virtual void set_drag_source(NativeView view, DragSource source) = 0;
    virtual void set_drop_target(NativeView view, const std::optional<transfer::Target> &target) = 0;
};

} // namespace zox_spec
