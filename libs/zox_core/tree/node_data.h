#pragma once
// The record of one node of the element tree.
#include "zox_core/layout/node_layout.h"
#include "zox_core/tree/node_probe.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/a11y/a11y_props.h"
#include "zox_spec/anim/anim_spec.h"
#include "zox_spec/toolkit/native_view.h"

#include "zox_reactive/scope.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_core {

struct NodeData {
    std::string_view kind;                    // a static text: what the toolkit realises
    std::optional<zox_spec::NativeView> view; // absent for a layout-only node
    std::optional<RNode> parent;
    std::vector<RNode> children;
    // natives_before[i]: the native views children[0, i) stand for in the
    // nearest native ancestor's list of subviews (a child with a view counts
    // once, a layout-only child counts what it holds). Only a leading run is
    // kept; it is cut back where the children change and grown when asked.
    std::vector<std::size_t> natives_before;
    // Where the node last sat among its parent's children; checked before use.
    std::size_t slot_hint = 0;

    std::optional<std::string> id;
    std::optional<std::string> stashed_id; // while a recycled cell waits
    std::optional<std::string> alias;
    NodeProbe probe;
    zox_spec::A11yProps a11y;

    zox_reactive::Scope owner;
    layout::NodeLayout layout;

    bool tweaked = false;
    // A row interaction the node hands on to the whole row of its list cell.
    bool whole_row = false;
    std::optional<zox_spec::AnimSpec> implicit_anim;
    bool tooltip_set = false;
    std::optional<std::string> tooltip;
    // Secure entry or a password or one-time-code content type: its text is never recorded.
    bool secret_text = false;
};

} // namespace zox_core
