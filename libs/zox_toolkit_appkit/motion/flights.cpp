/*
 * Animates geometry, opacity and background fill for each view, drawing and reading the time
 * through a Host. A setter stores the model value at once, works out what shows now and asks for a
 * plan; if there is something to animate, it records the animation with its end points and
 * requests frames. From then on tick evaluates the record at each frame's time, draws it and drops
 * what has ended. The readers evaluate the same record at the Host's current time, so they can be
 * ahead of the last drawn frame.
 */
#include "zox_toolkit_appkit/motion/flights.h"

#include <cmath>

namespace zox_toolkit_appkit::motion {

using zox_geometry::Color;

// A from and to pair means something only while its animation is set. Resetting the optional ends
// the key and leaves the old end points behind.
struct Flights::Layer {
    Geo geo;            // the model
    double opacity = 1; // the model
    // Until this is set, `opacity` is only the default 1 and says nothing about the view.
    bool has_opacity = false;
    std::optional<Color> fill; // the layer's own fill while filling

    std::optional<Animation> position, bounds, transform;
    Geo geo_from, geo_to;
    std::optional<Animation> fade;
    double fade_from = 1, fade_to = 1;
    std::optional<Animation> tint;
    Color tint_from, tint_to;
    std::uint64_t tint_generation = 0; // the generation its completion ends

