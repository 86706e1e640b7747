#pragma once
// The build context: the parent under which every node created through it is
// attached. Each operation reaches the tree through its own access, so none may
// be called while the caller holds the tree.
#include "zox_core/forward.h"
#include "zox_core/layout/layout_hints.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/event/event.h"
#include "zox_spec/toolkit/toolkit_metrics.h"

#include <any>
#include <functional>
#include <memory>
#include <string_view>

namespace zox_core {

class BuildCx {
public:
    explicit BuildCx(RNode parent) : parent_(parent) {}

    RNode parent() const { return parent_; }

    // A node with a native view and the leaf layout (its size is the view's measured size).
    RNode leaf(std::string_view kind, std::any props, layout::LayoutHints hints = {}) const;
    // A node with a native view and a layout of the caller's.
    RNode native(std::string_view kind, std::any props, std::shared_ptr<const layout::Layout> layout,
                 layout::LayoutHints hints, bool measure_boundary) const;
    // A "zox.layout" node with no native view: transparent in the native hierarchy.
    RNode layout_only(std::shared_ptr<const layout::Layout> layout, layout::LayoutHints hints,
                      bool measure_boundary) const;
    zox_spec::ToolkitMetrics metrics() const;

    // Registers the handler on the node, tied to the current scope: once that
    // scope is disposed the handler stays listed but is never called again.
    void on(RNode node, std::function<void(const zox_spec::Event &)> handler) const;

private:
    RNode create(std::string_view kind, std::any props, std::shared_ptr<const layout::Layout> layout,
                 layout::LayoutHints hints, bool native_view, bool measure_boundary) const;

    RNode parent_;
};

} // namespace zox_core
