#pragma once
// The interface a user-interface backend implements. The core talks to a
// backend only through it (and Platform); one backend serves a process.
#include "zox_spec/a11y/a11y_props.h"
#include "zox_spec/anim/anim_spec.h"
#include "zox_spec/dialog/present_spec.h"
#include "zox_spec/event/bitmap_info.h"
#include "zox_spec/event/event.h"
#include "zox_spec/event/gesture.h"
#include "zox_spec/font/font_family_info.h"
#include "zox_spec/font/font_spec.h"
#include "zox_spec/font/text_metrics.h"
#include "zox_spec/ink/system_color.h"
#include "zox_spec/keys/modifiers.h"
#include "zox_spec/support/cap.h"
#include "zox_spec/support/window_options.h"
#include "zox_spec/toolbar/toolbar_edit.h"
#include "zox_spec/toolkit/app_ops.h"
#include "zox_spec/toolkit/drag_ops.h"
#include "zox_spec/toolkit/list_ops.h"
#include "zox_spec/toolkit/node_ops.h"
#include "zox_spec/toolkit/view_ops.h"
#include "zox_spec/toolkit/window_ops.h"
#include "zox_spec/transfer/offer.h"
#include "zox_spec/transfer/target.h"
#include "zox_spec/value/node_id.h"

// Every operation of the interface, part by part (ToolkitApp's list holds the
// application's, ToolkitImages' the images').
#define ZOX_TOOLKIT_OPERATIONS(PURE, HOOK)                                                                   \
    ZOX_TOOLKIT_NODES(PURE, HOOK)                                                                            \
    ZOX_TOOLKIT_VIEWS(PURE, HOOK)                                                                            \
    ZOX_TOOLKIT_DRAG(PURE, HOOK)                                                                             \
    ZOX_TOOLKIT_LISTS(PURE, HOOK)                                                                            \
    ZOX_TOOLKIT_WINDOWS(PURE, HOOK)                                                                          \
    ZOX_TOOLKIT_APP(PURE, HOOK)                                                                              \
    ZOX_TOOLKIT_IMAGES(PURE, HOOK)

namespace zox_spec {

// ToolkitApp carries the image services: neither takes a view.
class Toolkit : public ToolkitNodes,
                public ToolkitViews,
                public ToolkitDrag,
                public ToolkitLists,
                public ToolkitWindows,
                public ToolkitApp {
public:
    ~Toolkit() override = default;
};

} // namespace zox_spec
