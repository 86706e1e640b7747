/*
 * Makes the native nodes behind stacks, flows and scroll views, and wires a scroll view to its
 * bindings. Scroll::build settles the props, creates the node, builds the child into it and then
 * installs event handlers and watches. Most of these share one ScrollRuntime, which carries the
 * current phase, the last reported offset and the quiet timer. An offset or magnification from the
 * view is recorded before it is written to its binding, so that the watch on that binding can tell
 * it from an application write.
 */
#include "zox_pieces/containers/containers.h"

#include "zox_core/layout/flow_layout.h"
#include "zox_core/layout/scroll_layout.h"
#include "zox_core/present/task.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/tree/tree_functions.h"

#include "zox_spec/support/cap.h"

#include "zox_process/core/panic.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/post/posters.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"

#include "zox_async/coro/async.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zox_pieces {

using namespace zox_core;
using zox_spec::Event;

namespace containers {

// Column passes false for horizontal and Row passes true; they share the node kind and differ only
// in the layout object made here.
RNode stack_node(BuildCx cx, std::optional<double> spacing, bool horizontal, CrossAlign alignment) {
    return cx.native("zox.container", zox_spec::ContainerProps{},
                     std::make_shared<layout::StackLayout>(spacing, horizontal, alignment), {}, false);
}

// Row passes true for uniform when arranged in columns and false when it only wraps.
RNode flow_node(BuildCx cx, std::optional<double> spacing, double line_spacing, bool uniform,
                CrossAlign alignment) {
    return cx.native("zox.container", zox_spec::ContainerProps{},
                     std::make_shared<layout::FlowLayout>(spacing, line_spacing, uniform, alignment), {},
                     false);
}

RNode row_scroll_node(BuildCx cx) {
    zox_spec::ScrollProps props;
    // The axis is stated twice, here for the native view and as the last argument of the layout
    // below. The two must agree, or content would be laid out along one axis and scrolled along
    // the other.
    props.horizontal = true;
    return cx.native("zox.scroll", props,
                     std::make_shared<layout::ScrollLayout>(zox_geometry::Insets{0, 0, 0, 0}, true), {},
                     false);
}

} // namespace containers

namespace {

// Composed support counts as no here; callers that can compose a capability themselves have to ask
// for it separately.
bool asks_native(zox_spec::Cap cap) {
    return capability(zox_spec::cap_ordinal(cap)) == zox_spec::Support::Native;
}

// Each offset report starts this wait again: reports at 0, 100 and 200 ms end scrolling at about
// 350 ms.
constexpr std::uint32_t kScrollEndMs = 150;

// What one scroll view keeps between its events.
struct ScrollRuntime {
    // Starting at Idle means that a first report of Idle counts as no change and is dropped.
    zox_spec::ScrollPhase phase = zox_spec::ScrollPhase::Idle;
    // The offset the view itself last reported, so the offset watch does not send it back.
    std::optional<double> from_view;
    // The pending wait for quiet. It is aborted when another offset arrives, when a reported phase
    // takes over and when the owner is cleaned up.
    std::optional<present::TaskHandle> end_task;
    // What the scrolling handler was last told.
    bool scrolling = false;
};

// Tells the handler only a change.
void tell_scrolling(ScrollRuntime &state, const std::function<void(bool)> &handler, bool on) {
    if (state.scrolling == on)
        return;
    // Stored before the call, so a handler that causes another report already meets the new state
    // and is not told twice.
    state.scrolling = on;
    handler(on);
}

// Ends scrolling once the offset has been still for a while, unless a phase the handler follows holds it.
zox_async::Async<void> end_scrolling_later(std::shared_ptr<ScrollRuntime> state,
                                           std::function<void(bool)> handler, zox_reactive::Scope owner,
                                           bool follows_phases) {
    co_await present::sleep(kScrollEndMs);
    // A phase may have begun during the sleep. Its own return to Idle will then end scrolling, and
    // telling the handler false here would be too early.
    if (follows_phases && state->phase != zox_spec::ScrollPhase::Idle)
        co_return;
    // The owner can end during the sleep. Entering it makes it the current scope for the handler,
    // and untrack keeps the handler's reads from subscribing anything.
    if (owner.is_alive())
        owner.enter([&] { zox_reactive::untrack([&] { tell_scrolling(*state, handler, false); }); });
}

} // namespace

