#pragma once
// Thread-level functions of the tree module: each takes its own tree access.
#include "zox_core/tree/ops/gesture_ops.h"
#include "zox_core/tree/rnode.h"

#include <optional>
#include <string>
#include <string_view>

namespace zox_core {

// The node's element id; none, instead of stopping, when the tree is absent or busy.
std::optional<std::string> id_of(zox_spec::NodeId node);
// The accessibility label when not empty, else the probe's value text when not empty.
std::optional<std::string> label_of(zox_spec::NodeId node);
// False without a tree or for an unknown node.
bool takes_secret_text(zox_spec::NodeId node);
// The node that last received focus; reads no tree.
std::optional<RNode> focused_node();
void dispatch_focus_probe(RNode node, bool focused);

void announce(std::string_view text);
void announce_urgent(std::string_view text);

// Scrolls to the target with animation requested.
bool scroll_to(RNode node, const ScrollTarget &target);

} // namespace zox_core
