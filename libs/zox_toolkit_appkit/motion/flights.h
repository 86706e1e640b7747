#pragma once
// Animation flights: GTK has no layers, so each view keeps its own small layer
// record here: the model values (set at once) and at most one running
// animation per key. What shows is evaluated at the frame's time, so a new
// change starts from what is on screen and automation reads what the user sees.
#include "zox_toolkit_appkit/motion/geo.h"
#include "zox_toolkit_appkit/motion/plan.h"

#include "zox_geometry/color/color.h"
#include "zox_spec/anim/anim_spec.h"
#include "zox_spec/services/sidetable/side_table.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zox_toolkit_appkit::motion {

using Key = zox_spec::sidetable::Key;

enum class AnimKey { Position, Bounds, Transform, Opacity, Background };

// One running geometry animation, in the core's terms and in layer terms.
struct Flight {
    Shown from, to;
    Geo start, end;
};

struct Animation {
    Plan plan;
    Timing timing;
};

// What the engine needs of the native side.
class Host {
public:
    virtual ~Host() = default;
    // The time animations use now (seconds, the frame time base).
    virtual double now(Key view) = 0;
    // From now on `Flights::tick` is to be called at each frame of the view's
    // window until it answers false.
    virtual void want_frames(Key view) = 0;
    // The geometry to draw; none: the model (the apply step's values).
    virtual void show_geometry(Key view, const std::optional<Geo> &shown) = 0;
    virtual void show_opacity(Key view, double opacity) = 0;
    // The view's own opacity, for a view whose opacity was never set here.
    virtual double native_opacity(Key view) = 0;
    // The fill drawn over the view's own background; none: its own again.
    virtual void show_fill(Key view, const std::optional<zox_geometry::Color> &fill) = 0;
};

class Flights {
public:
    explicit Flights(Host &host);

    // Sets the target at once through `apply` and, with an animation and a
    // visible change, flies from `shown` (what was on screen) to it.
    void move_geometry(Key view, const std::optional<Shown> &shown, const Shown &target,
                       const std::optional<zox_spec::AnimSpec> &anim, const std::function<void()> &apply);
    void stop_geometry(Key view);
    // The view's base frame and transform as on screen now, mid-flight included.
    std::optional<Shown> shown_geometry(Key view, const std::optional<zox_geometry::Rect> &base,
                                        const std::optional<zox_geometry::Transform> &transform);

    void set_opacity(Key view, const std::optional<zox_spec::AnimSpec> &anim, double opacity);
    // The opacity on screen now; `model` for a view that never had one set here.
    double shown_opacity(Key view, double model);

    // `start` is what the background shows now, `target` the new solid colour
    // (none for no fill or a gradient). Animates from one to the other when both
    // exist and differ; otherwise ends any running fill.
    void set_background(Key view, const std::optional<zox_geometry::Color> &start,
                        const std::optional<zox_geometry::Color> &target,
                        const std::optional<zox_spec::AnimSpec> &anim);
    void end_fill(Key view);
    // The fill drawn while a background animation runs, else `own`.
    std::optional<zox_geometry::Color> shown_background(Key view,
                                                        const std::optional<zox_geometry::Color> &own);

    // One frame at time t: shows what runs and drops what ended; false when
    // nothing runs any more.
    bool tick(Key view, double t);

    // Reading the records (tests, automation).
    std::optional<Flight> flight(Key view) const;
    std::optional<Animation> animation(Key view, AnimKey key) const;
    bool running(Key view, AnimKey key);
    bool filling(Key view) const;
    std::uint64_t fill_generation(Key view) const;

private:
    struct Layer;
    std::shared_ptr<Layer> layer(Key view);
    std::shared_ptr<Layer> find(Key view) const;
    Geo presented_geo(const Layer &l, double t) const;

    Host &host_;
    zox_spec::sidetable::SideTable<std::shared_ptr<Layer>> layers_;
};

// The calling thread's flights over the native views.
Flights &flights();

} // namespace zox_toolkit_appkit::motion
