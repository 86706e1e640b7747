/*
 * Keeps this thread's copy of the system's reduce-motion setting, on top of which the test switch
 * can force reduction, and passes changes to the signal.
 */
#include "zox_core/motion/reduce_motion.h"

#include "zox_core/appearance/appearance.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/switches/switches.h"
#include "zox_core/tree/tree_access.h"

namespace zox_core::motion {

bool reduce_motion_now() {
    return testing::forced_reduce_motion() || tls().root.reduce_motion;
}

void note_reduce_motion(bool reduced) {
    tls().root.reduce_motion = reduced;
    // Noting creates nothing: the signal starts from the stored value when first asked for.
    if (tls().root.reduce_motion_signal)
        tls().root.reduce_motion_signal->set_if_changed(testing::forced_reduce_motion() || reduced);
}

void note_motion_changed() {
    run_posted_or_defer([] {
        // No answer means the tree could not be asked; the last noted setting then stays.
        std::optional<bool> answer = try_with_tree([](TreeOps &tree) { return tree.app().reduce_motion(); });
        if (answer)
            note_reduce_motion(*answer);
    });
}

} // namespace zox_core::motion
