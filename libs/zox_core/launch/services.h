#pragma once
// Start-up services the launch calls that belong to the application services.
// Until they land: the process logger is whatever the host installed, titles
// are shown as given, and automation scripts are only noted in the log.
#include <string>
#include <string_view>

namespace zox_core {

// Installs the process logger with its level from ZOX_LOG.
void init_logging();
// The title to show for a window title.
std::string decorate_window_title(std::string_view title);
// Runs the colon-separated automation commands on the main thread.
void autodrive(std::string_view script);

} // namespace zox_core
