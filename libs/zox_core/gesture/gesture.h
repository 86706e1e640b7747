#pragma once
// The gesture router as the tree and the pump call it. Until recognizers land
// every pointer event goes straight to its owner: no recognizer claims a tap,
// nothing passes on to ancestors, and there is no velocity state to keep. The
// primary-pointer signal is real.
#include "zox_core/tree/rnode.h"

#include "zox_spec/event/event.h"

#include "zox_reactive/signal.h"

#include <utility>
#include <vector>

namespace zox_core::gesture {

enum class Axis : std::uint8_t { Horizontal, Vertical };

using Dispatches = std::vector<std::pair<zox_spec::NodeId, zox_spec::Event>>;

// The pairs the owner's recognizer produces for a pointer event.
Dispatches step(RNode owner, const zox_spec::Event &event);
// Appends what unclaimed gesture events hand to the nearest ancestor that wants the kind.
void pass_on(Dispatches &out, RNode owner, zox_spec::GestureKind kind, double time);
// Whether the node has a tap recognizer that must see the tap.
bool tap_at(RNode owner);
void drag_at(RNode owner, const zox_spec::Event &event, double time);
void note_pan(RNode owner, const zox_spec::Event &event, double time);
void note_fling(RNode owner, const zox_spec::Event::Fling &fling);
void note_enabled(zox_spec::NodeId node, zox_spec::GestureKind kind, bool touches);
void set_axis(zox_spec::NodeId node, Axis axis);
// Drops the node's recognizer state.
void forget(RNode node);

// The thread's primary pointer kind, created once in the root scope with the
// tree's answer (mouse without a free tree) as first value; the pump writes it.
zox_reactive::Signal<zox_spec::PointerKind> pointer_signal();

} // namespace zox_core::gesture
