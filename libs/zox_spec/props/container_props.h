#pragma once
// The look of a container node: its surface (fill, outline, corner rounding,
// shadow) or a section card behind its content, and the changes to it.
#include "zox_spec/ink/ink.h"
#include "zox_spec/ink/paint.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace zox_spec {

struct SurfaceStyle {
    struct Shadow {
        Ink ink;
        double blur = 0;
        double offset_x = 0;
        double offset_y = 0;
        friend bool operator==(const Shadow &, const Shadow &) = default;
    };
    struct Border {
        Ink ink;
        double width = 0;
        friend bool operator==(const Border &, const Border &) = default;
    };
    std::optional<Shadow> shadow;
    std::optional<Border> border;
    double radius = 0;
    std::optional<Paint> fill;
    std::uint8_t corners = 15; // 1 top-left, 2 top-right, 4 bottom-right, 8 bottom-left
    bool clip = false;         // content clipped to the rounded outline

    friend bool operator==(const SurfaceStyle &, const SurfaceStyle &) = default;
};

struct ContainerProps {
    std::optional<Paint> fill;
    std::optional<SurfaceStyle::Border> outline;
    std::optional<double> corner_radius;
    std::optional<SurfaceStyle::Shadow> shadow;
    bool clip = false;
    std::optional<double> section_card; // the card's corner radius
    std::uint8_t corners = 15;          // the rounded corners, as in SurfaceStyle

    friend bool operator==(const ContainerProps &, const ContainerProps &) = default;
};

struct ContainerPatch {
    struct Background {
        Paint paint;
        friend bool operator==(const Background &, const Background &) = default;
    };
    struct Surface {
        SurfaceStyle style;
        friend bool operator==(const Surface &, const Surface &) = default;
    };
    struct SectionCard {
        double radius = 0;
        friend bool operator==(const SectionCard &, const SectionCard &) = default;
    };
    // The lines between a section's rows, in the card's coordinates.
    struct Separators {
        std::vector<double> ys;
        double x = 0;
        double length = 0;
        friend bool operator==(const Separators &, const Separators &) = default;
    };
    std::variant<Background, Surface, SectionCard, Separators> change;
    friend bool operator==(const ContainerPatch &, const ContainerPatch &) = default;
};

} // namespace zox_spec
