#pragma once
// The interface a user-interface backend implements. The core talks to a
// backend only through it (and Platform); one backend serves a process.
#include "zox_spec/toolkit/app_ops.h"
#include "zox_spec/toolkit/drag_ops.h"
#include "zox_spec/toolkit/image_ops.h"
#include "zox_spec/toolkit/list_ops.h"
#include "zox_spec/toolkit/node_ops.h"
#include "zox_spec/toolkit/view_ops.h"
#include "zox_spec/toolkit/window_ops.h"

namespace zox_spec {

class Toolkit : public ToolkitNodes,
                public ToolkitViews,
                public ToolkitDrag,
                public ToolkitLists,
                public ToolkitWindows,
                public ToolkitApp,
                public ToolkitImages {
public:
    ~Toolkit() override = default;
};

} // namespace zox_spec
