#pragma once
// Toolkit operations of drag and drop.
#include "zox_spec/forward.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/toolkit/operation_list.h"

#include "zox_geometry/space/point.h"

#include <functional>
#include <memory>
#include <optional>

namespace zox_spec {

// Called with the press point; answers what to drag, or nothing.
using DragSource = std::shared_ptr<const std::function<std::optional<transfer::Offer>(zox_geometry::Point)>>;

// The operations, each listed once (operation_list.h says how).
#define ZOX_TOOLKIT_DRAG(PURE, HOOK)                                                                         \
    /* A null source, or no target, clears what the view had. */                                             \
    PURE((void), set_drag_source, (NativeView view, DragSource source))                                      \
    PURE((void), set_drop_target, (NativeView view, const std::optional<transfer::Target> &target))

class ToolkitDrag {
public:
    virtual ~ToolkitDrag() = default;

    ZOX_TOOLKIT_DRAG(ZOX_TOOLKIT_DECLARE_PURE, ZOX_TOOLKIT_DECLARE_HOOK)
};

} // namespace zox_spec
