/*
 * Pairs an opaque base colour with a variant for dark surfaces, either derived by legible_on or
 * given after a slash in the text.
 */
#include "zox_geometry/color/tint.h"

#include "zox_process/text/trim.h"

#include <ostream>

namespace zox_geometry {
namespace {

Color opaque(Color color) {
    color.a = 1.0;
    return color;
}

// Tint texts always carry the "#", so a bare number list is never read as a tint.
std::optional<Color> parse_marked(std::string_view text) {
    text = zox_process::text::trim_white_space(text);
    if (text.empty() || text.front() != '#')
        return std::nullopt;
    return Color::parse(text);
}

} // namespace

// dark is computed from base, so base must be declared first in the class: members are initialised
// in declaration order.
Tint::Tint(const Color &accent) : base(opaque(accent)), dark(base.legible_on(kDarkSurface)) {}

std::optional<Tint> Tint::parse(std::string_view text) {
    std::size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        auto base = parse_marked(text.substr(0, slash));
        auto dark = parse_marked(text.substr(slash + 1));
        if (!base || !dark)
            return std::nullopt;
        // An explicit dark colour is taken as given, with no contrast adjustment.
        return Tint(opaque(*base), opaque(*dark));
    }
    auto accent = parse_marked(text);
    if (!accent)
        return std::nullopt;
    return Tint(*accent);
}

std::string Tint::to_string() const {
    // Writes both colours, so parsing the text again does not derive dark anew.
    return base.to_hex_string() + "/" + dark.to_hex_string();
}

std::ostream &operator<<(std::ostream &out, const Tint &tint) {
    return out << tint.to_string();
}

} // namespace zox_geometry
