#pragma once
// Gesture routing between the event pump and node handlers. Every queued event
// passes through `route`, which drops input to disabled subtrees, records
// native fling velocities and pointer-kind changes, retargets pointer events
// to the node that owns the gesture and feeds that node's recognizer; what
// comes out is the list of (node, event) pairs the pump delivers. Recognizer
// state lives per node until `forget`; tap and long-press timers are
// main-thread tasks on the executor's sleep, whose clock is the frame time base.
#include "zox_core/gesture/recognizer.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/event/event.h"
#include "zox_spec/support/cap.h"

#include "zox_reactive/signal.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zox_core::gesture {

using Dispatches = std::vector<std::pair<zox_spec::NodeId, zox_spec::Event>>;

// The pump's entry: the pairs to deliver, in order.
Dispatches route(zox_spec::NodeId node, const zox_spec::Event &event);
// Interaction events that a disabled subtree does not receive.
bool blocked_when_disabled(const zox_spec::Event &event);

// The pairs the owner's recognizer produces for a drag, tap or press at the time.
Dispatches step(RNode owner, const zox_spec::Event &event, double time);
// Hands what the owner does not use of the kind (Tap or Drag) to the nearest ancestor that wants it.
void pass_on(Dispatches &out, RNode owner, zox_spec::GestureKind kind, double time);
// Whether the node has gesture state, so a tap must go through its recognizer.
bool tap_at(RNode owner);
// Velocity bookkeeping of a drag or pan sample at its target.
void drag_at(RNode owner, const zox_spec::Event &event, double time);
void note_pan(RNode owner, const zox_spec::Event &event, double time);
// A toolkit's own end velocity, kept for the next sample that ends the gesture.
void note_fling(RNode owner, const zox_spec::Event::Fling &fling);

void note_enabled(zox_spec::NodeId node, zox_spec::GestureKind kind, bool emulate);
void set_axis(zox_spec::NodeId node, std::optional<Axis> axis);
// Drops the node's state; its pending timers then end without effect.
void forget(RNode node);
// Drops every node's state, when the thread is readied for a fresh tree.
void forget_all();

// The toolkit's support, with the kinds this module emulates reported as composed.
zox_spec::Support gesture_support(zox_spec::GestureKind kind);
// The node owning events of a kind that hit the node.
std::optional<RNode> target(RNode node, zox_spec::GestureKind kind);
// Enables or disables the subtree; disabling ends the presses in progress inside it.
void set_subtree_enabled(RNode node, bool enabled);
void cancel_disabled();

// The node's last pan velocity for Pan, else its drag velocity; zero for a node without state.
zox_geometry::Point velocity(RNode node, zox_spec::GestureKind kind);

// The thread's primary pointer kind, created once in the root scope with the
// toolkit's answer (mouse without a tree) as first value; routing writes it.
zox_reactive::Signal<zox_spec::PointerKind> pointer_signal();
// Tracked read.
zox_spec::PointerKind primary_pointer();

// Whether the node has state; creates nothing.
bool has_state(RNode node);
// Runs f on the node's state, created when absent.
void with_state(RNode node, const std::function<void(NodeState &)> &f);

} // namespace zox_core::gesture
