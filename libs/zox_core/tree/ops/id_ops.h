#pragma once
// Tree operations of element ids, automation probes and the read-only queries automation uses.
#include "zox_core/tree/node_probe.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/toolkit/view_state.h"

#include "zox_geometry/space/rect.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_core {

class TreeIdOps {
public:
    virtual ~TreeIdOps() = default;

    virtual void set_id(RNode node, std::string_view id) = 0;
    // A further id find_by_id answers the node for; nothing goes to the toolkit.
    virtual void set_id_alias(RNode node, std::string_view alias) = 0;
    // Sorted; only grows while the tree lives.
    virtual std::vector<std::string> mounted_id_families() const = 0;
    // Exact match, preferring the focused window (else the main one).
    virtual std::optional<RNode> find_by_id(std::string_view id) const = 0;

    // Enabled reads false inside a disabled subtree.
    virtual std::optional<NodeProbe> node_probe(RNode node) const = 0;
    virtual void set_probe_focused(RNode node, bool focused) = 0;
    virtual void set_probe_selected(RNode node, bool selected, std::int64_t index) = 0;
    virtual void set_probe_value(RNode node, std::string text, double number) = 0;
    virtual std::optional<zox_spec::Displayed> read_displayed(RNode node) = 0;
    virtual std::optional<zox_geometry::Rect> node_frame(RNode node) const = 0;
};

} // namespace zox_core
