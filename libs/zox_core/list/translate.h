#pragma once
// List-row translation of native events: the native list reports display
// positions, the list node hears data indices.
#include "zox_spec/event/event.h"
#include "zox_spec/value/node_id.h"

#include <optional>

namespace zox_core::list {

// The event with its row mapped to the data row, or nothing when it names a
// header or supplementary position.
std::optional<zox_spec::Event> translate_native_event(zox_spec::NodeId node, zox_spec::Event event);

} // namespace zox_core::list
