#include "zox_core/gesture/gesture.h"

#include "zox_core/events/event_pump.h"
#include "zox_core/frame/frame.h"
#include "zox_core/present/task.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/toolkit/toolkit.h"

#include "zox_reactive/untrack.h"

#include "zox_async/coro/async.h"

#include <unordered_map>

namespace zox_core::gesture {

using zox_geometry::Point;
using zox_spec::Event;
using zox_spec::EventKind;
using zox_spec::GestureKind;
using zox_spec::GesturePhase;
using zox_spec::NodeId;

struct Nodes {
    zox_process::BorrowCell<std::unordered_map<RNode, NodeState>> map;
};

namespace {

Nodes &nodes() {
    std::shared_ptr<Nodes> &slot = tls().gesture.nodes;
    if (!slot)
        slot = std::make_shared<Nodes>();
    return *slot;
}

template <class F> decltype(auto) with_nodes(F &&f) {
    return nodes().map.with_mut(std::forward<F>(f));
}

bool ends(GesturePhase phase) {
    return phase != GesturePhase::Began && phase != GesturePhase::Changed;
}

enum class Timer : std::uint8_t { LongPress, Tap };

Dispatches run_step(RNode node, const std::function<void(Recognizer &, Actions &)> &f);

// One armed timer: sleeps on the executor, then runs the due step if the node
// still has state. Its events go straight to the node, never to ancestors.
zox_async::Async<void> arm(RNode node, std::uint64_t token, Timer which) {
    co_await present::sleep(which == Timer::LongPress ? 500 : 300);
    if (!has_state(node))
        co_return;
    Dispatches out = run_step(node, [&](Recognizer &r, Actions &a) {
        if (which == Timer::LongPress)
            r.long_press_due(token, a);
        else
            r.tap_due(token, a);
    });
    for (const auto &[target, event] : out)
        dispatch_routed(target, event);
}

void start_timer(RNode node, std::uint64_t token, Timer which) {
    if (present::shutting_down())
        return;
    present::task(arm(node, token, which));
}

// Runs the step with the state borrowed, then starts the timers it asked for.
Dispatches run_step(RNode node, const std::function<void(Recognizer &, Actions &)> &f) {
    Actions actions;
    with_nodes([&](auto &map) { f(map[node].recognizer, actions); });
    Dispatches out;
    for (Action &action : actions) {
        if (Emit *e = std::get_if<Emit>(&action))
            out.emplace_back(node.node_id(), std::move(e->event));
        else if (const ArmLongPress *lp = std::get_if<ArmLongPress>(&action))
            start_timer(node, lp->token, Timer::LongPress);
        else if (const ArmTap *tap = std::get_if<ArmTap>(&action))
            start_timer(node, tap->token, Timer::Tap);
    }
    return out;
}

RNode target_or_self(RNode node, GestureKind kind) {
    return target(node, kind).value_or(node);
}

} // namespace

bool has_state(RNode node) {
    return nodes().map.with([&](const auto &map) { return map.contains(node); });
}

void with_state(RNode node, const std::function<void(NodeState &)> &f) {
    with_nodes([&](auto &map) { f(map[node]); });
}

bool blocked_when_disabled(const Event &e) {
    switch (e.kind()) {
    case EventKind::Tap:
    case EventKind::TapAt:
    case EventKind::Link:
    case EventKind::LongPress:
    case EventKind::DoubleTap:
    case EventKind::Touches:
    case EventKind::Drag:
    case EventKind::Pinch:
    case EventKind::Rotate:
    case EventKind::Pan:
    case EventKind::Key:
    case EventKind::MenuRequest: // the variant at declaration position 21
        return true;
    case EventKind::Press:
        return e.get_if<Event::Press>()->down;
    case EventKind::Hover:
        return e.get_if<Event::Hover>()->phase != zox_spec::HoverPhase::Left;
    default:
        return false;
    }
}

Dispatches route(NodeId id, const Event &e) {
    const bool app = id.is_application();
    const RNode node = RNode::from_node_id(id);
    auto owner = [&](GestureKind kind) { return app ? node : target_or_self(node, kind); };

    if (const auto *fling = e.get_if<Event::Fling>()) {
        note_fling(owner(fling->gesture), *fling);
        return {};
    }
    if (const auto *pointer = e.get_if<Event::Pointer>()) {
        pointer_signal().set_if_changed(pointer->kind);
        return {};
    }
    if (!app && blocked_when_disabled(e) &&
        with_tree([&](TreeOps &tree) { return tree.subtree_disabled(node); }))
        return {};

    const double now = frame::now_secs();
    switch (e.kind()) {
    case EventKind::Pan: {
        RNode t = owner(GestureKind::Pan);
        note_pan(t, e, now);
        return {{t.node_id(), e}};
    }
    case EventKind::Drag: {
        RNode t = owner(GestureKind::Drag);
        drag_at(t, e, now);
        Dispatches out = step(t, e, now);
        pass_on(out, t, GestureKind::Drag, now);
        return out;
    }
    case EventKind::TapAt: {
        RNode t = owner(GestureKind::Tap);
        if (!tap_at(t))
            return {{t.node_id(), e}};
        Dispatches out = step(t, e, now);
        pass_on(out, t, GestureKind::Tap, now);
        return out;
    }
    case EventKind::Press:
        return step(owner(GestureKind::Press), e, now);
    default:
        return {{id, e}};
    }
}

Dispatches step(RNode owner, const Event &e, double time) {
    if (const auto *d = e.get_if<Event::Drag>())
        return run_step(owner, [&](Recognizer &r, Actions &a) {
            r.drag_at(d->phase, d->position, d->translation, time, a);
        });
    if (const auto *tap = e.get_if<Event::TapAt>())
        return run_step(owner, [&](Recognizer &r, Actions &a) { r.tap_at(tap->at, time, a); });
    if (const auto *press = e.get_if<Event::Press>())
        return run_step(owner, [&](Recognizer &r, Actions &a) { r.press(press->down, press->at, time, a); });
    return {{owner.node_id(), e}};
}

void pass_on(Dispatches &out, RNode node, GestureKind kind, double time) {
    bool keeps = nodes().map.with([&](const auto &map) {
        auto it = map.find(node);
        if (it == map.end())
            return true;
        const Recognizer &r = it->second.recognizer;
        if (kind == GestureKind::Drag)
            return !(r.emulate_press || r.emulate_long_press || r.emulate_touches) || r.wants_drag;
        return !(r.emulate_press || r.emulate_long_press) || r.wants_tap || r.wants_double_tap;
    });
    if (keeps)
        return;
    std::optional<RNode> ancestor =
        with_tree([&](TreeOps &tree) { return tree.gesture_ancestor(node, kind); });
    if (!ancestor)
        return;
    Point offset =
        with_tree([&](TreeOps &tree) { return tree.offset_in(node, *ancestor); }).value_or(Point{});
    Dispatches result;
    for (auto &pair : out) {
        const Event &e = pair.second;
        if (const auto *d = e.get_if<Event::Drag>(); d && kind == GestureKind::Drag) {
            Event::Drag moved = *d;
            moved.position = {d->position.x + offset.x, d->position.y + offset.y};
            std::optional<Point> carried;
            if (ends(d->phase))
                carried = velocity(node, GestureKind::Drag);
            with_state(*ancestor,
                       [&](NodeState &s) { s.track_drag(moved.phase, moved.translation, time, carried); });
            Dispatches sub = step(*ancestor, Event(moved), time);
            pass_on(sub, *ancestor, GestureKind::Drag, time);
            std::move(sub.begin(), sub.end(), std::back_inserter(result));
        } else if (const auto *tap = e.get_if<Event::TapAt>(); tap && kind == GestureKind::Tap) {
            Event moved = Event::TapAt{{tap->at.x + offset.x, tap->at.y + offset.y}};
            if (has_state(*ancestor)) {
                Dispatches sub = step(*ancestor, moved, time);
                pass_on(sub, *ancestor, GestureKind::Tap, time);
                std::move(sub.begin(), sub.end(), std::back_inserter(result));
            } else {
                result.emplace_back(ancestor->node_id(), std::move(moved));
            }
        } else {
            result.push_back(std::move(pair));
        }
    }
    out = std::move(result);
}

bool tap_at(RNode owner) {
    return has_state(owner);
}

void drag_at(RNode owner, const Event &e, double time) {
    if (const auto *d = e.get_if<Event::Drag>())
        with_state(owner, [&](NodeState &s) { s.track_drag(d->phase, d->translation, time, std::nullopt); });
}

void note_pan(RNode owner, const Event &e, double time) {
    if (const auto *p = e.get_if<Event::Pan>())
        with_state(owner, [&](NodeState &s) { s.track_pan(p->phase, p->delta, time); });
}

void note_fling(RNode owner, const Event::Fling &fling) {
    with_state(owner, [&](NodeState &s) {
        if (fling.gesture == GestureKind::Pan)
            s.native_pan_velocity = fling.velocity;
        else
            s.native_drag_velocity = fling.velocity;
    });
}

void note_enabled(NodeId id, GestureKind kind, bool emulate) {
    with_state(RNode::from_node_id(id), [&](NodeState &s) {
        Recognizer &r = s.recognizer;
        switch (kind) {
        case GestureKind::Tap:
            r.wants_tap = true;
            break;
        case GestureKind::LongPress:
            r.emulate_long_press = emulate;
            break;
        case GestureKind::DoubleTap:
            r.wants_double_tap = true;
            r.emulate_double_tap = emulate;
            break;
        case GestureKind::Press:
            r.emulate_press = emulate;
            break;
        case GestureKind::Touches:
            r.emulate_touches = emulate;
            break;
        case GestureKind::Drag:
            r.wants_drag = true;
            break;
        default:
            break;
        }
    });
}

void set_axis(NodeId id, std::optional<Axis> axis) {
    with_state(RNode::from_node_id(id), [&](NodeState &s) { s.recognizer.axis = axis; });
}

void forget(RNode node) {
    if (tls_gone())
        return;
    with_nodes([&](auto &map) { map.erase(node); });
}

void forget_all() {
    if (tls_gone())
        return;
    // Taken out first: a state's destructor runs nothing, but the map stays free meanwhile.
    std::unordered_map<RNode, NodeState> gone;
    with_nodes([&](auto &map) { gone.swap(map); });
}

zox_spec::Support gesture_support(GestureKind kind) {
    zox_spec::Support native = with_tree([&](TreeOps &tree) { return tree.gesture_support(kind); });
    bool emulated = kind == GestureKind::LongPress || kind == GestureKind::DoubleTap ||
                    kind == GestureKind::Press || kind == GestureKind::Touches;
    if (emulated && native == zox_spec::Support::Unsupported)
        return zox_spec::Support::Composed;
    return native;
}

std::optional<RNode> target(RNode node, GestureKind kind) {
    return with_tree([&](TreeOps &tree) { return tree.gesture_target(node, kind); });
}

void set_subtree_enabled(RNode node, bool enabled) {
    with_tree([&](TreeOps &tree) { tree.set_subtree_enabled(node, enabled); });
    run_deferred();
    if (!enabled)
        cancel_disabled();
}

void cancel_disabled() {
    std::vector<RNode> pressed = nodes().map.with([](const auto &map) {
        std::vector<RNode> out;
        for (const auto &[node, state] : map)
            if (state.recognizer.press_position)
                out.push_back(node);
        return out;
    });
    const double now = frame::now_secs();
    for (RNode node : pressed) {
        if (!with_tree([&](TreeOps &tree) { return tree.subtree_disabled(node); }))
            continue;
        Dispatches out = run_step(node, [&](Recognizer &r, Actions &a) { r.cancel(now, a); });
        for (const auto &[target, event] : out)
            dispatch_routed(target, event);
    }
}

Point velocity(RNode node, GestureKind kind) {
    return nodes().map.with([&](const auto &map) {
        auto it = map.find(node);
        if (it == map.end())
            return Point{};
        return kind == GestureKind::Pan ? it->second.pan_velocity : it->second.drag_velocity;
    });
}

zox_reactive::Signal<zox_spec::PointerKind> pointer_signal() {
    auto &slot = tls().gesture.pointer;
    if (!slot) {
        // Asked of the toolkit beside the tree, so a first read inside a build nests no tree access.
        zox_spec::Toolkit *toolkit = tls().tree.toolkit;
        zox_spec::PointerKind first = toolkit ? toolkit->primary_pointer() : zox_spec::PointerKind::Mouse;
        slot = zox_reactive::Signal<zox_spec::PointerKind>::global(first);
    }
    return *slot;
}

zox_spec::PointerKind primary_pointer() {
    return pointer_signal().get();
}

} // namespace zox_core::gesture
