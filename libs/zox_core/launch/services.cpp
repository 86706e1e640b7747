#include "zox_core/launch/services.h"

#include "zox_process/log/log.h"

namespace zox_core {

void init_logging() {}

std::string decorate_window_title(std::string_view title) {
    return std::string(title);
}

void autodrive(std::string_view script) {
    ZOX_LOG_AT(zox_process::log::Level::Debug, "zox_core",
               "automation is not built in; autodrive script not run: " + std::string(script));
}

} // namespace zox_core
