#pragma once
// The input module as the toolkit value sees it.
#include "zox_toolkit_appkit/input/monitor.h"

#include "platform/appkit/input/records.h"

namespace zox_toolkit_appkit::input {

// Installs the pick rule of containers; once per thread.
void start();
// A view is released: its disabled root gives its views back, its presses and
// its held tap end silently, and its node's key claims end.
void forget_view(platform::appkit::ViewKey view);

} // namespace zox_toolkit_appkit::input
