// Gesture, cursor, selection and tweak modifiers: they run the inner builder,
// act on the node it answers and answer that same node.
#include "zox_pieces/decorators/ops.h"

#include "zox_core/tree/tree_access.h"

#include "zox_reactive/effect.h"

namespace zox_pieces {

using namespace zox_core;
using zox_spec::Event;
using zox_spec::GestureKind;

namespace {
// Builds the inside, then runs `act` on its node.
template <class Act> Wrap acting(Act act) {
    // The call moves act into the builder it returns, so one Wrap serves one application: applied
    // again, it would pass on an act that has been moved from.
    return [act = std::move(act)](Builder inner) mutable -> Builder {
        return [act = std::move(act), inner = std::move(inner)](BuildCx cx) mutable {
            // The inner builder has to run first, because act needs the node it answers.
            RNode node = inner(cx);
            act(cx, node);
            return node;
        };
    };
}
} // namespace

Wrap op_gesture(GestureKind kind, std::function<void(const Event &)> handler) {
    return acting([kind, handler = std::move(handler)](BuildCx cx, RNode node) mutable {
        with_tree([&](TreeOps &tree) { tree.enable_gesture(node, kind); });
        // The handler is moved out of the closure, so the closure is mutable and good for a single
        // build.
        cx.on(node, std::move(handler));
    });
}

Wrap op_on_tap(std::function<void()> action) {
    return op_gesture(GestureKind::Tap, [action = std::move(action)](const Event &e) {
        // op_gesture passes the handler on without filtering by kind, so this test keeps other
        // events of the node from running the action.
        if (e.is<Event::TapAt>())
            action();
    });
}

Wrap op_on_tap_at(std::function<void(zox_geometry::Point)> action) {
    return op_gesture(GestureKind::Tap, [action = std::move(action)](const Event &e) {
        if (const auto *tap = e.get_if<Event::TapAt>())
            action(tap->at);
    });
}

Wrap op_on_drag(std::optional<gesture::Axis> axis, DragHandler action) {
    return acting([axis, action = std::move(action)](BuildCx cx, RNode node) mutable {
        with_tree([&](TreeOps &tree) {
            tree.enable_gesture(node, GestureKind::Drag);
            // Without an axis the node's drag axis is left untouched rather than reset.
            if (axis)
                tree.set_drag_axis(node, *axis);
        });
        cx.on(node, [action = std::move(action)](const Event &e) {
            if (const auto *drag = e.get_if<Event::Drag>())
                action(*drag);
        });
    });
}

Wrap op_on_pressed(zox_reactive::Signal<bool> pressed) {
    return op_gesture(GestureKind::Press, [pressed](const Event &e) {
        // Both edges go into the signal: down true at the press, down false at the release.
        if (const auto *press = e.get_if<Event::Press>())
            pressed.set_if_changed(press->down);
    });
}

Wrap op_cursor(Reactive<zox_spec::Cursor> cursor) {
    return acting([cursor = std::move(cursor)](BuildCx, RNode node) {
        // Read untracked, so that a reaction building this piece does not come to depend on the
        // cursor; only the binding below subscribes.
        zox_spec::Cursor initial = cursor.get_untracked();
        with_tree([&](TreeOps &tree) { tree.set_node_cursor(node, initial); });
        // A constant cursor was fully applied above and needs no reaction.
        if (cursor.is_dynamic())
            zox_reactive::bind([cursor] { return cursor.get(); },
                               [node](const zox_spec::Cursor &c) {
                                   with_tree([&](TreeOps &tree) { tree.set_node_cursor(node, c); });
                               });
    });
}

Wrap op_selectable() {
    return acting(
        [](BuildCx, RNode node) { with_tree([&](TreeOps &tree) { tree.set_node_selectable(node, true); }); });
}

Wrap op_tweak(TweakFn tweak) {
    return acting([tweak = std::move(tweak)](BuildCx, RNode node) {
        with_tree([&](TreeOps &tree) {
            // The tweak and its note share one tree access, the note coming after the tweak has
            // returned.
            tweak(tree, node);
            tree.note_node_tweaked(node);
        });
    });
}

NodeOp op_id(std::string id) {
    return [id = std::move(id)](RNode node) {
        // The id is copied, not moved, so the same operation can run on several nodes. The id goes
        // on the node's element target, which need not be the node itself.
        with_tree([&](TreeOps &tree) { tree.set_id(tree.element_target(node), id); });
    };
}

} // namespace zox_pieces
