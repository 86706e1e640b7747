#pragma once
// One colour per system role plus the appearance it belongs to, with built-in
// light and dark palettes and a per-thread current palette.
#include "zox_spec/ink/system_color.h"

#include "zox_geometry/color/color.h"

#include <array>
#include <utility>

namespace zox_spec::ink {

struct Palette {
    std::array<zox_geometry::Color, kSystemColorCount> colors{};
    bool dark = false;

    const zox_geometry::Color &operator[](SystemColor role) const {
        return colors[static_cast<std::size_t>(role)];
    }

    // The palette installed on this thread, else the built-in one that ZOX_THEME
    // picks ("dark" exactly selects the dark palette; anything else is light).
    static Palette current();
    // Installs the thread's current palette until it is replaced.
    static void set_current(Palette palette);

    static const Palette &light();
    static const Palette &dark_palette();
    static const Palette &fallback(bool dark) { return dark ? dark_palette() : light(); }
    // A light and a dark palette, the current one standing in for its appearance.
    static std::pair<Palette, Palette> both();

    bool operator==(const Palette &) const = default;
};

} // namespace zox_spec::ink

namespace zox_spec {
using ink::Palette;
}
