#include "zox_core/status/status.h"

namespace zox_core::status {

void reset_status() {}
void boot_sync() {}

} // namespace zox_core::status
