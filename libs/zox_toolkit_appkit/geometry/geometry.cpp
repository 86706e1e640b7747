/*
 * Records base frames and transforms in side tables, places widgets from those records and
 * computes window positions from the same numbers. The setters store first and then call apply,
 * which does nothing until a base frame exists. For a window position, native_frame composes the
 * view's own frame and in_window then adds the ancestors' origins.
 */
#include "zox_toolkit_appkit/geometry/geometry.h"

#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/window.h"

#include <cmath>
#include <numbers>

namespace zox_toolkit_appkit::geometry {
namespace pa = platform::appkit;

namespace {

Key key(pa::Widget *w) {
    return key_of(view_of(w));
}

} // namespace

void apply(pa::Widget *view) {
    auto base = tables().base_frames.get(key(view));
    if (!base)
        return;
    pa::set_child_frame(view, {base->x, base->y, base->width, base->height});
    if (auto t = tables().transforms.get(key(view)))
        pa::set_child_transform(view, pa::CentreTransform{t->m11, t->m12, t->m21, t->m22, t->tx, t->ty});
    else
        pa::set_child_transform(view, std::nullopt);
}

Composed compose(const zox_geometry::Rect &base, const zox_geometry::Transform &t) {
    // The scales are the lengths of the matrix rows, so a pure rotation leaves them at 1. A base
    // of 10, 20, 100 x 50 scaled by 2 and moved by 5, 0 gives x = 10 - 50 + 5 = -35, y = 20 - 25 =
    // -5 and a size of 200 x 100.
    double sx = std::hypot(t.m11, t.m12), sy = std::hypot(t.m21, t.m22);
    double w = base.width, h = base.height;
    Composed c;
    c.frame = {base.x + (w - sx * w) / 2 + t.tx, base.y + (h - sy * h) / 2 + t.ty, sx * w, sy * h};
    c.bounds = {w, h};
    // A quarter turn with m11 = 0 and m12 = 1 gives 90.
    c.rotation = std::atan2(t.m12, t.m11) * 180 / std::numbers::pi;
    return c;
}

void set_frame(pa::Widget *view, const zox_geometry::Rect &frame) {
    tables().base_frames.insert(key(view), frame);
    apply(view);
}

void set_transform(pa::Widget *view, const zox_geometry::Transform &transform) {
    tables().transforms.insert(key(view), transform);
    apply(view);
}

std::optional<zox_geometry::Rect> native_frame(pa::Widget *view) {
    auto own = tables().base_frames.get(key(view));
    if (!own)
        return std::nullopt;
    zox_geometry::Rect frame = *own;
    if (auto t = tables().transforms.get(key(view)))
        frame = compose(*own, *t).frame;
    return in_window(view, frame);
}

std::optional<zox_geometry::Rect> in_window(pa::Widget *view, zox_geometry::Rect frame) {
    // Without a window there is no content to measure against, so callers get no frame instead of
    // a partial sum.
    if (!pa::window_of(view))
        return std::nullopt;
    // Each ancestor adds its own origin; the window's content sits at 0, 0.
    for (pa::Widget *w = pa::parent_of(view); w; w = pa::parent_of(w)) {
        auto base = tables().base_frames.get(key(w));
        // An ancestor without a recorded frame adds no offset, but the walk goes on above it.
        if (!base)
            continue;
        zox_geometry::Rect placed = *base;
        if (auto t = tables().transforms.get(key(w)))
            placed = compose(*base, *t).frame;
        frame.x += placed.x;
        frame.y += placed.y;
    }
    return frame;
}

} // namespace zox_toolkit_appkit::geometry
