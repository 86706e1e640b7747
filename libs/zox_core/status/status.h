#pragma once
// Status items as the tree and the launch see them. Until they land there is
// nothing to reset and no keep-running policy to tell.
namespace zox_core::status {

// Forgets the status-bar items, their tracking records and the module's flags.
void reset_status();
// Tells the toolkit again when the policy keeps the application running.
void boot_sync();

} // namespace zox_core::status
