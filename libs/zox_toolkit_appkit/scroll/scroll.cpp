/*
 * Runs scroll views: one shared State per view, found through a side table, links the widget's
 * callbacks to the rules in scroll_rules. Offset changes are reported to the node, while wheel and
 * gesture input goes through track, which asks decide for the next phase and snaps when a gesture
 * is over. Snaps and programmatic scrolls both move through scroll_clip_to, so a new move replaces
 * a running one. Timers and ticks are not cancelled; each carries a generation number and does
 * nothing once State has moved past it. They hold the widget until they finish.
 */
#include "zox_toolkit_appkit/scroll/scroll.h"

#include "zox_toolkit_appkit/scroll/scroll_rules.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "zox_core/motion/reduce_motion.h"

#include "platform/appkit/application.h"
#include "platform/appkit/scroll_view.h"
#include "platform/appkit/ticks.h"

#include <cmath>
#include <memory>

namespace zox_toolkit_appkit::scroll {
namespace pa = platform::appkit;

namespace {

// Programmatic moves take AppKit's default animation time, easing out.
constexpr double kMoveSeconds = 0.25;

struct Move {
    unsigned tick = 0;
    std::uint64_t generation = 0;
};

// What a scroll view remembers between callbacks. The generation counters only grow, and a
// callback is current while its captured number equals the counter. Reported values are kept to
// suppress repeats.
struct State {
    zox_spec::NodeId node;
    bool horizontal = false;
    Snap snap;
    std::optional<zox_spec::ZoomLimits> zoom;
    bool report_offsets = true;
    bool report_phases = false;
    // Tells a first report from a repeat: last starts as a default point, so without this flag a
    // first offset equal to it would be swallowed.
    bool reported = false;
    zox_geometry::Point last;
    double last_magnification = 1.0;
    // The offset along the scrolling axis when the phase left idle; paging counts its one page
    // from here.
    double gesture_start = 0;
    std::uint64_t quiet_generation = 0;
    std::uint64_t zoom_generation = 0;
    std::uint64_t move_generation = 0;
    std::uint8_t phase = kIdle;
    // Coasting after a fling: no event ends it, so it ends once the offset is still.
    bool coasting = false;
    // Non-zero while an animated move runs; stop_clip_animation uses it to see whether there is
    // anything to stop.
    unsigned move_tick = 0;
};

// Thread-local, so a view's state is found only on the thread that realised it.
SideTable<std::shared_ptr<State>> &states() {
    thread_local SideTable<std::shared_ptr<State>> t = SideTable<std::shared_ptr<State>>::build();
    return t;
}
// Returns a shared pointer so that a caller keeps State alive while it emits, even if the entry is
// removed meanwhile. Null for no widget or one not realised here.
std::shared_ptr<State> state_of(pa::Widget *w) {
    if (!w)
        return nullptr;
    return states().get(key_of(view_of(w))).value_or(nullptr);
}

// force concerns the magnification only: the end of a zoom is announced even when the value did
// not change. Offsets are sent only when they differ from the last one sent.
void report(pa::Widget *view, State &s, bool force) {
    if (s.zoom) {
        double m = pa::scroll_view_magnification(view);
        if (force || std::abs(m - s.last_magnification) > 1e-6) {
            s.last_magnification = m;
            emit(s.node, zox_spec::Event::Zoomed{m});
        }
    }
    if (s.report_offsets) {
        pa::ScrollGeometry g = pa::scroll_view_geometry(view);
        zox_geometry::Point now{g.x, g.y};
        if (!(s.reported && now.x == s.last.x && now.y == s.last.y)) {
            // Stored before emitting, so a handler that leads back here with the same offset does
            // not send it twice.
            s.reported = true;
            s.last = now;
            emit(s.node, zox_spec::Event::Scrolled{now});
        }
    }
}

// The new phase is stored before the event goes out, so a handler that asks for the phase sees the
// new one.
void set_phase(State &s, std::uint8_t next) {
    std::uint8_t before = s.phase;
    s.phase = next;
    if (next != before && s.report_phases)
        emit(s.node, zox_spec::Event::ScrollPhase{zox_spec::ScrollPhase(next)});
}

double along(const pa::ScrollGeometry &g, bool horizontal) {
    return horizontal ? g.x : g.y;
}

// Ends a gesture: either goes straight to idle, or passes through kMoving while the content glides
// to the snap position and becomes idle on landing.
void snap(pa::Widget *view, State &s) {
    pa::ScrollGeometry g = pa::scroll_view_geometry(view);
    double viewport = s.horizontal ? g.viewport_w : g.viewport_h;
    // Negative when the content is shorter than the viewport; snap_target treats that as an end at
    // 0.
    double extent = (s.horizontal ? g.content_w : g.content_h) - viewport;
    double off = along(g, s.horizontal);
    std::optional<double> target = snap_target(s.snap, viewport, extent, s.gesture_start, off);
    if (!target || std::abs(*target - off) < kSnapSlack) {
        set_phase(s, kIdle);
        return;
    }
    set_phase(s, kMoving);
    // The widget's own coasting would otherwise keep changing the offset against the animation.
    pa::scroll_view_stop_kinetic(view);
    // Only the scrolling axis moves; the other keeps its present offset.
    double x = s.horizontal ? *target : g.x, y = s.horizontal ? g.y : *target;
    scroll_clip_to(
        view, true,
        [view] {
            if (std::shared_ptr<State> st = state_of(view))
                set_phase(*st, kIdle);
        },
        x, y);
}

// The quiet time starts again; a wheel event or an offset change before it ends overtakes it.
void arm_quiet(pa::Widget *view, State &s) {
    // Raising the number makes timers armed earlier stale, so of several in a row only the last
    // can report quiet.
    std::uint64_t generation = ++s.quiet_generation;
    // Balanced by the unhold in the timer, which runs for stale timers too.
    pa::hold(view);
    pa::post_main_after(kQuietMs, [view, generation] {
        std::shared_ptr<State> st = state_of(view);
        if (st && st->quiet_generation == generation)
            track(view, kQuiet, 0);
        pa::unhold(view);
    });
}

void land_zoom(pa::Widget *view, double m) {
    pa::scroll_view_set_magnification(view, m);
}

} // namespace

// Null props mean defaults. The callbacks look the state up by view instead of capturing it, so
// they find nothing and stop once the entry is gone.
pa::Widget *realize(zox_spec::NodeId node, const zox_spec::ScrollProps *props) {
    zox_spec::ScrollProps p = props ? *props : zox_spec::ScrollProps{};
    auto s = std::make_shared<State>();
    s->node = node;
    s->horizontal = p.horizontal;
    s->snap = snap_of(p);
    s->zoom = zoom_limits(p.zoom);
    s->report_offsets = p.report_offsets;
    s->report_phases = p.report_phases;
    pa::Widget *view = pa::scroll_view_new(pa::ScrollLook{p.horizontal, p.indicators});
    states().insert(key_of(view_of(view)), s);
    // Snapping and phases need the offset callback even when offsets are not reported, because it
    // restarts the quiet time during a fling.
    if (s->zoom || s->report_offsets || s->snap.mode != 0 || s->report_phases)
        pa::scroll_view_on_offset(view, [view] {
            std::shared_ptr<State> st = state_of(view);
            if (!st)
                return;
            // Restarts the quiet time on movement, so a fling ends kQuietMs after its last offset
            // change. The coasting flag separates a fling from other movement in the kMoving
            // phase, such as a snap.
            if (st->coasting && st->phase == kMoving)
                arm_quiet(view, *st);
            report(view, *st, false);
        });
    if (s->snap.mode != 0 || s->report_phases)
        pa::scroll_view_on_phases(
            view, [view](std::uint8_t event, std::uint8_t momentum) { track(view, event, momentum); });
    return view;
}

bool is_scroll(pa::Widget *w) {
    return state_of(w) != nullptr;
}

pa::Widget *document_of(pa::Widget *w) {
    return pa::is_scroll_view(w) ? pa::scroll_view_document(w) : nullptr;
}

// Advances the phase for one input. A classic wheel notch, for example, gives kUser and arms the
// timer; 150 ms without another input brings kQuiet, which ends the gesture and snaps.
void track(pa::Widget *view, std::uint8_t event, std::uint8_t momentum) {
    std::shared_ptr<State> s = state_of(view);
    if (!s)
        return;
    // Every wheel event overtakes a quiet timer armed before it.
    if (event <= kEnded)
        ++s->quiet_generation;
    PhaseStep step = decide(s->phase, event, momentum);
    // Recorded only on leaving idle, so later events of the same gesture keep its starting offset.
    if (s->phase == kIdle && step.phase != kIdle)
        s->gesture_start = along(pa::scroll_view_geometry(view), s->horizontal);
    if (momentum == kBegan || momentum == kChanged)
        s->coasting = true;
    else if (event <= kEnded || event == kQuiet)
        s->coasting = false;
    if (step.arm_timer || s->coasting)
        arm_quiet(view, *s);
    // Tests the phase from before this step, which is why it is not yet set: snap chooses the next
    // phase itself, and an end that arrives when already idle does not snap again.
    if (step.gesture_over && s->phase != kIdle)
        snap(view, *s);
    else
        set_phase(*s, step.phase);
}

std::uint8_t phase(pa::Widget *view) {
    std::shared_ptr<State> s = state_of(view);
    return s ? s->phase : std::uint8_t(kIdle);
}

void zoom(pa::Widget *view, bool animated, double magnification) {
    std::shared_ptr<State> s = state_of(view);
    if (!s || !std::isfinite(magnification) || !s->zoom)
        return;
    // Raised for immediate zooms too, so that an animation still running ends instead of
    // overwriting the new value.
    std::uint64_t generation = ++s->zoom_generation;
    double target = clamp_zoom(magnification, *s->zoom);
    if (!animated || zox_core::motion::reduce_motion_now()) {
        land_zoom(view, target);
        report(view, *s, true);
        return;
    }
    // Our own animation: the magnification eases to the target over the move time.
    double from = pa::scroll_view_magnification(view);
    std::int64_t start = pa::frame_time_us(view);
    pa::hold(view);
    // Eases out over 0.25 s: halfway, at 125000 µs, k is 0.5 and eased 0.75, so a zoom from 1 to 3
    // stands at 2.5. The Zoomed report is forced once, on the last frame.
    pa::add_tick(view, [view, from, target, start, generation](const pa::FrameTime &t) {
        std::shared_ptr<State> st = state_of(view);
        if (!st || st->zoom_generation != generation) {
            pa::unhold(view);
            return false;
        }
        double k = std::min(double(t.frame_us - start) / (kMoveSeconds * 1e6), 1.0);
        double eased = 1 - (1 - k) * (1 - k);
        land_zoom(view, from + (target - from) * eased);
        if (k < 1)
            return true;
        report(view, *st, true);
        pa::unhold(view);
        return false;
    });
}

void scroll_clip_to(pa::Widget *view, bool animated, std::function<void()> done, double x, double y) {
    std::shared_ptr<State> s = state_of(view);
    if (!pa::is_scroll_view(view))
        return;
    // Before the geometry is read, so the new move starts from where the old one stopped.
    stop_clip_animation(view);
    pa::ScrollGeometry g = pa::scroll_view_geometry(view);
    // The target within the content, as the clip view constrains it.
    double tx = std::clamp(x, 0.0, std::max(g.content_w - g.viewport_w, 0.0));
    // Content 1000 high in a viewport of 300 allows 0 to 700, so 900 becomes 700. Content that
    // fits allows only 0.
    double ty = std::clamp(y, 0.0, std::max(g.content_h - g.viewport_h, 0.0));
    // A scroll view without State, one not realised here, has nowhere to keep a running move and
    // jumps at once.
    if (!animated || !s) {
        pa::scroll_view_set_origin(view, tx, ty);
        if (done)
            done();
        return;
    }
    std::uint64_t generation = ++s->move_generation;
    std::int64_t start = pa::frame_time_us(view);
    double fx = g.x, fy = g.y;
    pa::hold(view);
    s->move_tick =
        pa::add_tick(view, [view, fx, fy, tx, ty, start, generation, done](const pa::FrameTime &t) {
            std::shared_ptr<State> st = state_of(view);
            // A move that has been overtaken only releases its hold; its completion does not run.
            if (!st || st->move_generation != generation) {
                pa::unhold(view);
                return false;
            }
            double k = std::min(double(t.frame_us - start) / (kMoveSeconds * 1e6), 1.0);
            double eased = 1 - (1 - k) * (1 - k);
            pa::scroll_view_set_origin(view, fx + (tx - fx) * eased, fy + (ty - fy) * eased);
            if (k < 1)
                return true;
            // Cleared before done runs, because done may start another move and its tick must not
            // be wiped afterwards.
            st->move_tick = 0;
            if (done)
                done();
            pa::unhold(view);
            return false;
        });
}

void stop_clip_animation(pa::Widget *view) {
    std::shared_ptr<State> s = state_of(view);
    if (!s || !s->move_tick)
        return;
    // The tick sees the new generation and ends; the origin stays where it is.
    ++s->move_generation;
    s->move_tick = 0;
}

zox_geometry::Point offset(pa::Widget *view) {
    if (!pa::is_scroll_view(view))
        return {0, 0};
    pa::ScrollGeometry g = pa::scroll_view_geometry(view);
    return {g.x, g.y};
}

// Scrolls no further than needed on each axis; a rectangle already in view gives the current
// origin back.
void scroll_to(pa::Widget *view, const zox_geometry::Rect &rect, bool animated) {
    if (!pa::is_scroll_view(view))
        return;
    pa::ScrollGeometry g = pa::scroll_view_geometry(view);
    double x = reveal_origin(g.x, g.viewport_w, rect.x, rect.width);
    double y = reveal_origin(g.y, g.viewport_h, rect.y, rect.height);
    scroll_clip_to(view, animated, nullptr, x, y);
}

void set_content(pa::Widget *view, double width, double height) {
    if (pa::is_scroll_view(view))
        pa::scroll_view_set_content_size(view, width, height);
}

} // namespace zox_toolkit_appkit::scroll
