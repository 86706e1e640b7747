/*
 * Turns the core's style values into platform surfaces and puts them on flipped widgets. A solid
 * fill becomes part of the surface while a gradient goes to a painter callback, so set_surface
 * derives both from one style. make_container picks the starting look from the props, and
 * update_container applies one later change to the same widget.
 */
#include "zox_toolkit_appkit/views/container.h"

#include "zox_toolkit_appkit/draw/paint.h"

#include <cairo.h>

namespace zox_toolkit_appkit::views {
namespace pa = platform::appkit;

pa::Rgba rgba(const zox_geometry::Color &c) {
    return pa::Rgba{float(c.r), float(c.g), float(c.b), float(c.a)};
}

namespace {
// Answers nothing for a paint that is not solid, so the surface's fill stays unset and
// set_gradient does the painting.
std::optional<pa::Rgba> solid(const zox_spec::Paint &paint) {
    if (const zox_spec::Ink *ink = paint.solid())
        return rgba(ink->resolved());
    return std::nullopt;
}
} // namespace

void set_gradient(pa::Widget *view, const std::optional<zox_spec::Paint> &fill) {
    if (!fill || fill->solid()) {
        if (pa::flipped_has_painter(view))
            pa::flipped_set_painter(view, nullptr);
        return;
    }
    // The paint is captured by value because the painter outlives the fill argument. Width and
    // height arrive at draw time, so the gradient follows the widget's size.
    pa::flipped_set_painter(view, [paint = *fill](cairo_t *cr, double w, double h) {
        zox_spec::DrawOp op = zox_spec::DrawOp::fill(zox_spec::Shape::rect(0, 0, w, h), paint);
        draw::paint_flipped(cr, std::span(&op, 1), h, 1.0);
    });
}

pa::Surface surface_of(const zox_spec::SurfaceStyle &style) {
    pa::Surface s;
    if (style.shadow) {
        // An ink that is not fixed keeps its shadow even when it resolves to zero alpha now.
        bool invisible = style.shadow->ink.is_fixed() && !(style.shadow->ink.resolved().a > 0);
        if (!invisible)
            s.shadow = pa::Surface::Shadow{rgba(style.shadow->ink.resolved()), style.shadow->blur,
                                           style.shadow->offset_x, style.shadow->offset_y};
    }
    if (style.border)
        s.border = pa::Surface::Border{rgba(style.border->ink.resolved()), style.border->width};
    s.radius = style.radius;
    if (style.fill)
        s.fill = solid(*style.fill);
    s.corners = style.corners;
    s.clip = style.clip;
    return s;
}

void set_surface(pa::Widget *view, const zox_spec::SurfaceStyle &style) {
    pa::flipped_set_surface(view, surface_of(style));
    set_gradient(view, style.fill);
}

pa::Widget *make_container(const zox_spec::ContainerProps *props) {
    pa::Widget *view = pa::flipped_new();
    if (!props)
        return view;
    // A section card wins over fill, outline and radius. Without one of those four, a shadow,
    // corners or clip set no surface.
    if (props->section_card) {
        pa::flipped_set_section_card(view, *props->section_card);
    } else if (props->fill || props->outline || props->corner_radius) {
        zox_spec::SurfaceStyle style;
        style.fill = props->fill;
        style.border = props->outline;
        style.radius = props->corner_radius.value_or(0);
        style.shadow = props->shadow;
        style.corners = props->corners;
        style.clip = props->clip;
        set_surface(view, style);
    }
    return view;
}

void update_container(pa::Widget *view, const zox_spec::ContainerPatch &patch) {
    if (!pa::is_flipped(view))
        return;
    if (const auto *b = std::get_if<zox_spec::ContainerPatch::Background>(&patch.change)) {
        // A gradient leaves the background as it was; a solid paint sets it, and the call below
        // then drops any painter.
        if (auto fill = solid(b->paint))
            pa::flipped_set_background(view, *fill);
        set_gradient(view, b->paint);
    } else if (const auto *s = std::get_if<zox_spec::ContainerPatch::Surface>(&patch.change)) {
        set_surface(view, s->style);
    } else if (const auto *c = std::get_if<zox_spec::ContainerPatch::SectionCard>(&patch.change)) {
        pa::flipped_set_section_card(view, c->radius);
    } else if (const auto *l = std::get_if<zox_spec::ContainerPatch::Separators>(&patch.change)) {
        pa::flipped_set_section_separators(view, l->ys, l->x, l->length);
    }
}

} // namespace zox_toolkit_appkit::views
