#include "zox_core/gesture/gesture.h"

#include "zox_core/tree/tree_access.h"

namespace zox_core::gesture {

Dispatches step(RNode owner, const zox_spec::Event &event) {
    return {{owner.node_id(), event}};
}
void pass_on(Dispatches &, RNode, zox_spec::GestureKind, double) {}
bool tap_at(RNode) {
    return false;
}
void drag_at(RNode, const zox_spec::Event &, double) {}
void note_pan(RNode, const zox_spec::Event &, double) {}
void note_fling(RNode, const zox_spec::Event::Fling &) {}
void note_enabled(zox_spec::NodeId, zox_spec::GestureKind, bool) {}
void set_axis(zox_spec::NodeId, Axis) {}
void forget(RNode) {}

zox_reactive::Signal<zox_spec::PointerKind> pointer_signal() {
    auto &slot = tls().gesture.pointer;
    if (!slot) {
        auto first = with_tree_if_free([](TreeOps &tree) { return tree.primary_pointer(); });
        slot =
            zox_reactive::Signal<zox_spec::PointerKind>::global(first.value_or(zox_spec::PointerKind::Mouse));
    }
    return *slot;
}

} // namespace zox_core::gesture
