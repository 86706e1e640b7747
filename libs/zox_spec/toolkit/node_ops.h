#pragma once
// Toolkit operations on the native views of nodes: creating, patching, placing
// in the native hierarchy and releasing them, and the event sink.
#include "zox_spec/forward.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/toolkit/operation_list.h"

#include <any>
#include <functional>
#include <optional>
#include <string_view>

namespace zox_spec {

// A native list or outline cell handed to the core for a host node.
struct CellHandle {
    std::uintptr_t raw = 0;
    friend bool operator==(CellHandle, CellHandle) = default;
};

using EventSink = std::function<void(NodeId, Event)>;

// The operations, each listed once (operation_list.h says how).
#define ZOX_TOOLKIT_NODES(PURE, HOOK)                                                                        \
    /* A new native view for a node of the kind; `props` holds the kind's props record. */                   \
    PURE((NativeView), realize, (std::string_view kind, const std::any &props, NodeId node))                 \
    /* Applies one patch of the kind's patch type, animated when an animation is given. */                   \
    PURE((void), update,                                                                                     \
         (NativeView view, std::string_view kind, const std::any &patch,                                     \
          const std::optional<AnimSpec> &anim))                                                              \
    /* Releases the view and sweeps it from the backend's side tables. */                                    \
    PURE((void), release, (NativeView view))                                                                 \
    /* Lets the backend drop per-kind state of a view that is going away. */                                 \
    PURE((void), release_piece, (std::string_view kind, NativeView view))                                    \
    /* The native side keeps owning the cell; the answer is the view the host node keeps. */                 \
    PURE((NativeView), adopt, (CellHandle cell))                                                             \
                                                                                                             \
    PURE((void), insert, (NativeView parent, NativeView child, std::size_t index))                           \
    PURE((void), remove, (NativeView parent, NativeView child))                                              \
    PURE((void), move_child, (NativeView parent, NativeView child, std::size_t index))                       \
                                                                                                             \
    /* Every native event goes to the sink from then on. */                                                  \
    PURE((void), set_event_sink, (EventSink sink))

class ToolkitNodes {
public:
    virtual ~ToolkitNodes() = default;

    ZOX_TOOLKIT_NODES(ZOX_TOOLKIT_DECLARE_PURE, ZOX_TOOLKIT_DECLARE_HOOK)
};

} // namespace zox_spec
