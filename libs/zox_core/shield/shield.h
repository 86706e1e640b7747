#pragma once
// Requests to disable a cover's interactive dismissal, defer system edge
// gestures or hide the status bar; each is withdrawn by its token.
#include "zox_spec/support/edges.h"

#include "zox_reactive/signal.h"

#include <cstdint>

namespace zox_core::shield {

std::uint64_t next_token();
std::uint64_t push_dismiss_disabled();
void pop_dismiss_disabled(std::uint64_t token);
// Tracked: readers run again after every dismissal or gesture change.
bool dismiss_disabled();
std::uint64_t push_gesture_deferral(zox_spec::Edges edges);
void pop_gesture_deferral(std::uint64_t token);
zox_spec::Edges deferred_edges();
std::uint64_t push_status_bar_request(bool hidden);
void set_status_bar_request(std::uint64_t token, bool hidden);
void pop_status_bar_request(std::uint64_t token);
bool status_bar_hidden();
zox_reactive::Signal<std::uint64_t> changed_signal();

} // namespace zox_core::shield
