#pragma once
// A colour reference: a fixed colour, a light and dark pair, or a palette role.
#include "zox_spec/ink/palette.h"
#include "zox_spec/ink/system_color.h"

#include "zox_geometry/color/color.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <variant>

namespace zox_spec::ink {

// The compact form: kind 0 Fixed (colour, 0), 1 Adaptive (light, dark),
// 2 System (role, alpha × 255 or 256 for none); colours as 0xAARRGGBB.
struct InkWire {
    std::uint32_t kind = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;

    bool operator==(const InkWire &) const = default;
};

class Ink {
public:
    struct Fixed {
        zox_geometry::Color color;
        bool operator==(const Fixed &) const = default;
    };
    struct Adaptive {
        zox_geometry::Color light;
        zox_geometry::Color dark;
        bool operator==(const Adaptive &) const = default;
    };
    struct System {
        SystemColor role = SystemColor::Accent;
        std::optional<double> alpha; // replaces the role colour's alpha
        bool operator==(const System &) const = default;
    };
    using Variant = std::variant<Fixed, Adaptive, System>;

    Ink() : value_(Fixed{}) {}
    Ink(Fixed f) : value_(f) {}
    Ink(Adaptive a) : value_(a) {}
    Ink(System s) : value_(s) {}
    Ink(zox_geometry::Color c) : value_(Fixed{c}) {}
    static Ink fixed(zox_geometry::Color c) { return Fixed{c}; }
    static Ink adaptive(zox_geometry::Color light, zox_geometry::Color dark) { return Adaptive{light, dark}; }
    static Ink system(SystemColor role, std::optional<double> alpha = std::nullopt) {
        return System{role, alpha};
    }

    const Variant &value() const { return value_; }
    std::size_t tag() const { return value_.index(); }
    bool is_fixed() const { return value_.index() == 0; }

    zox_geometry::Color resolve(const Palette &palette) const;
    // Against the thread's current palette.
    zox_geometry::Color resolved() const;
    std::pair<zox_geometry::Color, zox_geometry::Color> pair(const Palette &light, const Palette &dark) const;

    InkWire wire() const;
    // Nothing for an unknown kind or a role of 16 or more.
    static std::optional<Ink> from_wire(InkWire wire);

    bool operator==(const Ink &) const = default;

private:
    Variant value_;
};

// A colour as 0xAARRGGBB, each channel clamped and rounded half away from zero.
std::uint32_t pack_rounded(const zox_geometry::Color &c);
// The same with each channel truncated, as the draw-list encoding writes it.
std::uint32_t pack_truncated(const zox_geometry::Color &c);

} // namespace zox_spec::ink

namespace zox_spec {
using ink::Ink;
}
