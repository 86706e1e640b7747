#pragma once
// Tree operations of outlines: installing one, and the cells bound to its
// native cells. Outline cells are never released: they live with the outline.
#include "zox_core/tree/outline_driver.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/toolkit/native_view.h"

#include "zox_reactive/scope.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zox_core {

struct TreeCellStep {
    std::shared_ptr<const std::function<void(std::uint64_t)>> rebind; // null: build under the host
    RNode host;
    zox_reactive::Scope scope; // the host's own scope, which content is built in
};

class TreeOutlineOps {
public:
    virtual ~TreeOutlineOps() = default;

    virtual void install_tree(RNode outline, SharedTreeDriver driver) = 0;
    virtual SharedTreeDriver tree_driver(RNode node) const = 0;
    // Nothing when the node is no outline.
    virtual std::optional<TreeCellStep> tree_prepare_cell(RNode outline, zox_spec::NativeView cell) = 0;
    virtual void tree_store_cell(RNode outline, zox_spec::NativeView cell, RNode host,
                                 OutlineContent content) = 0;
    virtual void tree_layout_cell(RNode outline, zox_spec::NativeView cell) = 0;
    virtual void tree_layout_cell_width(RNode outline, zox_spec::NativeView cell, double width) = 0;
    virtual void tree_layout_cell_size(RNode outline, zox_spec::NativeView cell, double width,
                                       double height) = 0;
    virtual std::optional<double> tree_cell_height(RNode outline, zox_spec::NativeView cell) const = 0;
    virtual void tree_recycle_cell(RNode outline, zox_spec::NativeView cell) = 0;
    virtual void tree_reload(RNode outline) = 0;
    virtual void tree_reveal(RNode outline, std::uint64_t row) = 0;
    virtual void tree_set_expanded(RNode outline, std::uint64_t row, bool expanded) = 0;
    virtual void tree_set_selected(RNode outline, const std::vector<std::uint64_t> &rows) = 0;
};

} // namespace zox_core
