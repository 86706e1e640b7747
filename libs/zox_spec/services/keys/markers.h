#pragma once
// Per-thread marks through which a node declares that it takes key events, or
// typed text through the platform's text input, itself.
#include "zox_spec/keys/modifiers.h"
#include "zox_spec/value/node_id.h"

#include <cstdint>
#include <string_view>

namespace zox_spec::keys {

// Adds the node to the set of nodes that handle key events themselves.
void mark(NodeId node);
// Adds the node to the typed-text set only; a text node needs both marks.
void mark_text(NodeId node);

bool handled(NodeId node);
// In the typed-text set and in the handled set.
bool text(NodeId node);

// Drops both marks; the element tree calls it for every node it releases.
void forget(NodeId node);

// Whether a text field keeps Escape, ArrowUp or ArrowDown for itself: only
// without modifiers and only for a node that handles its keys.
bool field_claims(NodeId node, std::string_view key_name, std::uint8_t modifiers);
inline bool field_claims(NodeId node, std::string_view key_name, Modifiers modifiers) {
    return field_claims(node, key_name, modifiers.bits());
}

} // namespace zox_spec::keys
