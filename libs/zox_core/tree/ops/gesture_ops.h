/*
 * Declares the tree's interface for gestures, hit areas, drag and drop and scrolling, along with
 * the small value types its scrolling calls exchange. Nodes are passed as RNode handles, and
 * queries are const while operations that change or scroll something are not. Lookups that may
 * have no answer return an optional, which callers must test before use.
 */
#pragma once
// Tree operations of gestures, hit areas, drag and drop, and programmatic scrolling.
#include "zox_core/gesture/gesture.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/event/gesture.h"
#include "zox_spec/support/cap.h"
#include "zox_spec/toolkit/drag_ops.h"
#include "zox_spec/transfer/target.h"

#include "zox_geometry/space/insets.h"
#include "zox_geometry/space/point.h"
#include "zox_geometry/space/size.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_core {

// Where to scroll to, as exactly one of six alternatives. The edges are empty tag types, while
// Offset and Id carry their data.
struct ScrollTarget {
    struct Top {};
    struct Bottom {};
    struct Leading {};
    struct Trailing {};
    struct Offset {
        zox_geometry::Point at;
    };
    struct Id {
        std::string id;
    };
    // A default-constructed target holds Top, the first alternative, so reordering the list
    // changes that default.
    std::variant<Top, Bottom, Leading, Trailing, Offset, Id> target;
};

struct ScrollAnchor {
    std::string id;
    double offset = 0.0;
    // Offsets compare exactly, without tolerance: 10.0 and 10.0001 make different anchors.
    friend bool operator==(const ScrollAnchor &, const ScrollAnchor &) = default;
};

struct ScrollExtents {
    zox_geometry::Size viewport;
    zox_geometry::Size content;
    // Equal only when both viewport and content match, so a change of either one shows up in a
    // comparison.
    friend bool operator==(const ScrollExtents &, const ScrollExtents &) = default;
};

class TreeGestureOps {
public:
    // Virtual so that an implementation can be destroyed through this interface.
    virtual ~TreeGestureOps() = default;

    virtual void enable_gesture(RNode node, zox_spec::GestureKind kind) = 0;
    virtual std::optional<RNode> gesture_target(RNode node, zox_spec::GestureKind kind) const = 0;
    virtual std::optional<RNode> gesture_ancestor(RNode node, zox_spec::GestureKind kind) const = 0;
    virtual zox_spec::Support gesture_support(zox_spec::GestureKind kind) const = 0;
    virtual void set_drag_axis(RNode node, gesture::Axis axis) = 0;
    virtual void set_hit_slop(RNode node, const zox_geometry::Insets &insets) = 0;
    virtual zox_geometry::Insets hit_slop(RNode node) const = 0;
    virtual void set_drag_source(RNode node, zox_spec::DragSource source) = 0;
    virtual void set_drop_target(RNode node, const zox_spec::transfer::Target &target) = 0;
    virtual std::optional<zox_spec::transfer::Target> drop_target(RNode node) const = 0;
    virtual std::optional<zox_geometry::Point> offset_in(RNode node, RNode ancestor) const = 0;
    virtual std::optional<ScrollExtents> scroll_extents(RNode node) const = 0;
    virtual std::vector<ScrollAnchor> scroll_anchors(RNode scroll) const = 0;
    virtual bool scroll_reveal(RNode node, bool animated) = 0;
    virtual bool scroll_to_target(RNode node, const ScrollTarget &target, bool animated) = 0;
};

} // namespace zox_core