RNode Scroll::build(BuildCx cx) && {
    const bool phases_native = asks_native(zox_spec::Cap::ScrollPhases);
    bool dismiss_composed = false;
    if (dismiss_keyboard_) {
        // Native support sets the prop and leaves the work to the toolkit; composed support leaves
        // the prop false and drops the focus in the phase handler below. With neither, nothing is
        // dismissed.
        zox_spec::Support s = capability(zox_spec::cap_ordinal(zox_spec::Cap::ScrollKeyboardDismiss));
        props_.dismiss_keyboard = s == zox_spec::Support::Native;
        dismiss_composed = s == zox_spec::Support::Composed;
    }
    const bool wants_phases = static_cast<bool>(on_scrolling_);
    // A phase binding or a remembered state asks for phases whatever the support. A scrolling
    // handler alone asks only where they are native, since it can fall back on the quiet timer.
    props_.report_phases = phase_.has_value() || remember_.has_value() || (wants_phases && phases_native);
    const bool horizontal = props_.horizontal;

    std::shared_ptr<const layout::Layout> plain = std::make_shared<layout::ScrollLayout>(insets_, horizontal);
    std::shared_ptr<RememberScroll> remembering;
    // The remembering layout is given the plain one and takes its place on the node, so it has to
    // exist before the node does. Its install step needs the node and comes after the child is
    // built.
    if (remember_)
        remembering = RememberScroll::make(*remember_, plain, horizontal);
    // The props must be final by here, since this call hands them to the view.
    RNode node = cx.native("zox.scroll", props_, remembering ? remembering : plain, {}, false);
    std::move(child_).build(BuildCx(node));
    if (remembering)
        remembering->install(node);

    // Captured now because the timer fires long after this build, when another scope may be
    // current.
    zox_reactive::Scope owner = zox_reactive::Scope::current();
    auto state = std::make_shared<ScrollRuntime>();

    if (target_) {
        zox_reactive::AnyBinding<std::optional<ScrollTarget>> target = *target_;
        zox_reactive::watch([target] { return target.get(); },
                            [node, target](const std::optional<ScrollTarget> &next) {
                                // Emptying the binding below wakes this watch once more; the empty
                                // value stops here and does not queue another turn.
                                if (!next)
                                    return;
                                // After the current pass, so the target is scrolled to over the laid-out
                                // content.
                                zox_reactive::on_main([node, target, t = *next] {
                                    with_tree([&](TreeOps &tree) {
                                        // The node may be removed before that turn comes. The
                                        // scroll is then skipped, but the binding is still
                                        // emptied.
                                        if (tree.node_exists(node))
                                            tree.scroll_to_target(node, t, true);
                                    });
                                    // Emptied, so that asking for the same target again scrolls again.
                                    target.set(std::nullopt);
                                });
                            });
    }

    const bool phase_handler = phase_ || dismiss_composed || (wants_phases && phases_native);
    if (phase_handler) {
        auto phase = phase_;
        // Left empty without native phases, so that the handler is driven by the offset timer
        // alone and not from two sides.
        auto report = phases_native ? on_scrolling_ : std::function<void(bool)>();
        cx.on(node, [state, phase, dismiss_composed, report](const Event &e) {
            const auto *p = e.get_if<Event::ScrollPhase>();
            // Repeats of the current phase are dropped, so the code below runs only on a change.
            if (!p || p->phase == state->phase)
                return;
            state->phase = p->phase;
            if (p->phase == zox_spec::ScrollPhase::Scrolling && dismiss_composed) {
                // Takes the focus from whichever node holds it, without asking whether that node
                // is inside this view.
                if (std::optional<RNode> focused = focused_node())
                    with_tree([&](TreeOps &tree) { tree.focus_node(*focused, false); });
            }
            if (phase)
                phase->set_if_changed(p->phase);
            if (report) {
                // A reported phase takes over from the quiet timer.
                if (state->end_task)
                    state->end_task->abort();
                // Every phase but Idle counts as scrolling, so going from one such phase to
                // another tells the handler nothing new.
                tell_scrolling(*state, report, p->phase != zox_spec::ScrollPhase::Idle);
            }
        });
    }

    // Offsets that move outside a reported phase (all of them where the
    // toolkit reports none; a scroll bar, keys or the application where it
    // reports them for gestures only) start scrolling, which ends once the
    // reports stop.
    if (wants_phases) {
        auto handler = on_scrolling_;
        owner.on_cleanup([state] {
            if (state->end_task)
                state->end_task->abort();
        });
        cx.on(node, [state, handler, owner, phases_native](const Event &e) {
            // With native phases, offsets that arrive during a phase are left to the phase handler
            // above. Without them every offset report passes, whatever the phase.
            if (!e.is<Event::Scrolled>() || (phases_native && state->phase != zox_spec::ScrollPhase::Idle))
                return;
            // The old wait must go before a new one starts, or it would report the end while
            // offsets are still arriving.
            if (state->end_task)
                state->end_task->abort();
            tell_scrolling(*state, handler, true);
            state->end_task = present::task(end_scrolling_later(state, handler, owner, phases_native));
        });
    }

    if (offset_) {
        zox_reactive::AnyBinding<double> offset = *offset_;
        cx.on(node, [state, offset, horizontal](const Event &e) {
            const auto *s = e.get_if<Event::Scrolled>();
            if (!s)
                return;
            double v = horizontal ? s->offset.x : s->offset.y;
            // Recorded before the binding is written, because the watch below compares the written
            // value with it.
            state->from_view = v;
            double held = offset.get_untracked();
            // Written as a negated comparison so that a held NaN counts as different and is
            // replaced. With 100 held, a report of 100.0000005 is skipped and 101 is written.
            if (!(std::abs(held - v) <= kEchoEpsilon))
                offset.set(v);
        });
        zox_reactive::watch([offset] { return offset.get(); },
                            [state, node, horizontal](const double &v) {
                                if (state->from_view && std::abs(*state->from_view - v) <= kEchoEpsilon)
                                    return;
                                // An application write makes the record stale. If the view
                                // reported 40 and the application writes 100 and then 40 before
                                // another report, the second 40 must still scroll.
                                state->from_view.reset();
                                // Only the scrolling axis carries the value; the other coordinate
                                // is 0.
                                ScrollTarget t{ScrollTarget::Offset{horizontal ? zox_geometry::Point{v, 0}
                                                                               : zox_geometry::Point{0, v}}};
                                with_tree([&](TreeOps &tree) {
                                    if (tree.node_exists(node))
                                        tree.scroll_to_target(node, t, false);
                                });
                            });
    }
    if (magnification_) {
        auto magnification = *magnification_;
        // The magnification the view last reported, so it is not sent back.
        auto reported = std::make_shared<std::optional<double>>();
        std::optional<zox_spec::ZoomLimits> range = props_.zoom;
        cx.on(node, [magnification, reported](const Event &e) {
            const auto *z = e.get_if<Event::Zoomed>();
            if (!z)
                return;
            *reported = z->magnification;
            magnification.set_if_changed(z->magnification);
        });
        zox_reactive::watch([magnification] { return magnification.get(); },
                            [node, reported, range](const double &v) {
                                // The record is taken out whether it matches or not, so one report
                                // holds back one write at most.
                                std::optional<double> from_view = std::exchange(*reported, std::nullopt);
                                if (from_view && std::abs(*from_view - v) <= kZoomEcho)
                                    return;
                                double m = v;
                                if (range) {
                                    // Checked first because std::clamp is undefined when the
                                    // minimum exceeds the maximum. The negated form also catches a
                                    // NaN limit, for which every comparison is false.
                                    if (!(range->minimum <= range->maximum))
                                        zox_process::panic(
                                            "Scroll: zoom range with min > max, or either was NaN");
                                    // With a range of 1 to 4, a write of 6 zooms to 4 and 0.5
                                    // zooms to 1. The clamped value goes to the view; it is not
                                    // written to the binding here.
                                    m = std::clamp(v, range->minimum, range->maximum);
                                }
                                with_tree([&](TreeOps &tree) {
                                    if (tree.node_exists(node))
                                        tree.patch(node, std::any(zox_spec::ScrollPatch{m, true}), false);
                                });
                            });
    }
    return node;
}

} // namespace zox_pieces
