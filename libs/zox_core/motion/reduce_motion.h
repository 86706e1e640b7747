#pragma once
// Whether motion is reduced at this moment: the test switch, or the system
// setting last noted on this thread. Read without subscribing.
namespace zox_core::motion {

bool reduce_motion_now();
// Records the system setting and writes the reduce-motion signal on change.
void note_reduce_motion(bool reduced);

} // namespace zox_core::motion
