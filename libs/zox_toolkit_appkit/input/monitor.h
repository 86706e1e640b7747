#pragma once
// The toolkit's event monitor: ends key claims at key-up, keeps the primary
// pointer kind, and drives press tracking.
#include "platform/appkit/input/pointer_record.h"
#include "zox_spec/event/gesture.h"

namespace zox_toolkit_appkit::input {

// Installs the monitor on every native, once.
void install_monitor();
// The monitor's pointer half; true swallows the event.
bool observe_pointer(const platform::appkit::PointerRecord &event);
zox_spec::PointerKind pointer_kind();

} // namespace zox_toolkit_appkit::input
