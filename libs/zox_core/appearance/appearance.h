#pragma once
// The thread-wide appearance signals, each made with Signal::global on first
// use: the palette, dark mode, reduce motion and the text-scale epoch.
#include "zox_spec/ink/palette.h"

#include "zox_reactive/signal.h"

#include <cstdint>

namespace zox_core::appearance {

zox_reactive::Signal<zox_spec::Palette> palette_signal();
// Starts from the installed toolkit's answer; with no tree installed the first
// use stops.
zox_reactive::Signal<bool> dark_mode_signal();
zox_reactive::Signal<bool> reduce_motion_signal();
zox_reactive::Signal<std::uint64_t> text_scale_epoch_signal();

// Tracked reads.
zox_spec::Palette palette();
bool dark_mode();
bool reduce_motion();
std::uint64_t text_scale_epoch();

// Moves the text-scale epoch on, so text measured at the old scale is redone.
void bump_text_scale_epoch();

// Re-reads dark mode and the palette from the toolkit; nothing while the tree
// is absent or busy.
void note_appearance_changed();

} // namespace zox_core::appearance
