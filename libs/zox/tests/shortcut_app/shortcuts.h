#pragma once
// The test application's catalog; its launcher shortcuts are declared beside it.
#include "zox/launch/launch.h"

namespace shortcut_app {

zox::AppCatalog catalog();

} // namespace shortcut_app
