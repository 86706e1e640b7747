#include "zox_core/motion/reduce_motion.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/switches/switches.h"

namespace zox_core::motion {

bool reduce_motion_now() {
    return testing::forced_reduce_motion() || tls().root.reduce_motion;
}

void note_reduce_motion(bool reduced) {
    tls().root.reduce_motion = reduced;
    appearance::reduce_motion_signal().set_if_changed(testing::forced_reduce_motion() || reduced);
}

} // namespace zox_core::motion
