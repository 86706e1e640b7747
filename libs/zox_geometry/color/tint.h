#pragma once
// The application's accent colour pair: the accent itself, and the accent made
// legible on the dark surface colour.
#include "zox_geometry/color/color.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace zox_geometry {

struct Tint {
    Color base;
    Color dark;

    // The surface the dark variant has to stay legible on.
    static constexpr Color kDarkSurface{28.0 / 255.0, 28.0 / 255.0, 30.0 / 255.0, 1.0};

    // The accent at full opacity, with its dark variant derived from it.
    explicit Tint(const Color &accent);
    Tint(const Color &base, const Color &dark) : base(base), dark(dark) {}

    // "#accent", or "#base/#dark" to give both; each side must begin with "#".
    static std::optional<Tint> parse(std::string_view text);

    // The two hex strings joined by "/".
    std::string to_string() const;

    bool operator==(const Tint &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Tint &tint);

} // namespace zox_geometry
