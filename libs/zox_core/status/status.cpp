#include "zox_core/status/status.h"

namespace zox_core::status {

void reset_status() {}

} // namespace zox_core::status
