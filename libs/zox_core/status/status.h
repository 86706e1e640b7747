#pragma once
// Status items as the tree sees them. Until they land there is nothing to reset.
namespace zox_core::status {

// Forgets the status-bar items, their tracking records and the module's flags.
void reset_status();

} // namespace zox_core::status
