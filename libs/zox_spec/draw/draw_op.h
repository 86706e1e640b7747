#pragma once
// One canvas drawing operation; a canvas is a list of them replayed in order.
#include "zox_spec/font/canvas_font.h"
#include "zox_spec/font/text_anchor.h"
#include "zox_spec/ink/ink.h"
#include "zox_spec/ink/paint.h"
#include "zox_spec/shape/shape.h"
#include "zox_spec/shape/stroke_style.h"
#include "zox_spec/symbol/bitmap_id.h"

#include "zox_geometry/color/color.h"
#include "zox_geometry/space/point.h"
#include "zox_geometry/space/rect.h"
#include "zox_geometry/space/transform.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_spec {

struct DrawOp {
    struct Fill {
        Shape shape;
        Paint paint;
        bool operator==(const Fill &) const = default;
    };
    struct Stroke {
        Shape shape;
        StrokeStyle style;
        Paint paint;
        bool operator==(const Stroke &) const = default;
    };
    struct Text {
        std::string text;
        CanvasFont font;
        zox_geometry::Point position;
        double size = 0.0;
        zox_geometry::Color color;
        TextAnchor anchor;
        bool operator==(const Text &) const = default;
    };
    // One shape drawn at every offset as one combined path: stroked with the style
    // when there is one, filled otherwise.
    struct Instances {
        Shape shape;
        std::vector<zox_geometry::Point> offsets;
        std::optional<StrokeStyle> stroke;
        Paint paint;
        bool operator==(const Instances &) const = default;
    };
    // Held by reference: a long instance list is shared, not copied, with the op.
    // Compared by content even when shared: a NaN inside must still count as a change.
    struct Path {
        std::shared_ptr<const Instances> instances;
        bool operator==(const Path &o) const {
            if (!instances || !o.instances)
                return !instances && !o.instances;
            return *instances == *o.instances;
        }
    };
    struct Image {
        std::optional<zox_geometry::Rect> source;
        BitmapId bitmap = 0;
        zox_geometry::Rect dest;
        double opacity = 1.0;
        bool operator==(const Image &) const = default;
    };
    struct Clip {
        Shape shape;
        bool operator==(const Clip &) const = default;
    };
    struct ShadowSpec {
        Ink color;
        double blur = 0.0;
        double dx = 0.0;
        double dy = 0.0;
        bool operator==(const ShadowSpec &) const = default;
    };
    // Absent: the shadow is cleared.
    struct Shadow {
        std::optional<ShadowSpec> shadow;
        bool operator==(const Shadow &) const = default;
    };
    struct Blend {
        std::uint8_t mode = 0; // the platform's blend mode number
        bool operator==(const Blend &) const = default;
    };
    struct Save {
        bool operator==(const Save &) const = default;
    };
    struct Restore {
        bool operator==(const Restore &) const = default;
    };
    struct Transform {
        zox_geometry::Transform transform;
        bool operator==(const Transform &) const = default;
    };
    using Variant =
        std::variant<Fill, Stroke, Text, Path, Image, Clip, Shadow, Blend, Save, Restore, Transform>;

    Variant op;

    DrawOp() : op(Save{}) {}
    template <class T>
    requires std::is_constructible_v<Variant, T &&> DrawOp(T &&v) : op(std::forward<T>(v)) {}

    static DrawOp fill(Shape shape, Paint paint) { return Fill{std::move(shape), std::move(paint)}; }
    static DrawOp stroke(Shape shape, StrokeStyle style, Paint paint) {
        return Stroke{std::move(shape), std::move(style), std::move(paint)};
    }
    static DrawOp instances(Shape shape, std::vector<zox_geometry::Point> offsets,
                            std::optional<StrokeStyle> stroke, Paint paint) {
        return Path{std::make_shared<const Instances>(
            Instances{std::move(shape), std::move(offsets), std::move(stroke), std::move(paint)})};
    }
    static DrawOp clip(Shape shape) { return Clip{std::move(shape)}; }
    static DrawOp shadow(Ink color, double blur, double dx, double dy) {
        return Shadow{ShadowSpec{std::move(color), blur, dx, dy}};
    }
    static DrawOp clear_shadow() { return Shadow{}; }
    static DrawOp save() { return Save{}; }
    static DrawOp restore() { return Restore{}; }
    static DrawOp transform(zox_geometry::Transform t) { return Transform{t}; }

    // 0 Fill … 10 Transform.
    std::size_t tag() const { return op.index(); }
    template <class T> const T *as() const { return std::get_if<T>(&op); }

    bool operator==(const DrawOp &) const = default;
};

} // namespace zox_spec
