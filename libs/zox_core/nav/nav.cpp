#include "zox_core/nav/nav.h"

namespace zox_core::nav {

void clear_controllers() {}
void maybe_notify_route_change() {}
void sync_system_back() {}
void system_back() {}
std::optional<std::string> current_route() {
    return std::nullopt;
}
bool navigate(std::string_view) {
    return false;
}
std::optional<std::string> launch_deeplink() {
    return std::nullopt;
}
std::optional<std::string> take_requested_route() {
    return std::nullopt;
}
void install_route_notifier() {}

} // namespace zox_core::nav

namespace zox_core {
void handle_route_request(std::string_view) {}
} // namespace zox_core
