/*
 * Holds the appearance values as global signals in the thread's root slots, each made when first
 * asked for. The plain readers go through the signal getters, so whichever call comes first
 * creates the signal and later ones share it. News of a changed appearance is passed on to the app
 * module.
 */
#include "zox_core/appearance/appearance.h"

#include "zox_core/app/app.h"
#include "zox_core/motion/reduce_motion.h"
#include "zox_core/state/tls_root.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/toolkit/toolkit.h"

#include "zox_process/core/panic.h"

namespace zox_core::appearance {

using zox_reactive::Signal;

Signal<zox_spec::Palette> palette_signal() {
    auto &slot = tls().root.palette_signal;
    if (!slot)
        slot = Signal<zox_spec::Palette>::global(zox_spec::Palette::current());
    return *slot;
}

Signal<bool> dark_mode_signal() {
    auto &slot = tls().root.dark_signal;
    if (!slot) {
        // Asked of the toolkit held beside the tree, so a first read from inside
        // a tree access is no re-entry.
        zox_spec::Toolkit *toolkit = tls().tree.toolkit;
        if (!toolkit)
            zox_process::panic(kNoTree);
        bool dark = toolkit->dark_mode();
        // Looked at a second time because dark_mode() runs toolkit code, which may have come back
        // here and filled the slot; overwriting it would cut off those already holding the first
        // signal.
        if (!slot)
            slot = Signal<bool>::global(dark);
    }
    return *slot;
}

Signal<bool> reduce_motion_signal() {
    auto &slot = tls().root.reduce_motion_signal;
    if (!slot)
        slot = Signal<bool>::global(motion::reduce_motion_now());
    return *slot;
}

Signal<std::uint64_t> text_scale_epoch_signal() {
    auto &slot = tls().root.text_scale_epoch;
    if (!slot)
        slot = Signal<std::uint64_t>::global(0);
    return *slot;
}

zox_spec::Palette palette() {
    return palette_signal().get();
}
bool dark_mode() {
    return dark_mode_signal().get();
}
bool reduce_motion() {
    return reduce_motion_signal().get();
}
std::uint64_t text_scale_epoch() {
    return text_scale_epoch_signal().get();
}

void bump_text_scale_epoch() {
    text_scale_epoch_signal().update([](std::uint64_t &e) { ++e; });
}

void note_appearance_changed() {
    app::note_appearance_changed();
}

} // namespace zox_core::appearance