    std::optional<Flight> flight;
    bool presenting = false; // a flight's geometry is drawn instead of the model
    std::uint64_t fill_generation = 0;
    bool filling = false;
    // True from the request for frames until tick answers false; a setter that finds it true adds
    // no second request.
    bool ticking = false;
};

namespace {

// None both for a key with no animation and for one that has ended at t, so callers fall back to
// the model in either case.
std::optional<double> at(const std::optional<Animation> &a, double t) {
    if (!a)
        return std::nullopt;
    return progress_at(a->plan, a->timing, t);
}

Color mix(const Color &a, const Color &b, double p) {
    return Color{a.r + (b.r - a.r) * p, a.g + (b.g - a.g) * p, a.b + (b.b - a.b) * p, a.a + (b.a - a.a) * p};
}

bool differ(const Color &a, const Color &b) {
    return a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
}

} // namespace

Flights::Flights(Host &host)
    : host_(host), layers_(zox_spec::sidetable::SideTable<std::shared_ptr<Layer>>::build()) {}

std::shared_ptr<Flights::Layer> Flights::layer(Key view) {
    if (auto l = layers_.get(view))
        return *l;
    auto fresh = std::make_shared<Layer>();
    layers_.insert(view, fresh);
    return fresh;
}

// The readers use this instead of `layer`, so asking about a view creates no record.
std::shared_ptr<Flights::Layer> Flights::find(Key view) const {
    return layers_.get(view).value_or(nullptr);
}

namespace {

// The model with each running key's channels at its progress.
Geo mixed(const Geo &model, const Geo &from, const Geo &to, std::optional<double> position,
          std::optional<double> bounds, std::optional<double> transform) {
    // A channel whose key is not running stays at the model, which is already the target. With cx
    // flying from 0 to 100 at progress 0.25 and no transform key, cx is 25 while the scales are
    // the final ones.
    Geo g = model;
    auto mix = [](double a, double b, double p) { return a + (b - a) * p; };
    if (position) {
        g.cx = mix(from.cx, to.cx, *position);
        g.cy = mix(from.cy, to.cy, *position);
    }
    if (bounds) {
        g.width = mix(from.width, to.width, *bounds);
        g.height = mix(from.height, to.height, *bounds);
    }
    if (transform) {
        g.sx = mix(from.sx, to.sx, *transform);
        g.sy = mix(from.sy, to.sy, *transform);
        g.rotation = mix(from.rotation, to.rotation, *transform);
    }
    return g;
}

} // namespace

Geo Flights::presented_geo(const Layer &l, double t) const {
    return mixed(l.geo, l.geo_from, l.geo_to, at(l.position, t), at(l.bounds, t), at(l.transform, t));
}

namespace {
template <class L> void drop_geometry(L &l) {
    l.position.reset();
    l.bounds.reset();
    l.transform.reset();
}
} // namespace

// Jumps to the model. The ticking flag is left alone: the pending tick answers false by itself
// once no other key runs.
void Flights::stop_geometry(Key view) {
    if (auto l = find(view)) {
        drop_geometry(*l);
        if (std::exchange(l->presenting, false))
            host_.show_geometry(view, std::nullopt);
    }
}

void Flights::move_geometry(Key view, const std::optional<Shown> &shown, const Shown &target,
                            const std::optional<zox_spec::AnimSpec> &anim,
                            const std::function<void()> &apply) {
    // A view that never flew needs no layer record to be placed.
    bool fresh = !find(view);
    if ((!anim || !shown) && fresh) {
        apply();
        return;
    }
    // Holding the shared pointer keeps the record alive through `apply` and the Host calls, even
    // if the table lets go of it meanwhile.
    std::shared_ptr<Layer> l = layer(view);
    // A new record has an empty model, so it is seeded from the screen; otherwise the flight would
    // grow out of a zero-sized box.
    if (fresh)
        l->geo = geo_from(shown->frame, shown->transform);
    // The apply step has set the model; only a flight drawn over it needs undoing.
    auto show_model = [&] {
        if (std::exchange(l->presenting, false))
            host_.show_geometry(view, std::nullopt);
    };
    auto place_now = [&] {
        drop_geometry(*l);
        l->flight.reset();
        apply();
        l->geo = geo_from(target.frame, target.transform);
        show_model();
    };
    // The first placement is never animated.
    if (!anim || !shown) {
        place_now();
        return;
    }
    // The start is taken before the model is replaced below, because presented_geo fills idle
    // channels from it. The position key stands for the whole flight: bounds, and transform if
    // set, share its plan and timing.
    double now = host_.now(view);
    Geo start = at(l->position, now) ? presented_geo(*l, now) : l->geo;
    apply();
    l->geo = geo_from(target.frame, target.transform);
    Geo end = l->geo;
    // Only the flight's end is unwound. The model keeps the plain angle, which looks the same
    // because the two differ by whole turns at most.
    end.rotation = unwound_rotation(start.rotation, parts_of(shown->transform).degrees,
                                    parts_of(target.transform).degrees, end.rotation);
    Plan plan = plan_geometry(*anim, moves_only(start, end));
    drop_geometry(*l);
    // progress serves as a test for visible change here: it answers none when nothing moves
    // enough, otherwise 0, which still counts as a value.
    if (plan.kind == Plan::Kind::None || !progress(start, end, start)) {
        l->flight.reset();
        show_model();
        return;
    }
    Animation a{plan, timing_of(*anim, plan, now)};
    l->geo_from = start;
    l->geo_to = end;
    l->position = a;
    l->bounds = a;
    if (std::abs(start.sx - end.sx) >= 1e-9 || std::abs(start.sy - end.sy) >= 1e-9 ||
        std::abs(start.rotation - end.rotation) >= 1e-9)
        l->transform = a;
    l->flight = Flight{*shown, target, start, end};
    l->presenting = true;
    // `apply` has already put the view at its target, so the start is drawn now instead of waiting
    // for the first tick.
    host_.show_geometry(view, presented_geo(*l, now));
    if (!std::exchange(l->ticking, true))
        host_.want_frames(view);
}

std::optional<Shown> Flights::shown_geometry(Key view, const std::optional<zox_geometry::Rect> &base,
                                             const std::optional<zox_geometry::Transform> &transform) {
    if (!base)
        return std::nullopt;
    Shown s{*base, transform.value_or(zox_geometry::Transform{})};
    std::shared_ptr<Layer> l = find(view);
    if (!l || !l->flight)
        return s;
    double now = host_.now(view);
    // The flight record outlives its animation, since tick drops the keys but not the flight; the
    // position key decides whether it still applies.
    if (!at(l->position, now))
        return s;
    const Flight &f = *l->flight;
    // Progress is measured on the layer's geometry and applied to the core's terms: if cx changes
    // most, from 0 to 200, and is now at 50, frame and transform are mixed at 0.25.
    if (auto p = progress(f.start, f.end, presented_geo(*l, now)))
        return lerp(f.from, f.to, *p);
    return f.to;
}

void Flights::set_opacity(Key view, const std::optional<zox_spec::AnimSpec> &anim, double opacity) {
    std::shared_ptr<Layer> l = layer(view);
    double now = host_.now(view);
    double start = l->opacity;
    if (!l->has_opacity)
        start = l->opacity = host_.native_opacity(view);
    // A running fade moves the start to the value on screen: interrupted at progress 0.5 between 1
    // and 0, the new fade begins at 0.5.
    if (auto p = at(l->fade, now))
        start = l->fade_from + (l->fade_to - l->fade_from) * *p;
    // The same value again is no change: a running fade stops on it.
    bool changed = std::abs(opacity - l->opacity) > 1e-6;
    l->opacity = opacity;
    l->has_opacity = true;
    std::optional<Plan> plan;
    if (anim)
        plan = plan_opacity(*anim);
    // The last test catches a new target that the running fade happens to be showing already.
    if (!plan || plan->kind == Plan::Kind::None || !changed || std::abs(opacity - start) <= 1e-6) {
        l->fade.reset();
        host_.show_opacity(view, opacity);
        return;
    }
    l->fade = Animation{*plan, timing_of(*anim, *plan, now)};
    // Single precision, as a layer's opacity is.
    l->fade_from = double(float(start));
    l->fade_to = double(float(opacity));
    // shown_opacity reads the fade just stored, so the animation and both end points must be set
    // before this call.
    host_.show_opacity(view, shown_opacity(view, opacity));
    if (!std::exchange(l->ticking, true))
        host_.want_frames(view);
}

double Flights::shown_opacity(Key view, double model) {
    std::shared_ptr<Layer> l = find(view);
    if (!l || !l->has_opacity)
        return model;
    if (auto p = at(l->fade, host_.now(view)))
        return l->fade_from + (l->fade_to - l->fade_from) * *p;
    return l->opacity;
}

void Flights::set_background(Key view, const std::optional<Color> &start, const std::optional<Color> &target,
                             const std::optional<zox_spec::AnimSpec> &anim) {
    std::optional<Plan> plan;
    if (anim)
        plan = plan_background(*anim);
    // Each case that cannot animate goes through end_fill, so an older fill does not stay drawn
    // over the new background.
    if (!target || !start || !plan || plan->kind == Plan::Kind::None || !differ(*start, *target)) {
        end_fill(view);
        return;
    }
    std::shared_ptr<Layer> l = layer(view);
    double now = host_.now(view);
    // A running fill's completion now carries a stale generation and does nothing.
    l->tint_generation = ++l->fill_generation;
    // Must be set before shown_background is called below, which would otherwise answer with the
    // target and skip the start colour.
    l->filling = true;
    l->fill = *target;
    l->tint = Animation{*plan, timing_of(*anim, *plan, now)};
    l->tint_from = *start;
    l->tint_to = *target;
    host_.show_fill(view, shown_background(view, target));
    if (!std::exchange(l->ticking, true))
        host_.want_frames(view);
}

void Flights::end_fill(Key view) {
    std::shared_ptr<Layer> l = find(view);
    if (!l)
        return;
    ++l->fill_generation;
    if (!std::exchange(l->filling, false))
        return;
    l->tint.reset();
    l->fill.reset();
    host_.show_fill(view, std::nullopt);
}

std::optional<Color> Flights::shown_background(Key view, const std::optional<Color> &own) {
    std::shared_ptr<Layer> l = find(view);
    if (!own || !l || !l->filling)
        return own;
    if (auto p = at(l->tint, host_.now(view)))
        return mix(l->tint_from, l->tint_to, *p);
    // Reached when the tint has run out by the clock but no tick has ended the fill yet; the
    // stored target bridges that gap.
    return l->fill ? l->fill : own;
}

bool Flights::tick(Key view, double t) {
    std::shared_ptr<Layer> l = find(view);
    if (!l)
        return false;
    if (l->position || l->bounds || l->transform) {
        // Each key's progress once per frame; an ended key shows the model again.
        std::optional<double> position = at(l->position, t), bounds = at(l->bounds, t),
                              transform = at(l->transform, t);
        if (!position)
            l->position.reset();
        if (!bounds)
            l->bounds.reset();
        if (!transform)
            l->transform.reset();
        if (position || bounds || transform) {
            host_.show_geometry(view, mixed(l->geo, l->geo_from, l->geo_to, position, bounds, transform));
        } else if (std::exchange(l->presenting, false)) {
            host_.show_geometry(view, std::nullopt);
        }
    }
    if (l->fade) {
        auto p = at(l->fade, t);
        if (!p)
            l->fade.reset();
        // The last frame draws the exact model, not fade_to, which was rounded to single
        // precision: 0.1 is held there as about 0.1000000015.
        host_.show_opacity(view, p ? l->fade_from + (l->fade_to - l->fade_from) * *p : l->opacity);
    }
    if (l->tint) {
        if (auto p = at(l->tint, t)) {
            host_.show_fill(view, mix(l->tint_from, l->tint_to, *p));
        } else {
            // Reset before the generations are compared, so a completion that no longer owns the
            // fill still stops asking for frames.
            l->tint.reset();
            // The completion ends the fill only while no newer fill replaced it.
            if (l->tint_generation == l->fill_generation)
                end_fill(view);
        }
    }
    // Worked out after all the resets above. A false answer also clears the flag, which lets the
    // next setter request frames again.
    l->ticking = l->position || l->bounds || l->transform || l->fade || l->tint;
    return l->ticking;
}

std::optional<Flight> Flights::flight(Key view) const {
    if (auto l = find(view))
        return l->flight;
    return std::nullopt;
}

// Returns the stored key without looking at the time, so an ended animation is still reported
// until a tick drops it; `running` checks the clock as well.
std::optional<Animation> Flights::animation(Key view, AnimKey key) const {
    std::shared_ptr<Layer> l = find(view);
    if (!l)
        return std::nullopt;
    switch (key) {
    case AnimKey::Position:
        return l->position;
    case AnimKey::Bounds:
        return l->bounds;
    case AnimKey::Transform:
        return l->transform;
    case AnimKey::Opacity:
        return l->fade;
    case AnimKey::Background:
        return l->tint;
    }
    return std::nullopt;
}

bool Flights::running(Key view, AnimKey key) {
    return at(animation(view, key), host_.now(view)).has_value();
}

bool Flights::filling(Key view) const {
    auto l = find(view);
    return l && l->filling;
}

std::uint64_t Flights::fill_generation(Key view) const {
    auto l = find(view);
    return l ? l->fill_generation : 0;
}

} // namespace zox_toolkit_appkit::motion
