#pragma once
// Whether motion is reduced: the test switch, or the system setting last noted
// on this thread.
namespace zox_core::motion {

// Untracked; for decisions made once (starting an animation, an implicit animation).
bool reduce_motion_now();
// Records the system setting and writes the reduce-motion signal, when it exists, on change.
void note_reduce_motion(bool reduced);
// Re-reads the system setting from the tree. Asked during a tree access, it
// runs when the access ends, so the change is not lost.
void note_motion_changed();

} // namespace zox_core::motion
