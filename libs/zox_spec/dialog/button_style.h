#pragma once
// Styling of a tinted button.
#include "zox_geometry/color/color.h"

namespace zox_spec {

struct ButtonStyleSpec {
    // The legible foreground for text on the tint: black or white, whichever contrasts more.
    static zox_geometry::Color on_tint(zox_geometry::Color tint) { return tint.on_fill(); }
};

} // namespace zox_spec
