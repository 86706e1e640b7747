#pragma once
// Navigation services the tree calls. Until navigation lands they give the
// neutral answer: no controllers, no route to report, no back handler.
namespace zox_core::nav {

// Forgets every navigation controller, fallback navigator, back handler and route parameter.
void clear_controllers();
// Reports the current route when it changed since the last report.
void maybe_notify_route_change();
// Tells the toolkit whether an enabled back handler wants the system back request.
void sync_system_back();
// Runs the winning back handler, or releases the interception.
void system_back();

} // namespace zox_core::nav
