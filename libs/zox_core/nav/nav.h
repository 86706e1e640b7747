#pragma once
// Navigation services the tree and the launch call. Until navigation lands
// they give the neutral answer: no controllers, no routes, no back handler.
#include <optional>
#include <string>
#include <string_view>

namespace zox_core::nav {

// Forgets every navigation controller, fallback navigator, back handler and route parameter.
void clear_controllers();
// Reports the current route when it changed since the last report.
void maybe_notify_route_change();
// Tells the toolkit whether an enabled back handler wants the system back request.
void sync_system_back();
// Runs the winning back handler, or releases the interception.
void system_back();
// The current route, none without a navigation controller.
std::optional<std::string> current_route();
// Whether a navigation controller took the route.
bool navigate(std::string_view route);
// The deep link to open at launch.
std::optional<std::string> launch_deeplink();
// Takes and clears the route requested from outside the process.
std::optional<std::string> take_requested_route();
// Feeds routes requested from outside the process into navigation.
void install_route_notifier();

} // namespace zox_core::nav

namespace zox_core {
// Navigates to the route unless it is already current.
void handle_route_request(std::string_view route);
} // namespace zox_core
