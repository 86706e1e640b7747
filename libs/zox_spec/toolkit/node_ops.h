#pragma once
// Toolkit operations on the native views of nodes: creating, patching, placing
// in the native hierarchy and releasing them, and the event sink.
#include "zox_spec/forward.h"
#include "zox_spec/toolkit/native_view.h"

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

class ToolkitNodes {
public:
    virtual ~ToolkitNodes() = default;

    // A new native view for a node of the kind; `props` holds the kind's props record.
    virtual NativeView realize(std::string_view kind, const std::any &props, NodeId node) = 0;
    // Applies one patch of the kind's patch type, animated when an animation is given.
    virtual void update(NativeView view, std::string_view kind, const std::any &patch,
                        const std::optional<AnimSpec> &anim) = 0;
    // Releases the view and sweeps it from the backend's side tables.
    virtual void release(NativeView view) = 0;
    // Lets the backend drop per-kind state of a view that is going away.
    virtual void release_piece(std::string_view kind, NativeView view) = 0;
    // The native side keeps owning the cell; the answer is the view the host node keeps.
    virtual NativeView adopt(CellHandle cell) = 0;

    virtual void insert(NativeView parent, NativeView child, std::size_t index) = 0;
    virtual void remove(NativeView parent, NativeView child) = 0;
    virtual void move_child(NativeView parent, NativeView child, std::size_t index) = 0;

    // Every native event goes to the sink from then on.
    virtual void set_event_sink(EventSink sink) = 0;
};

} // namespace zox_spec
