#include "zox_reactive/signal.h"

namespace zox_reactive::detail {

void panic_disposed_read(const std::source_location &site) {
    zox_process::panic("zox-reactive: read of disposed Signal created at " + format_site(site) +
                       " (use try_with in closures that can outlive their scope)");
}

} // namespace zox_reactive::detail
