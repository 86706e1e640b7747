// Backgrounds, styled surfaces, cards and opacity layers: "zox.container"
// nodes with a native view around the piece.
#include "zox_pieces/decorators/surface.h"
#include "zox_pieces/decorators/ops.h"

#include "zox_core/layout/engine.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

#include "zox_process/core/borrow_cell.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zox_pieces {

using namespace zox_core;
using zox_spec::ContainerPatch;
using zox_spec::ContainerProps;

// Example: a fraction of 0.5 on an 80 by 40 node takes half the shorter side, 20, and gives a
// radius of 10; on a zero size it gives 0. NaN is tested apart because std::clamp and std::max
// would let it through here.
zox_spec::SurfaceStyle Surface::props(bool clip, zox_geometry::Size size) const {
    zox_spec::SurfaceStyle style;
    bool fraction = corner.form == Corner::Form::Fraction;
    if (fraction) {
        double f = std::isnan(corner.value) ? 0.0 : std::clamp(corner.value, 0.0, 1.0);
        style.radius = f * std::max(std::min(size.width, size.height) * 0.5, 0.0);
    } else {
        style.radius = std::isnan(corner.value) ? 0.0 : std::max(corner.value, 0.0);
    }
    style.fill = fill;
    style.border = border;
    style.shadow = shadow;
    style.corners = corners;
    // A fraction counts as rounding even while its radius is 0, so the clip flag does not flip
    // when the real size arrives. With a shadow only the caller's clip counts: a radius of 8
    // without clip is clipped when there is no shadow and left unclipped when there is one.
    style.clip = (!shadow && (fraction || style.radius > 0.0)) || clip;
    return style;
}

ContainerProps container_props(const zox_spec::SurfaceStyle &style) {
    ContainerProps props;
    props.fill = style.fill;
    props.outline = style.border;
    props.corner_radius = style.radius;
    props.shadow = style.shadow;
    props.clip = style.clip;
    props.corners = style.corners;
    return props;
}

RNode layer_node(BuildCx cx) {
    return cx.native("zox.container", ContainerProps{}, layout::PassThrough::shared(), {}, false);
}

namespace {
void patch_node(RNode node, ContainerPatch patch) {
    with_tree([&](TreeOps &tree) { tree.patch(node, std::any(std::move(patch)), false); });
}
} // namespace

Wrap op_background(Reactive<zox_spec::Paint> paint) {
    return [paint = std::move(paint)](Builder inner) mutable -> Builder {
        return [paint = std::move(paint), inner = std::move(inner)](BuildCx cx) mutable {
            zox_spec::Paint initial = paint.get_untracked();
            ContainerProps props;
            // The first paint travels with the creation properties, so a constant background needs
            // no patch. A dynamic one seeds its binding with the same value.
            props.fill = initial;
            RNode node = cx.native("zox.container", props, layout::PassThrough::shared(), {}, false);
            inner(BuildCx(node));
            if (paint.is_dynamic())
                zox_reactive::bind_seeded(
                    std::move(initial), [paint] { return paint.get(); },
                    [node](const zox_spec::Paint &p) { patch_node(node, {ContainerPatch::Background{p}}); });
            return node;
        };
    };
}

namespace {
// What the frame callback and the binding of one styled surface share.
struct SurfaceState {
    zox_process::BorrowCell<Surface> surface;
    // Empty until the first frame is reported; the binding then falls back to a zero size.
    std::optional<zox_geometry::Size> size; // the last size reported
    bool clip = false;
    explicit SurfaceState(Surface s, bool c) : surface(std::move(s)), clip(c) {}
};
} // namespace

