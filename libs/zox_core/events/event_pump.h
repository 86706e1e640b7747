#pragma once
// The event queue: every native event enters through one sink, waits while the
// tree is in use, and is pumped as soon as it is free. The pump routes framework
// results to their services and delivers everything else to exactly one node's
// handlers inside one reactive batch (key and focus events also reach the
// single-child wrappers directly above the node).
#include "zox_core/state/tls_root.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/event/event.h"

#include <cstdint>
#include <memory>

namespace zox_core {

// The toolkit's event sink: list rows translated, then queued.
void enqueue_native_event(zox_spec::NodeId node, zox_spec::Event event);
// Queues one pair; pumps at once when the tree is free, else at the end of the access.
void enqueue_event(zox_spec::NodeId node, zox_spec::Event event);
// Drains the queue; a pump already running takes what arrives meanwhile.
void pump_events();
// Pump passes so far.
std::uint64_t pump_generation();
// Sees each event once, before it is queued; nothing clears it.
void set_event_observer(std::shared_ptr<const EventObserver> observer);

// Delivers one event to one node's handlers (the application id means the root).
void dispatch_to_node(zox_spec::NodeId node, const zox_spec::Event &event);
// The same, then a reactive flush.
void dispatch_routed(zox_spec::NodeId node, const zox_spec::Event &event);
// Marks the node for measuring and the layout dirty, in one access.
void invalidate_size(RNode node);

} // namespace zox_core
