#pragma once
// Colours under the appearance: inks resolved for light or dark, the system
// colours (the fixed table below, GTK 4.8 names no system colours), and the
// tinted buttons whose colours are re-applied when the appearance changes.
#include "platform/appkit/widget.h"
#include "zox_geometry/color/color.h"
#include "zox_spec/ink/ink.h"
#include "zox_spec/ink/system_color.h"

#include <functional>

namespace zox_toolkit_appkit::color {

// The fallback RGBA of a system colour (and palette slot) in each appearance.
zox_geometry::Color system_rgba(zox_spec::SystemColor role, bool dark);

// An ink drawn in a light or dark context: a pair picks its side, a palette
// slot takes the system colour with its alpha override.
zox_geometry::Color color_in(const zox_spec::Ink &ink, bool dark);
// `f` applied to both sides; a slot gives a fixed colour when both sides agree.
zox_spec::Ink map_ink(const zox_spec::Ink &ink,
                      const std::function<zox_geometry::Color(zox_geometry::Color)> &f);

// Buttons filled with a tint ink, re-styled by `refresh_tinted`.
void track_tinted(platform::appkit::Widget *button);
// Re-applies the style of every tracked button still alive; released ones
// are dropped. Answers how many were refreshed.
std::size_t refresh_tinted();
// Now and once more on the next turn of the main queue.
void refresh_tinted_soon();

} // namespace zox_toolkit_appkit::color