Wrap op_styled_surface(Reactive<Surface> surface, bool clip) {
    return [surface = std::move(surface), clip](Builder inner) mutable -> Builder {
        return [surface = std::move(surface), clip, inner = std::move(inner)](BuildCx cx) mutable {
            Surface initial = surface.get_untracked();
            // No size is known during the build, so a fractional corner starts with radius 0 and
            // gets its real one from the frame callback. An absolute radius is already final here.
            zox_spec::SurfaceStyle style = initial.props(clip, {0, 0});
            RNode node =
                cx.native("zox.container", container_props(style), layout::PassThrough::shared(), {}, false);
            inner(BuildCx(node));
            bool fraction = initial.corner.form == Corner::Form::Fraction;
            auto state = std::make_shared<SurfaceState>(initial, clip);
            // A dynamic surface needs the callback even if it starts with an absolute corner,
            // because a later value may bring a fraction. A constant absolute corner does not
            // depend on the size and skips it.
            if (surface.is_dynamic() || fraction) {
                auto callback =
                    std::make_shared<const std::function<std::optional<std::any>(zox_geometry::Size)>>(
                        [state](zox_geometry::Size size) -> std::optional<std::any> {
                            // Changes of up to 0.25 on both sides are ignored: from 100 by 50, a
                            // width of 100.2 is skipped and 100.3 passes. Skipped sizes are not
                            // recorded, so slow drift adds up: 100.2 and then 100.4 passes at the
                            // second step.
                            if (state->size && std::abs(size.width - state->size->width) <= 0.25 &&
                                std::abs(size.height - state->size->height) <= 0.25)
                                return std::nullopt;
                            state->size = size;
                            // The surface may be in the middle of an update, and borrowing it
                            // again must be avoided. The size is already recorded above, so the
                            // binding picks it up when it computes its own patch after the write.
                            if (state->surface.is_borrowed())
                                return std::nullopt;
                            return state->surface.with([&](const Surface &s) -> std::optional<std::any> {
                                // Asks the surface held now, not the initial one, since the
                                // binding may have changed the corner's form. An absolute radius
                                // does not vary with the size and needs no patch.
                                if (s.corner.form != Corner::Form::Fraction)
                                    return std::nullopt;
                                return std::any(
                                    ContainerPatch{ContainerPatch::Surface{s.props(state->clip, size)}});
                            });
                        });
                layout::patch_on_frame(node, std::move(callback));
                // Ties the frame patches to the building scope, so they stop when it is cleaned
                // up.
                zox_reactive::Scope::current().on_cleanup([node] { layout::stop_frame_patches(node); });
            }
            if (surface.is_dynamic())
                zox_reactive::bind_seeded(
                    std::move(initial), [surface] { return surface.get(); },
                    [state, node](const Surface &s) {
                        // The held surface is replaced before the patch, so later frames compute
                        // from the new value. The patch itself uses the last reported size, which
                        // keeps a fractional radius right without waiting for another frame.
                        state->surface.with_mut([&](Surface &held) { held = s; });
                        zox_spec::SurfaceStyle next =
                            s.props(state->clip, state->size.value_or(zox_geometry::Size{}));
                        patch_node(node, {ContainerPatch::Surface{next}});
                    });
            return node;
        };
    };
}

Wrap op_card() {
    return [](Builder inner) -> Builder {
        return [inner = std::move(inner)](BuildCx cx) mutable {
            // Read once at build; the same radius serves both the section card and the corner.
            double radius = cx.metrics().card_radius;
            ContainerProps props;
            props.section_card = radius;
            props.corner_radius = radius;
            props.clip = true;
            RNode node = cx.native("zox.container", props, layout::PassThrough::shared(), {}, false);
            inner(BuildCx(node));
            return node;
        };
    };
}

Wrap op_opacity(Reactive<double> opacity) {
    return [opacity = std::move(opacity)](Builder inner) mutable -> Builder {
        return [opacity = std::move(opacity), inner = std::move(inner)](BuildCx cx) mutable {
            // The layer starts with default properties, and its opacity arrives through the
            // binding once the inside has been built.
            RNode node = layer_node(cx);
            inner(BuildCx(node));
            // Also a constant goes through the binding: it applies once at creation.
            zox_reactive::bind([opacity] { return opacity.get(); },
                               [node](const double &value) {
                                   with_tree([&](TreeOps &tree) { tree.set_node_opacity(node, value); });
                               });
            return node;
        };
    };
}

} // namespace zox_pieces
