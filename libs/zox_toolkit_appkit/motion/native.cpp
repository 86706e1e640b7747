/*
 * Connects the flights to the native widgets: it supplies the Host that draws and ticks, keeps one
 * Flights per thread and offers the setters for views. The frame, transform and background setters
 * first read what is on screen, then store the new value in the tables or the widget, and then
 * pass start and target to the flights. `displayed` reads the state back, values in mid-animation
 * included.
 */
#include "zox_toolkit_appkit/motion/native.h"

#include "zox_toolkit_appkit/frame/frame.h"
#include "zox_toolkit_appkit/geometry/geometry.h"
#include "zox_toolkit_appkit/motion/flights.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/flipped.h"
#include "platform/appkit/ticks.h"
#include "platform/appkit/window.h"

#include "zox_process/core/borrow_cell.h"

#include <cmath>

namespace zox_toolkit_appkit::motion {
namespace pa = platform::appkit;

namespace {

pa::Widget *widget(Key view) {
    return widget_of(zox_spec::NativeView{view});
}

Key key(pa::Widget *w) {
    return key_of(view_of(w));
}

class NativeHost final : public Host {
public:
    // The clock itself, not the frame clock's last frame: an idle clock's
    // frame time can be far behind, and a flight would start already ended.
    double now(Key) override { return frame::seconds_of(pa::monotonic_us()); }

    void want_frames(Key view) override {
        // The callback keeps the key and looks the flights up again at each frame; tick's answer
        // is passed on to say whether more frames are wanted.
        pa::add_tick(widget(view), [view](const pa::FrameTime &time) {
            return flights().tick(view, frame::seconds_of(time.frame_us));
        });
    }

    void show_geometry(Key view, const std::optional<Geo> &shown) override {
        pa::Widget *w = widget(view);
        if (!shown) {
            geometry::apply(w);
            return;
        }
        const Geo &g = *shown;
        // The frame has the unscaled size, the scales go into the matrix, and the translation is
        // 0, 0 because geo_from already added it to the centre. A base x of 10, width 40 and tx 5
        // give cx 35 and a left edge of 15.
        pa::set_child_frame(w, {g.cx - g.width / 2, g.cy - g.height / 2, g.width, g.height});
        double c = std::cos(g.rotation), s = std::sin(g.rotation);
        pa::set_child_transform(w, pa::CentreTransform{g.sx * c, g.sx * s, -g.sy * s, g.sy * c, 0, 0});
    }

    void show_opacity(Key view, double opacity) override { pa::set_opacity(widget(view), opacity); }
    double native_opacity(Key view) override { return double(pa::opacity(widget(view))); }

    void show_fill(Key view, const std::optional<zox_geometry::Color> &fill) override {
        pa::Widget *w = widget(view);
        // Only flipped widgets take a fill override; for others the request is dropped.
        if (!pa::is_flipped(w))
            return;
        if (fill)
            pa::flipped_set_fill_override(
                w, pa::Rgba{float(fill->r), float(fill->g), float(fill->b), float(fill->a)});
        else
            pa::flipped_set_fill_override(w, std::nullopt);
    }
};

// `host` comes before `flights` because Flights keeps a reference to it: members are built in this
// order and destroyed in reverse.
struct Root {
    NativeHost host;
    Flights flights{host};
};

std::optional<Shown> shown_of(pa::Widget *view) {
    Key k = key(view);
    return flights().shown_geometry(k, tables().base_frames.get(k), tables().transforms.get(k));
}

} // namespace

Flights &flights() {
    Root &root = zox_process::thread_root<Root>(
        "zox_toolkit_appkit: per-thread tables used after the thread's storage was torn down");
    return root.flights;
}

void set_frame(pa::Widget *view, const zox_geometry::Rect &frame,
               const std::optional<zox_spec::AnimSpec> &anim) {
    Key k = key(view);
    // Must come before the insert, which replaces the old frame. For a view with no base frame yet
    // this is none, and that is how move_geometry knows a first placement, which it does not
    // animate.
    std::optional<Shown> shown = shown_of(view);
    tables().base_frames.insert(k, frame);
    // Picks up a transform that set_transform stored before the view had a frame.
    Shown target{frame, tables().transforms.get(k).value_or(zox_geometry::Transform{})};
    flights().move_geometry(k, shown, target, anim, [view] { geometry::apply(view); });
}

void set_transform(pa::Widget *view, const zox_geometry::Transform &transform,
                   const std::optional<zox_spec::AnimSpec> &anim) {
    Key k = key(view);
    std::optional<Shown> shown = shown_of(view);
    tables().transforms.insert(k, transform);
    auto base = tables().base_frames.get(k);
    // Takes effect with the first frame.
    if (!base)
        return;
    flights().move_geometry(k, shown, Shown{*base, transform}, anim, [view] { geometry::apply(view); });
}

void set_opacity(pa::Widget *view, const std::optional<zox_spec::AnimSpec> &anim, double opacity) {
    flights().set_opacity(key(view), anim, opacity);
}

namespace {
// None for a widget that is not flipped, has no surface or has no fill on it; a background set on
// such a view has no start colour and does not fade.
std::optional<zox_geometry::Color> own_fill(pa::Widget *view) {
    if (!pa::is_flipped(view))
        return std::nullopt;
    const pa::Surface *s = pa::flipped_surface(view);
    if (!s || !s->fill)
        return std::nullopt;
    return zox_geometry::Color{s->fill->red, s->fill->green, s->fill->blue, s->fill->alpha};
}
} // namespace

std::optional<zox_geometry::Color> shown_background(pa::Widget *view) {
    return flights().shown_background(key(view), own_fill(view));
}

void set_background(pa::Widget *container, const std::optional<zox_geometry::Color> &fill,
                    const std::optional<zox_spec::AnimSpec> &anim) {
    // Read before the widget's own fill is replaced, otherwise the start would already be the new
    // colour. During a fill it is the mixed colour, so the next fade goes on from there.
    std::optional<zox_geometry::Color> start = shown_background(container);
    if (fill)
        pa::flipped_set_background(container,
                                   pa::Rgba{float(fill->r), float(fill->g), float(fill->b), float(fill->a)});
    flights().set_background(key(container), start, fill, anim);
}

zox_spec::Displayed displayed(pa::Widget *view) {
    zox_spec::Displayed d;
    d.opacity = flights().shown_opacity(key(view), double(pa::opacity(view)));
    if (std::optional<Shown> shown = shown_of(view)) {
        // During a flight `shown` is the state in between, so frame and translation follow the
        // screen and not the tables.
        d.frame = geometry::in_window(view, geometry::compose(shown->frame, shown->transform).frame);
        d.translation = zox_geometry::Point{shown->transform.tx, shown->transform.ty};
    } else {
        d.translation = zox_geometry::Point{0, 0};
        // A view without a base frame is measured inside its window's content. With no window, or
        // no answer from bounds_in, d.frame keeps its default.
        if (pa::window_of(view))
            if (auto b = pa::bounds_in(view, pa::window_content(pa::window_of(view))))
                d.frame = zox_geometry::Rect{b->x, b->y, b->width, b->height};
    }
    if (pa::is_flipped(view))
        d.background = shown_background(view);
    return d;
}

} // namespace zox_toolkit_appkit::motion
