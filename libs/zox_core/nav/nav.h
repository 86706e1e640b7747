#pragma once
// Navigation registries: controllers, fallback navigators and back handlers,
// the route segments waiting for a controller, the current route's
// parameters, the state store and the route observer.
#include "zox_core/nav/nav_group.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zox_core::nav {

NavToken register_nav(NavController controller);
NavToken register_nav_fallback(NavController controller);
NavToken register_back_handler(BackHandler handler);
void unregister_nav(NavToken token);
// Forgets every navigation controller, fallback navigator, back handler and route parameter.
void clear_controllers();

std::vector<std::shared_ptr<BackHandler>> back_handlers_newest_first();
// Highest priority, then deepest in the tree, then newest; only an enabled
// handler on the active page.
std::shared_ptr<BackHandler> winning_back_handler();
bool any_back_handler_wants(const std::vector<std::shared_ptr<BackHandler>> &handlers);
bool run_back_handler();
// Runs the winning back handler, or releases the interception.
void system_back();
// Tells the toolkit whether an enabled back handler wants the system back request.
void sync_system_back();

std::vector<std::shared_ptr<NavController>> active_fallbacks();
// Newest first, stably by layer descending, then depth descending.
std::vector<std::shared_ptr<NavController>> dispatch();
std::optional<std::string> current_route();

std::shared_ptr<const RouteParams> route_params();
std::optional<std::string> route_param(std::string_view key);
void replace_params(RouteParams params);

void set_nav_store(std::shared_ptr<NavStore> store);
bool has_nav_store();
std::optional<std::string> nav_store_load(const std::string &key);
void nav_store_save(const std::string &key, const std::string &value);

void set_nav_observer(NavObserver observer);
void note_navigation(const std::string &route, const std::optional<std::string> &detail);
// Reports the current route when it changed since the last report.
void maybe_notify_route_change();

void set_launch_deeplink(std::string_view link);
// ZOX_DEEPLINK, else the route requested from the process, else the one set.
std::optional<std::string> launch_deeplink();
bool has_launch_deeplink();

// Path segments and query pairs, percent-decoded; empty pieces dropped.
std::pair<std::vector<std::string>, RouteParams> parse_route(std::string_view route);
std::string percent_decode(std::string_view text);
std::string percent_encode(std::string_view text);
std::string encode_route(const std::vector<std::string> &segments, const RouteParams &pairs);

// Whether a controller took the route.
bool navigate(std::string_view route);
bool nav_back();
// Navigates to the route unless it is already current; a route no controller
// takes is logged.
void apply_route_request(std::string_view route);
// Takes and clears the route requested from outside the process.
std::optional<std::string> take_requested_route();
// Has the process route service post each new request to the main thread.
void install_route_notifier();
// Any thread: installs the notifier, then hands the route to the process
// route service (a newer request replaces one not taken yet).
void request_route(std::string_view route);

// The pending segments, front first (for tests and automation).
std::vector<std::string> pending_segments();
// Whether the toolkit was last told to intercept the system back request.
bool system_back_armed();

} // namespace zox_core::nav

namespace zox_core {
// Navigates to the route unless it is already current.
void handle_route_request(std::string_view route);
} // namespace zox_core
