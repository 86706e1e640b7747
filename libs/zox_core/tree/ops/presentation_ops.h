#pragma once
// Tree operations on presentation outside a kind's props: accessibility,
// direction, opacity and transform, input, focus, tooltips and enablement.
#include "zox_core/tree/node_probe.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/a11y/a11y_props.h"
#include "zox_spec/anim/anim_spec.h"
#include "zox_spec/toolkit/view_state.h"

#include "zox_geometry/space/transform.h"

#include <optional>
#include <string_view>
#include <vector>

namespace zox_core {

enum class Direction : std::uint8_t { LeftToRight, RightToLeft };

class TreePresentationOps {
public:
    virtual ~TreePresentationOps() = default;

    virtual void set_a11y(RNode node, const zox_spec::A11yProps &change) = 0;
    virtual std::optional<zox_spec::A11yProps> node_a11y(RNode node) const = 0;
    // Live nodes with an id and a native view, in slot order.
    virtual std::vector<A11yNode> a11y_nodes() = 0;

    // Nothing means inherit.
    virtual void set_node_direction(RNode node, std::optional<Direction> direction) = 0;
    virtual bool node_direction(RNode node) const = 0; // right-to-left
    virtual Direction direction_of(RNode node) const = 0;
    virtual void tell_direction(RNode node, Direction direction) = 0;
    // Whether any explicit direction or told entry exists (the engine then asks per node).
    virtual bool keeps_directions() const = 0;

    virtual void set_implicit_anim(RNode node, std::optional<zox_spec::AnimSpec> anim) = 0;
    virtual void set_node_opacity(RNode node, double opacity) = 0;
    virtual void set_node_transform(RNode node, const zox_geometry::Transform &transform) = 0;
    virtual std::optional<zox_spec::AnimSpec> resolve_anim(RNode node) const = 0;

    virtual void set_node_selectable(RNode node, bool selectable) = 0;
    virtual void set_node_input_traits(RNode node, const zox_spec::TextInputTraits &traits) = 0;
    virtual void set_node_cursor(RNode node, std::optional<zox_spec::Cursor> cursor) = 0;
    virtual void set_node_drag_region(RNode node, bool region) = 0;

    virtual void focus_node(RNode node, bool focused) = 0;
    virtual void set_focusable(RNode node, bool focusable) = 0;

    virtual void set_tooltip(RNode node, std::string_view text) = 0;
    // Whether tooltips need a shown piece of their own, as on touch systems without hover.
    virtual bool needs_touch_tooltip() const { return false; }

    virtual void set_subtree_enabled(RNode node, bool enabled) = 0;
    virtual bool subtree_disabled(RNode node) const = 0;
};

} // namespace zox_core
