/*
 * Supplies the colours that system roles resolve to. Two constant tables hold the light and dark
 * appearance, and a slot in the thread's state can override them for one thread. A lookup asks
 * that slot first and falls back to the environment, so both() follows whatever current() returns.
 */
#include "zox_spec/ink/palette.h"

#include "zox_spec/detail/thread_state.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace zox_spec::ink {
namespace {

using zox_geometry::Color;

// Channels go from 0..255 to 0..1, so 51 becomes 0.2; alpha is already a fraction and passes
// through unscaled.
constexpr Color rgb(int r, int g, int b, double a) {
    return Color{r / 255.0, g / 255.0, b / 255.0, a};
}

// Entries are found by position through operator[], so their order must match SystemColor; a
// swapped pair would still compile and give two roles each other's colour.
constexpr Palette kLight{{
                             rgb(10, 102, 255, 1),    // Accent
                             rgb(29, 29, 31, 1),      // Label
                             rgb(110, 110, 115, 1),   // SecondaryLabel
                             rgb(255, 255, 255, 1),   // Background
                             rgb(243, 242, 247, 1),   // ControlBackground
                             rgb(60, 60, 67, 0.3),    // TertiaryLabel
                             rgb(60, 60, 67, 0.3),    // Placeholder
                             rgb(0, 102, 204, 1),     // Link
                             rgb(60, 60, 67, 0.29),   // Separator
                             rgb(120, 120, 128, 0.2), // Fill
                             rgb(242, 242, 247, 1),   // SecondaryBackground
                             rgb(255, 255, 255, 1),   // UnderPageBackground
                             rgb(10, 102, 255, 0.25), // SelectedTextBackground
                             rgb(255, 59, 48, 1),     // Red
                             rgb(52, 199, 89, 1),     // Green
                             rgb(255, 149, 0, 1),     // Orange
                         },
                         false};

constexpr Palette kDark{{
                            rgb(63, 131, 255, 1),     // Accent
                            rgb(245, 245, 247, 1),    // Label
                            rgb(152, 152, 157, 1),    // SecondaryLabel
                            rgb(30, 30, 32, 1),       // Background
                            rgb(44, 44, 46, 1),       // ControlBackground
                            rgb(235, 235, 245, 0.3),  // TertiaryLabel
                            rgb(235, 235, 245, 0.3),  // Placeholder
                            rgb(77, 163, 255, 1),     // Link
                            rgb(84, 84, 88, 0.6),     // Separator
                            rgb(120, 120, 128, 0.36), // Fill
                            rgb(22, 22, 24, 1),       // SecondaryBackground
                            rgb(58, 58, 60, 1),       // UnderPageBackground
                            rgb(63, 131, 255, 0.35),  // SelectedTextBackground
                            rgb(255, 69, 58, 1),      // Red
                            rgb(48, 209, 88, 1),      // Green
                            rgb(255, 159, 10, 1),     // Orange
                        },
                        true};

// An empty optional means nothing is installed; the reference lets the same accessor serve reading
// and replacing.
std::optional<Palette> &installed() {
    return zox_spec::detail::thread_state().installed_palette;
}

} // namespace

const Palette &Palette::light() {
    return kLight;
}
const Palette &Palette::dark_palette() {
    return kDark;
}

Palette Palette::current() {
    if (const auto &palette = installed())
        return *palette;
    // Read on every call: tests and the theme switch change it at run time.
    const char *theme = std::getenv("ZOX_THEME");
    // getenv gives null for an unset variable, and building a string_view from null is undefined,
    // so the pointer is tested first. "Dark" fails the exact comparison and gives light.
    return (theme && std::string_view(theme) == "dark") ? kDark : kLight;
}

void Palette::set_current(Palette palette) {
    installed() = std::move(palette);
}

std::pair<Palette, Palette> Palette::both() {
    Palette p = current();
    // The flag decides which half is replaced: with a custom dark palette installed, the pair is
    // kLight and that palette.
    if (p.dark)
        return {kLight, std::move(p)};
    return {std::move(p), kDark};
}

} // namespace zox_spec::ink
