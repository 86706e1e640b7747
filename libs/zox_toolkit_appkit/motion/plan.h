#pragma once
// How an AnimSpec becomes one animation of our own engine: the plan (how
// progress follows time within one run) and the media timing (begin, duration,
// repeats, reversal), evaluated at a frame's time.
#include "zox_spec/anim/anim_spec.h"
#include "zox_spec/anim/keyframe.h"

#include <optional>
#include <vector>

namespace zox_toolkit_appkit::motion {

struct Plan {
    enum class Kind { None, Hold, Basic, Spring, Keyframes };
    Kind kind = Kind::None;
    double stiffness = 0, damping = 0;         // Spring, mass 1
    std::vector<zox_spec::Keyframe> keyframes; // Keyframes: (time fraction, progress)
};

// Geometry: a native spring only for a spring that moves or resizes; basic
// only for a linear one that does; keyframes otherwise.
Plan plan_geometry(const zox_spec::AnimSpec &spec, bool moves_only);
Plan plan_opacity(const zox_spec::AnimSpec &spec);
// Colours are sampled, never sprung: keyframe progress clamped to 0..1.
Plan plan_background(const zox_spec::AnimSpec &spec);

struct Timing {
    double begin = 0;        // seconds, on the frame time base
    double duration = 0;     // of one run
    double repeat_count = 1; // runs (a back-and-forth counts as one); infinite for ever
    bool autoreverse = false;
};
Timing timing_of(const zox_spec::AnimSpec &spec, const Plan &plan, double now);

// Progress through a run of the plan at `fraction` (0..1) of its duration.
double plan_progress(const Plan &plan, double fraction, double duration);
// The progress shown at time `t`; none once the animation has ended (the
// model value shows again). Before the begin the start shows.
std::optional<double> progress_at(const Plan &plan, const Timing &timing, double t);

// The position of a mass-1 spring released at 0 towards 1 at rest, at time t.
double spring_position(double stiffness, double damping, double t);

} // namespace zox_toolkit_appkit::motion
