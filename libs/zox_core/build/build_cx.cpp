/*
 * Turns build calls into tree nodes: the public factories choose the layout and flags, and one
 * shared routine creates the node and hangs it under the context's parent. The node is given the
 * reactive scope current at its creation as owner. Event handlers are wrapped so that they run
 * inside the scope that registered them.
 */
#include "zox_core/build/build_cx.h"

#include "zox_core/layout/leaf_layout.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/scope.h"

namespace zox_core {

// The node is attached before it is returned, so a caller can build children under it at once, and
// nodes made through the same context are attached in call order.
RNode BuildCx::create(std::string_view kind, std::any props, std::shared_ptr<const layout::Layout> layout,
                      layout::LayoutHints hints, bool native_view, bool measure_boundary) const {
    zox_reactive::Scope owner = zox_reactive::Scope::current();
    // Two accesses: queued events and deferred jobs may run in between and see the node detached.
    RNode node = with_tree([&](TreeOps &tree) {
        return tree.create_node(kind, std::move(props), std::move(layout), hints,
                                NodeOptions{native_view, measure_boundary, owner});
    });
    with_tree([&](TreeOps &tree) { tree.attach(parent_, node); });
    return node;
}

RNode BuildCx::leaf(std::string_view kind, std::any props, layout::LayoutHints hints) const {
    return create(kind, std::move(props), layout::LeafLayout::shared(), hints, true, false);
}

RNode BuildCx::native(std::string_view kind, std::any props, std::shared_ptr<const layout::Layout> layout,
                      layout::LayoutHints hints, bool measure_boundary) const {
    return create(kind, std::move(props), std::move(layout), hints, true, measure_boundary);
}

RNode BuildCx::layout_only(std::shared_ptr<const layout::Layout> layout, layout::LayoutHints hints,
                           bool measure_boundary) const {
    return create("zox.layout", std::any(), std::move(layout), hints, false, measure_boundary);
}

zox_spec::ToolkitMetrics BuildCx::metrics() const {
    return with_tree([](TreeOps &tree) { return tree.app().metrics(); });
}

void BuildCx::on(RNode node, std::function<void(const zox_spec::Event &)> handler) const {
    // Captured at registration, because another scope may be current when the event arrives.
    zox_reactive::Scope scope = zox_reactive::Scope::current();
    auto registered = std::make_shared<const std::function<void(const zox_spec::Event &)>>(
        [scope, handler = std::move(handler)](const zox_spec::Event &event) {
            // Checked on each call, since the scope can be disposed while the tree still holds
            // this wrapper.
            if (!scope.is_alive())
                return;
            zox_spec::Event copy = event; // the handler's own copy, valid for the call
            scope.enter([&] { handler(copy); });
        });
    with_tree([&](TreeOps &tree) { tree.on_event(node, std::move(registered)); });
}

} // namespace zox_core
