#pragma once
// The editor's process entry and its main window's options.
#include "zox/launch/launch.h"

namespace zoxapp::res {

// Catalog, title function, sizes and version of the editor's main window.
zox::LaunchOptions window_options();

} // namespace zoxapp::res

extern "C" int zox_main();
