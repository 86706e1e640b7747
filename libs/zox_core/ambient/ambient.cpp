#include "zox_core/ambient/ambient.h"

namespace zox_core::ambient {

void clear_windows() {}

} // namespace zox_core::ambient
