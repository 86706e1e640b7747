#pragma once
// Per-window ambient values as the tree's teardown sees them. Until they land
// no window has any.
namespace zox_core::ambient {

// Clears the per-window ambient values and keyboard overlaps.
void clear_windows();

} // namespace zox_core::ambient
