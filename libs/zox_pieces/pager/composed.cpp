/*
 * Turns drags, sideways scrolls, keys and taps on a pager node into page selections, and draws the
 * row of dots that shows the position. Handlers read the state when an event arrives, work out a
 * key and pass it to the select callback; nothing here writes the state, so the dots change once
 * the owner updates that signal. The layout treats the last child as the dots, so compose has to
 * run after the pages have been added to the node.
 */
#include "zox_pieces/pager/composed.h"

#include "zox_core/gesture/gesture.h"
#include "zox_core/layout/size_layouts.h"
#include "zox_core/layout/stack_layout.h"
#include "zox_core/present/task.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/container_props.h"
#include "zox_spec/services/keys/markers.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"

#include "zox_async/coro/async.h"

#include <cmath>

namespace zox_pieces::pager {

using namespace zox_core;
using zox_spec::Event;
using zox_spec::PagerState;

namespace {

constexpr double kDot = 8;
constexpr double kDotGap = 8;
constexpr double kSwipe = 40;                 // points a drag goes sideways to turn a page
constexpr double kScroll = 1;                 // sideways scroll, in wheel steps, that turns a page
constexpr std::uint32_t kScrollQuietMs = 250; // one page per scroll gesture

// The first match wins if a key occurs twice. A current key that is not in the list has no
// position, which leaves the dots dim and stops relative turns.
std::optional<std::size_t> position_of(const PagerState &s) {
    for (std::size_t i = 0; i < s.pages.size(); ++i)
        if (s.pages[i] == s.current)
            return i;
    return std::nullopt;
}

// Key phases other than Up match, and the modifiers must equal the default set, so a combination
// such as Shift with an arrow is not taken as a page turn.
bool is_key(const Event &e, std::string_view name) {
    const auto *key = e.get_if<Event::Key>();
    return key && key->key.phase != zox_spec::KeyPhase::Up &&
           key->key.key == zox_spec::Key::from_name(name) && key->key.modifiers == zox_spec::Modifiers();
}

bool right_to_left(RNode node) {
    return with_tree([&](TreeOps &t) { return t.direction_of(node) == Direction::RightToLeft; });
}

zox_spec::Paint dot_paint(bool current) {
    return zox_spec::Ink::system(zox_spec::SystemColor::Label, current ? std::nullopt : std::optional(0.3));
}

// The sideways scroll of one gesture: it turns at most one page, and the next
// gesture begins once the scrolling has paused.
struct ScrollRun {
    // A signed sum, so opposite movements cancel: 0.6 followed by -0.4 leaves 0.2.
    double sideways = 0;
    bool turned = false;
    std::optional<present::TaskHandle> quiet;
};

// The run is taken by value so that the coroutine itself keeps it alive across the sleep.
zox_async::Async<void> end_run_later(std::shared_ptr<ScrollRun> run) {
    co_await present::sleep(kScrollQuietMs);
    run->sideways = 0;
    run->turned = false;
}

} // namespace

std::optional<std::uint64_t> neighbour(const PagerState &state, int step) {
    std::optional<std::size_t> at = position_of(state);
    if (!at)
        return std::nullopt;
    // Signed arithmetic keeps a step before the first page at -1 instead of wrapping round. With
    // three pages, position 2 and step 1 give 3, which is past the end; step 0 also yields
    // nothing.
    auto to = std::int64_t(*at) + step;
    if (to < 0 || to >= std::int64_t(state.pages.size()) || to == std::int64_t(*at))
        return std::nullopt;
    return state.pages[std::size_t(to)];
}

// The children are not consulted: a dimension the parent leaves open becomes 0, so the pager needs
// its size from outside.
layout::Size ComposedLayout::measure(layout::LayoutOps &, std::span<const RNode>,
                                     layout::Proposal proposal) const {
    return {proposal.width.value_or(0.0), proposal.height.value_or(0.0)};
}

void ComposedLayout::place(layout::LayoutOps &ops, std::span<const RNode> children, layout::Rect rect) const {
    if (children.empty())
        return;
    // A node lower than the strip gives its whole height to the dots and leaves the pages 0, never
    // a negative height.
    const double strip = std::min(kStrip, rect.height);
    const double pages = rect.height - strip;
    // The pages all get the same rectangle, on top of each other. The empty check above keeps this
    // subtraction from wrapping.
    for (RNode child : children.first(children.size() - 1))
        ops.place_child(child, {0, 0, rect.width, pages});
    RNode dots = children.back();
    // Measured without limits to get the natural size, then centred. In a 300 by 300 node, three
    // dots are 40 wide and 8 high, so they land at x 130 and y 276 + 8 = 284.
    layout::Size size = ops.measure_child(dots, {std::nullopt, std::nullopt});
    double width = std::min(size.width, rect.width);
    ops.place_child(dots, {(rect.width - width) / 2, pages + (strip - size.height) / 2, width, size.height});
}

void compose(BuildCx cx, RNode node, std::size_t count, zox_reactive::Signal<PagerState> state,
             SelectFn select, zox_reactive::Signal<bool> dragging) {
    auto turn = [state, select](int step) {
        if (!select)
            return;
        if (std::optional<std::uint64_t> key = neighbour(state.get_untracked(), step))
            (*select)(*key);
    };

    // The dots: one per page, the current one filled.
    RNode row = BuildCx(node).layout_only(
        std::make_shared<layout::StackLayout>(kDotGap, true, layout::CrossAlign::Center), {}, false);
    // The number of dots is fixed here, while the page list in the state may change later; the
    // handler and binding below therefore look the position up afresh.
    for (std::size_t i = 0; i < count; ++i) {
        zox_spec::ContainerProps props;
        props.corner_radius = kDot / 2;
        props.fill = dot_paint(false);
        RNode dot = BuildCx(row).native("zox.container", props,
                                        std::make_shared<layout::FrameLayout>(kDot, kDot), {}, false);
        with_tree([&](TreeOps &t) {
            t.enable_gesture(dot, zox_spec::GestureKind::Tap);
            // A dot is small: the pick reaches halfway to its neighbours.
            t.set_hit_slop(dot, {kDotGap / 2, kDotGap / 2, kDotGap / 2, kDotGap / 2});
        });
        // The dot stands for a position, not a key: the key is read at tap time. Tapping the
        // current page's dot, or one beyond a list that has shrunk, selects nothing.
        cx.on(dot, [state, select, i](const Event &e) {
            if (!e.is<Event::TapAt>() || !select)
                return;
            PagerState now = state.get_untracked();
            if (i < now.pages.size() && now.pages[i] != now.current)
                (*select)(now.pages[i]);
        });
        zox_reactive::bind(
            [state, i] { return state.with([&](const PagerState &s) { return position_of(s) == i; }); },
            [dot](const bool &current) {
                with_tree([&](TreeOps &t) {
                    t.patch(dot,
                            std::any(zox_spec::ContainerPatch{
                                zox_spec::ContainerPatch::Background{dot_paint(current)}}),
                            true);
                });
            });
    }

    // The node takes its arrow and page keys itself.
    zox_spec::keys::mark(node.node_id());
    with_tree([&](TreeOps &t) {
        t.set_focusable(node, true);
        t.enable_gesture(node, zox_spec::GestureKind::Drag);
        t.set_drag_axis(node, gesture::Axis::Horizontal);
        t.enable_gesture(node, zox_spec::GestureKind::Pan);
    });
    // Shared by the event handler, the pending reset and the cleanup, which aborts the reset when
    // the building scope goes away.
    auto run = std::make_shared<ScrollRun>();
    zox_reactive::Scope owner = zox_reactive::Scope::current();
    owner.on_cleanup([run] {
        if (run->quiet)
            run->quiet->abort();
    });
    cx.on(node, [node, turn, dragging, run](const Event &e) {
        // Forward is to the right, or to the left under a right-to-left layout.
        const int forward = right_to_left(node) ? -1 : 1;
        // The arrows follow the layout direction, while the page keys follow page order and are
        // not mirrored.
        if (is_key(e, "ArrowRight"))
            turn(forward);
        else if (is_key(e, "ArrowLeft"))
            turn(-forward);
        else if (is_key(e, "PageDown"))
            turn(1);
        else if (is_key(e, "PageUp"))
            turn(-1);
        else if (const auto *drag = e.get_if<Event::Drag>()) {
            if (drag->phase == zox_spec::GesturePhase::Began) {
                dragging.set_if_changed(true);
            } else if (drag->phase == zox_spec::GesturePhase::Ended) {
                // Cleared before the turn, so a select callback that reads the signal no longer
                // sees a drag.
                dragging.set_if_changed(false);
                // The movement must be mostly sideways: -60 across and 20 down turns forward in a
                // left-to-right layout, but -60 across and 70 down does nothing.
                double dx = drag->translation.x;
                if (std::abs(dx) >= kSwipe && std::abs(dx) > std::abs(drag->translation.y))
                    turn(dx < 0 ? forward : -forward); // the content follows the pointer
            }
        } else if (const auto *pan = e.get_if<Event::Pan>()) {
            if (pan->phase != zox_spec::GesturePhase::Changed)
                return;
            // Each movement restarts the wait, so the run ends 250 ms after the last one, not
            // after the first.
            if (run->quiet)
                run->quiet->abort();
            run->quiet = present::task(end_run_later(run));
            run->sideways += pan->delta.x;
            // Deltas of 0.4 turn the page on the third, at 1.2. The run is then spent, even if
            // there was no neighbour to turn to. The sign is opposite to a drag's: a positive
            // scroll goes forward.
            if (!run->turned && std::abs(run->sideways) >= kScroll) {
                run->turned = true;
                turn(run->sideways > 0 ? forward : -forward);
            }
        }
    });
}

} // namespace zox_pieces::pager
