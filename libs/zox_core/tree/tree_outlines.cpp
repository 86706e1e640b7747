// The outlines of the tree: outline state, the hosts of bound outline cells and
// their layout, and the patches sent to the native outline.
#include "zox_core/tree/tree.h"

#include "zox_core/layout/cell_layouts.h"
#include "zox_core/layout/engine.h"
#include "zox_core/tree/outline.h"

#include "zox_process/core/panic.h"

namespace zox_core {

using zox_spec::NativeView;
using zox_spec::TreePatch;

namespace {
// Patches sent from here go out under this kind, whatever kind the node itself stores.
constexpr std::string_view kOutlineKind = "zox.tree";
}

// Binds a driver to a node and hands its source to the toolkit. A missing node or a null driver
// returns early and leaves an earlier installation untouched. The new state is stored before
// attach_tree, so a call that comes back while the toolkit attaches finds the outline.
void Tree::install_tree(RNode node, SharedTreeDriver driver) {
    if (!nodes_.contains(node) || !driver)
        return;
    // As for lists: the cells of an earlier installation go with it.
    if (auto old = outlines_.find(node); old != outlines_.end()) {
        // The cells move to a local map first, so disposing one cannot upset this loop if it
        // reaches outlines_. A moved-from map has unspecified contents, hence the explicit clear.
        std::map<std::uintptr_t, TreeBoundCell> cells = std::move(old->second.cells);
        old->second.cells.clear();
        for (auto &[key, cell] : cells) {
            // dispose_bound_cell takes the list's cell type, so the fields both kinds share are
            // copied across.
            BoundCell as_list_cell;
            as_list_cell.cell = cell.cell;
            as_list_cell.host = cell.host;
            as_list_cell.scope = cell.scope;
            cell.rebind.reset();
            dispose_bound_cell(as_list_cell);
        }
    }
    outlines_[node] = OutlineState{driver, {}};
    zox_spec::TreeSource source = outline::make_source(node, driver);
    if (const NodeData *n = nodes_.get(node); n && n->view)
        toolkit_.attach_tree(*n->view, source);
}

SharedTreeDriver Tree::tree_driver(RNode node) const {
    auto found = outlines_.find(node);
    return found == outlines_.end() ? nullptr : found->second.driver;
}

// Gives the host for a native cell. A cell already bound returns its stored rebind and host for
// reuse; a new one gets a fresh host and a null rebind, which tells the caller to build content
// and then record it with tree_store_cell. Until that call the new host is not in the outline's
// cells.
std::optional<TreeCellStep> Tree::tree_prepare_cell(RNode outline, NativeView cell) {
    auto state = outlines_.find(outline);
    if (state == outlines_.end())
        return std::nullopt;
    if (auto bound = state->second.cells.find(cell.raw); bound != state->second.cells.end()) {
        // Brings back the ids that tree_recycle_cell stashed, before the cell is used again.
        restore_subtree_ids(bound->second.host);
        const NodeData *host = nodes_.get(bound->second.host);
        return TreeCellStep{bound->second.rebind, bound->second.host,
                            host ? host->owner : zox_reactive::Scope()};
    }
    NativeView adopted = toolkit_.adopt(zox_spec::CellHandle{cell.raw});
    NodeData host;
    // release_subtree tests for this kind and does not queue such a view for release, since it was
    // adopted here and not realized by the tree.
    host.kind = "zox.list_cell";
    host.view = adopted;
    host.owner = zox_reactive::Scope::child();
    host.layout.layout = layout::CellCenter::shared();
    // Copied now, because host is moved into the store on the next step.
    zox_reactive::Scope owner = host.owner;
    RNode key = nodes_.insert(std::move(host));
    return TreeCellStep{nullptr, key, owner};
}

// A second store for the same cell replaces the whole record, so its laid width, given sizes and
// height start out empty again.
void Tree::tree_store_cell(RNode outline, NativeView cell, RNode host, OutlineContent content) {
    auto state = outlines_.find(outline);
    if (state == outlines_.end())
        return;
    TreeBoundCell bound;
    bound.cell = cell;
    bound.host = host;
    bound.scope = content.scope;
    bound.rebind = std::move(content.rebind);
    state->second.cells.insert_or_assign(cell.raw, std::move(bound));
}

// Lays out one bound cell at the given width. The height comes from given_height if set, else from
// measuring when the driver measures rows, else from row_height. With row_height 24 and content
// that measures 40, a measuring driver yields 40; a given height of 30 overrides both.
void Tree::lay_out_outline_cell(RNode outline, std::uintptr_t key, double width) {
    auto state = outlines_.find(outline);
    if (state == outlines_.end())
        return;
    auto bound = state->second.cells.find(key);
    if (bound == state->second.cells.end())
        return;
    // Driver and host are copied out, because measuring below may change outlines_ and leave the
    // iterators dangling.
    SharedTreeDriver driver = state->second.driver;
    RNode host = bound->second.host;
    if (!nodes_.contains(host))
        zox_process::panic("invalid SlotMap key used");
    // Cached sizes hold for one width only. The comparison is exact, so a repeated layout at the
    // same width keeps them.
    if (!bound->second.laid_width || *bound->second.laid_width != width) {
        invalidate_subtree(host);
        bound->second.laid_width = width;
    }
    double height = driver->row_height;
    if (bound->second.given_height)
        height = *bound->second.given_height;
    else if (driver->measure_rows)
        height = layout::measure_node(*this, host, layout::Proposal{width, std::nullopt}).height;
    // Both lookups are repeated after measuring; a cell that has gone by then just loses its
    // height.
    if (auto s = outlines_.find(outline); s != outlines_.end())
        if (auto b = s->second.cells.find(key); b != s->second.cells.end())
            b->second.height = height;
    layout::place_node(*this, host, layout::Rect{0.0, 0.0, width, height}, true, 0.0, 0.0);
    if (NodeData *h = nodes_.get(host))
        h->layout.needs_measure = false;
}

// Picks a width in order: the one last given for the cell, the outline's own frame, then the first
// window root. With none of these the cell is left as it is.
void Tree::tree_layout_cell(RNode outline, NativeView cell) {
    auto state = outlines_.find(outline);
    if (state == outlines_.end())
        return;
    auto bound = state->second.cells.find(cell.raw);
    if (bound == state->second.cells.end())
        return;
    std::optional<double> width = bound->second.given_width;
    if (!width)
        if (const NodeData *n = nodes_.get(outline); n && n->layout.frame)
            width = n->layout.frame->width;
    if (!width && !window_roots_.empty())
        width = window_roots_.front().width;
    if (width)
        lay_out_outline_cell(outline, cell.raw, *width);
}

void Tree::tree_layout_cell_width(RNode outline, NativeView cell, double width) {
    auto state = outlines_.find(outline);
    if (state == outlines_.end())
        return;
    auto bound = state->second.cells.find(cell.raw);
    if (bound == state->second.cells.end())
        return;
    // Remembered, so a later tree_layout_cell without a width uses it again.
    bound->second.given_width = width;
    lay_out_outline_cell(outline, cell.raw, width);
}

void Tree::tree_layout_cell_size(RNode outline, NativeView cell, double width, double height) {
    auto state = outlines_.find(outline);
    if (state == outlines_.end())
        return;
    auto bound = state->second.cells.find(cell.raw);
    if (bound == state->second.cells.end())
        return;
    // An empty given_height differs from any number, so the first sized call invalidates;
    // repeating the same height does not. The test has to come before the new height is stored.
    if (bound->second.given_height != height)
        invalidate_subtree(bound->second.host);
    bound->second.given_height = height;
    bound->second.given_width = width;
    lay_out_outline_cell(outline, cell.raw, width);
}

// Empty for an unknown outline, an unknown cell and a cell that has not been laid out yet.
std::optional<double> Tree::tree_cell_height(RNode outline, NativeView cell) const {
    auto state = outlines_.find(outline);
    if (state == outlines_.end())
        return std::nullopt;
    auto bound = state->second.cells.find(cell.raw);
    return bound == state->second.cells.end() ? std::nullopt : bound->second.height;
}

// The cell stays bound with its host; only the ids are stashed, so a cell out of use cannot be
// found by id. tree_prepare_cell reverses this.
void Tree::tree_recycle_cell(RNode outline, NativeView cell) {
    auto state = outlines_.find(outline);
    if (state == outlines_.end())
        return;
    if (auto bound = state->second.cells.find(cell.raw); bound != state->second.cells.end())
        clear_subtree_ids(bound->second.host);
}

namespace {
// A node that is gone or has no view drops the patch silently. Outline patches carry no animation.
void send_tree_patch(zox_spec::Toolkit &toolkit, const NodeData *n, TreePatch patch) {
    if (n && n->view)
        toolkit.update(*n->view, kOutlineKind, std::any(std::move(patch)), std::nullopt);
}
} // namespace

// Only the native side hears of this; the bound cells and their hosts are not touched here.
void Tree::tree_reload(RNode outline) {
    send_tree_patch(toolkit_, nodes_.get(outline), TreePatch{TreePatch::Reload{}});
}

void Tree::tree_reveal(RNode outline, std::uint64_t row) {
    send_tree_patch(toolkit_, nodes_.get(outline), TreePatch{TreePatch::Reveal{row}});
}

void Tree::tree_set_expanded(RNode outline, std::uint64_t row, bool expanded) {
    send_tree_patch(toolkit_, nodes_.get(outline), TreePatch{TreePatch::SetExpanded{row, expanded}});
}

void Tree::tree_set_selected(RNode outline, const std::vector<std::uint64_t> &rows) {
    send_tree_patch(toolkit_, nodes_.get(outline), TreePatch{TreePatch::Select{rows}});
}

} // namespace zox_core
