#pragma once
// The composed parts of a colour picker for toolkits without a native colour
// well: a hue strip, a saturation and brightness field, and a row of preset
// swatches, each a canvas editing the caller's signals.
#include "zox_pieces/canvas/draw.h"
#include "zox_pieces/decorators/decorated.h"

#include "zox_core/build/piece.h"

#include "zox_spec/support/cap.h"

#include "zox_geometry/color/color.h"

#include "zox_reactive/signal.h"

#include <optional>
#include <vector>

namespace zox_pieces::colorpicker {

inline constexpr double kStripWidth = 264.0;
inline constexpr double kStripHeight = 20.0;
inline constexpr double kFieldHeight = 160.0;
inline constexpr double kSwatch = 26.0;

struct Hsv {
    double hue = 0.0; // degrees 0..360
    double saturation = 0.0;
    double value = 0.0;
};

// Capability 4; unsupported is reported as composed.
zox_spec::Support support();

// Twelve hues 30° apart at saturation 0.78 and value 0.92, then white, grey and black.
std::vector<zox_geometry::Color> default_presets();
Hsv to_hsv(const zox_geometry::Color &color);

void checkerboard(Draw &d, double width, double height);
void slider_thumb(Draw &d, double fraction, double length, double height);
void marker(Draw &d, double x, double y, double radius);

// 264 × 20.
zox_core::AnyPiece hue_strip(zox_reactive::Signal<double> hue);
// 264 × 160.
zox_core::AnyPiece shade_field(zox_reactive::Signal<double> hue, zox_reactive::Signal<double> saturation,
                               zox_reactive::Signal<double> value);
// One 26 × 26 swatch per colour, 6 points apart; a tap takes the colour over
// (and its alpha, when the row has an alpha signal).
zox_core::AnyPiece preset_row(std::vector<zox_geometry::Color> presets, zox_reactive::Signal<double> hue,
                              zox_reactive::Signal<double> saturation, zox_reactive::Signal<double> value,
                              std::optional<zox_reactive::Signal<double>> alpha);

} // namespace zox_pieces::colorpicker
