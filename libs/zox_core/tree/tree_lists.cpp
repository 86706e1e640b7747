// The lists of the tree: list state, the hosts of bound cells, their layout,
// and the row changes, selection, editing and scrolling sent to the native list.
#include "zox_core/tree/cell_hosts.h"

#include "zox_core/layout/cell_layouts.h"
#include "zox_core/layout/engine.h"
#include "zox_core/list/list_source.h"
#include "zox_core/motion/reduce_motion.h"

#include "zox_process/core/panic.h"

#include <algorithm>
#include <cmath>

namespace zox_core {

using list::CellKind;
using zox_spec::ListPatch;
using zox_spec::NativeView;

namespace {

constexpr std::string_view kListKind = "zox.list";

// A map is needed as soon as the list shows more than the driver's plain rows. Leading and
// trailing insets do not count, since they go into the cell metrics and add no rows.
bool needs_section_map(const list::ListDriver &d) {
    const list::ListSupplements &s = d.supplements;
    return d.sections || s.insets.top > 0.0 || s.insets.bottom > 0.0 || s.header || s.footer || s.empty;
}

// With no earlier height the answer is false, so a first layout does not count as a move. From
// 44.0, a height of 44.25 is still unmoved and 44.5 has moved.
bool moved_more_than_quarter(std::optional<double> before, double after) {
    return before && std::abs(*before - after) > 0.25;
}

// Rows take the native margins and minimum height, with the driver's side insets added: native
// leading 16 and inset 4 give 20. Section headers take only the sides. Other kinds, and lists
// without a view, get the driver's side insets alone.
layout::CellMetrics list_cell_metrics(zox_spec::Toolkit &toolkit, const NodeData *list_node,
                                      const list::ListDriver &driver, CellKind kind) {
    const zox_geometry::Insets &extra = driver.supplements.insets;
    if (list_node && list_node->view && (kind == CellKind::Row || kind == CellKind::SectionHeader)) {
        zox_spec::ListRowMetrics m = toolkit.list_row_metrics(*list_node->view);
        if (kind == CellKind::Row)
            return layout::CellMetrics(m.top, m.leading + extra.leading, m.bottom,
                                       m.trailing + extra.trailing, m.min_height);
        return layout::CellMetrics(0.0, m.leading + extra.leading, 0.0, m.trailing + extra.trailing, 0.0);
    }
    return layout::CellMetrics(0.0, extra.leading, 0.0, extra.trailing, 0.0);
}

} // namespace

// Gives each list cell's host a new metrics object, asking the toolkit again for the native
// margins. It starts no layout and leaves outline cells as they are.
void Tree::recompute_cell_metrics() {
    for (const auto &[list, state] : lists_)
        for (const auto &[key, cell] : state.cells)
            if (NodeData *host = nodes_.get(cell.host))
                host->layout.layout = std::make_shared<const layout::CellMetrics>(
                    list_cell_metrics(toolkit_, nodes_.get(list), *state.driver, cell.kind));
}

// Registers the driver, and a section map if one is needed, then attaches the source to the native
// list. The state is kept even when the node has no view; only the attachment depends on one.
void Tree::install_list(RNode node, list::SharedDriver driver) {
    if (!nodes_.contains(node) || !driver)
        return;
    // A second installation takes over from the first: its bound cells are
    // disposed as a release would, so no host, scope or element id is left behind.
    if (auto old = lists_.find(node); old != lists_.end()) {
        // The cells are moved out before disposal, so a lookup made while they are being disposed
        // finds none of them in the old state.
        std::map<std::uintptr_t, BoundCell> cells = std::move(old->second.cells);
        old->second.cells.clear();
        for (auto &[key, cell] : cells)
            dispose_bound_cell(cell);
    }
    list::SharedSectionMap map;
    if (needs_section_map(*driver))
        map = list::register_sections(node.node_id(), driver);
    // The list starts out marked as empty, so one that has no rows from the beginning is not taken
    // by reveal_empty_state for one that has just lost them.
    lists_[node] = ListState{driver, {}, map, true};
    zox_spec::ListSource source = list::make_source(node, driver, map);
    if (const NodeData *n = nodes_.get(node); n && n->view)
        toolkit_.attach_list(*n->view, source);
}

list::SharedDriver Tree::list_driver(RNode node) const {
    auto found = lists_.find(node);
    return found == lists_.end() ? nullptr : found->second.driver;
}

// Takes down one cell in a fixed order: the rebind callback and content scope first, then the
// native views, the host subtree, and the owner scope last. Callers take the cell out of the
// list's map beforehand.
void Tree::dispose_bound_cell(BoundCell &cell) {
    cell.rebind.reset();
    cell.scope.dispose();
    if (NodeData *host = nodes_.get(cell.host)) {
        // Copied because remove_subtree drops the host that holds it, while the scope must still
        // be disposed afterwards.
        zox_reactive::Scope owner = host->owner;
        // The native list keeps the cell; the content's views leave it first.
        std::vector<RNode> natives;
        for (RNode child : host->children)
            natives_of(child, natives);
        for (RNode x : natives)
            toolkit_.remove(cell.cell, *nodes_.get(x)->view);
        remove_subtree(cell.host);
        owner.dispose();
    }
}

// Used when the node itself goes away. Unlike dispose_bound_cell, it does not remove the host
// subtrees but pushes each host on the caller's stack, leaving their removal to the caller. Lists
// and outlines are handled alike.
void Tree::purge_cells(RNode node, std::vector<RNode> &stack) {
    auto take_host = [&](RNode host_key, NativeView cell_view) {
        NodeData *host = nodes_.get(host_key);
        if (!host)
            return;
        std::vector<RNode> natives;
        for (RNode child : host->children)
            natives_of(child, natives);
        for (RNode x : natives)
            toolkit_.remove(cell_view, *nodes_.get(x)->view);
        host->owner.dispose();
        stack.push_back(host_key);
    };
    auto take_cells = [&](auto &states) {
        auto found = states.find(node);
        if (found == states.end())
            return;
        // The state leaves the map before its cells are disposed, so code run by a scope's
        // disposal no longer finds this list or outline.
        auto state = std::move(found->second);
        states.erase(found);
        for (auto &[key, cell] : state.cells) {
            cell.rebind.reset();
            cell.scope.dispose();
            take_host(cell.host, cell.cell);
        }
    };
    take_cells(lists_);
    take_cells(outlines_);
}

// Finds or creates the host for a native cell. A step with a rebind callback means the existing
// content can be reused for the new row; a new host comes with a null callback, and its content
// has to be built and then recorded through list_store_cell. No step is returned when the list is
// not installed.
std::optional<CellStep> Tree::list_prepare_cell(RNode list, NativeView cell, CellKind kind,
                                                std::uint64_t row) {
    auto state = lists_.find(list);
    if (state == lists_.end())
        return std::nullopt;
    auto bound = state->second.cells.find(cell.raw);
    // Content built for one kind cannot serve another, so the old binding is disposed and the cell
    // continues as a new one. Disposal may alter lists_, hence the second lookup of the list.
    if (bound != state->second.cells.end() && bound->second.kind != kind) {
        BoundCell old = std::move(bound->second);
        state->second.cells.erase(bound);
        dispose_bound_cell(old);
        state = lists_.find(list);
        if (state == lists_.end())
            return std::nullopt;
        bound = state->second.cells.end();
    }
    if (bound != state->second.cells.end()) {
        BoundCell &b = bound->second;
        b.live = true;
        b.row = row;
        // Recycling cleared the element ids of this content, and they come back as the cell
        // returns to use. A pinned cell keeps them cleared.
        if (!b.pinned)
            restore_subtree_ids(b.host);
        const NodeData *host = nodes_.get(b.host);
        return CellStep{b.rebind, b.host, host ? host->owner : zox_reactive::Scope()};
    }
    list::SharedDriver driver = state->second.driver;
    layout::CellMetrics metrics = list_cell_metrics(toolkit_, nodes_.get(list), *driver, kind);
    NativeView adopted = toolkit_.adopt(zox_spec::CellHandle{cell.raw});
    NodeData host;
    host.kind = kCellHostKind;
    host.view = adopted;
    host.owner = zox_reactive::Scope::child();
    host.layout.layout = std::make_shared<const layout::CellMetrics>(metrics);
    // Taken before the host is moved into the slot map, because the step hands the same owner
    // scope to the caller.
    zox_reactive::Scope owner = host.owner;
    RNode key = nodes_.insert(std::move(host));
    return CellStep{nullptr, key, owner};
}

// Binds built content to the native cell under its raw handle, the key that later calls use to
// find it. The entry starts without a height or laid width, so the next layout counts as the first
// one.
void Tree::list_store_cell(RNode list, NativeView cell, RNode host, list::BuiltRow content, CellKind kind,
                           std::uint64_t row) {
    auto state = lists_.find(list);
    if (state == lists_.end())
        return;
    BoundCell bound;
    bound.cell = cell;
    bound.host = host;
    bound.scope = content.scope;
    bound.rebind = std::move(content.rebind);
    bound.row = row;
    bound.kind = kind;
    state->second.cells.insert_or_assign(cell.raw, std::move(bound));
}

std::optional<double> Tree::list_layout_width(RNode list, const BoundCell &cell) const {
    return cell_layout_width(*this, list, cell.given_width);
}

void Tree::list_layout_cell(RNode list, NativeView cell) {
    const BoundCell *bound = find_bound_cell(lists_, list, cell.raw);
    if (!bound)
        return;
    // When no width can be determined the cell is left as it is, and a later call can lay it out.
    if (std::optional<double> width = list_layout_width(list, *bound))
        lay_out_list_cell(list, cell.raw, *width);
}

void Tree::list_layout_cell_width(RNode list, NativeView cell, double width) {
    BoundCell *bound = find_bound_cell(lists_, list, cell.raw);
    if (!bound)
        return;
    // The width is remembered so that list_layout_cell, which receives none, can take it into
    // account later.
    bound->given_width = width;
    lay_out_list_cell(list, cell.raw, width);
}

// Works out the cell's height by kind, tells the native list if a known height moved, and places
// the host at the origin of the cell. Recycled cells are skipped.
void Tree::lay_out_list_cell(RNode list, std::uintptr_t key, double width) {
    // Every step below may reach the toolkit or the engine; the cell is looked up again after each.
    auto find = [&] { return find_bound_cell(lists_, list, key); };
    BoundCell *cell = find();
    if (!cell || !cell->live)
        return;
    RNode host = cell->host;
    if (!nodes_.contains(host))
        zox_process::panic("invalid SlotMap key used");
    list::SharedDriver driver = lists_.at(list).driver;
    // Measurements in the subtree hold for one width only, so a new width discards them. Repeating
    // the same width keeps them.
    if (!cell->laid_width || *cell->laid_width != width) {
        invalidate_subtree(host);
        cell->laid_width = width;
    }
    const list::ListSupplements &supplements = driver->supplements;
    CellKind kind = cell->kind;
    auto measured = [&] {
        return layout::measure_node(*this, host, layout::Proposal{width, std::nullopt}).height;
    };
    double height = 0.0;
    switch (kind) {
    case CellKind::Row:
        // Only rows with the measured rule go through the layout engine; the others take the
        // driver's height and ignore their content.
        height = driver->row_height.rule == list::RowHeight::Rule::Measured ? measured()
                                                                            : driver->row_height.height;
        break;
    case CellKind::TopInset:
        height = supplements.insets.top;
        break;
    case CellKind::BottomInset:
        height = supplements.insets.bottom;
        break;
    // The empty state fills what the insets, header and footer leave of the list. With a list
    // height of 600, insets of 10 and 10, a header of 80 and a footer of 50, the floor is 450:
    // content of 200 becomes 450, content of 500 stays 500.
    case CellKind::EmptyState: {
        std::optional<double> floor;
        const NodeData *n = nodes_.get(list);
        double list_height = n && n->layout.frame ? n->layout.frame->height : 0.0;
        double rest = list_height - supplements.insets.top - supplements.insets.bottom;
        bool complete = true;
        auto supplement_height = [&](CellKind k, bool wanted) {
            if (!wanted)
                return;
            for (const auto &[other_key, other] : lists_.at(list).cells)
                if (other.kind == k && other.live && other.height) {
                    rest -= *other.height;
                    return;
                }
            // A wanted header or footer without a live, known height makes the remaining space
            // unknown, so no floor applies. The layout of that supplement triggers another pass
            // for the empty state.
            complete = false;
        };
        supplement_height(CellKind::ListHeader, bool(supplements.header));
        supplement_height(CellKind::ListFooter, bool(supplements.footer));
        if (complete)
            floor = std::max(rest, 0.0);
        // Measured in either case, because the floor can only raise the height and taller content
        // keeps its own.
        height = measured();
        if (floor)
            height = std::max(height, *floor);
        break;
    }
    default:
        height = measured();
        break;
    }
    // Measuring may have changed the cell map, so the earlier pointer is not used again; if the
    // cell is gone, nothing is stored or placed.
    cell = find();
    if (!cell)
        return;
    std::optional<double> before = cell->height;
    cell->height = height;
    NativeView cell_view = cell->cell;
    // The new height is stored before this patch goes out, so a height query made while the native
    // list handles it gets the new value. A first height is not sent from here.
    if (moved_more_than_quarter(before, height))
        send_patch(toolkit_, nodes_.get(list), kListKind,
                   ListPatch{ListPatch::RowResized{cell_view, height}});
    layout::place_node(*this, host, layout::Rect{0.0, 0.0, width, height}, true, 0.0, 0.0);
    if (const NodeData *h = nodes_.get(host); h && h->view) {
        // Drops a separator anchor whose node no longer exists or has no view, so the host does
        // not keep pointing at it.
        auto anchor = separator_anchors_.find(host);
        if (anchor != separator_anchors_.end()) {
            const NodeData *a = nodes_.get(anchor->second);
            if (!a || !a->view)
                separator_anchors_.erase(anchor);
        }
    }
    if (NodeData *h = nodes_.get(host))
        h->layout.needs_measure = false;
    // The empty state's floor depends on these two heights, so a first height or a real change
    // lays it out again. The recursion ends there, as an empty-state cell does not meet this
    // condition.
    if ((kind == CellKind::ListHeader || kind == CellKind::ListFooter) &&
        (!before || moved_more_than_quarter(before, height))) {
        auto state = lists_.find(list);
        if (state == lists_.end())
            return;
        for (auto &[other_key, other] : state->second.cells)
            if (other.kind == CellKind::EmptyState && other.live) {
                double w = other.laid_width.value_or(width);
                lay_out_list_cell(list, other_key, w);
                // Leaving the loop here matters: the nested layout may have changed the map being
                // iterated.
                break;
            }
    }
}

// Gives a height only for a live cell that has been laid out; recycling resets it, so a reused
// cell has none until its next layout.
std::optional<double> Tree::list_cell_height(RNode list, NativeView cell) const {
    const BoundCell *bound = find_bound_cell(lists_, list, cell.raw);
    if (!bound || !bound->live)
        return std::nullopt;
    return bound->height;
}

// Sends the known height whether or not it changed, without the quarter-point threshold that
// lay_out_list_cell applies.
void Tree::list_report_cell_height(RNode list, NativeView cell) {
    if (std::optional<double> height = list_cell_height(list, cell))
        send_patch(toolkit_, nodes_.get(list), kListKind, ListPatch{ListPatch::RowResized{cell, *height}});
}

std::vector<NativeView> Tree::list_cell_keys(RNode list) const {
    std::vector<NativeView> out;
    if (auto state = lists_.find(list); state != lists_.end())
        for (const auto &[key, cell] : state->second.cells)
            if (cell.live)
                out.push_back(cell.cell);
    return out;
}

std::vector<LiveCell> Tree::list_live_cells(RNode list) const {
    std::vector<LiveCell> out;
    if (auto state = lists_.find(list); state != lists_.end())
        for (const auto &[key, cell] : state->second.cells)
            if (cell.live)
                out.push_back(LiveCell{cell.rebind, cell.cell, cell.row, cell.kind});
    return out;
}

// The host and its content stay for reuse by list_prepare_cell. With the height reset, the next
// layout counts as a first one and sends no resize for the new row.
void Tree::list_recycle_cell(RNode list, NativeView cell) {
    BoundCell *bound = find_bound_cell(lists_, list, cell.raw);
    if (!bound)
        return;
    bound->live = false;
    bound->height.reset();
    clear_subtree_ids(bound->host);
}

// Clears the element ids and keeps them cleared: list_prepare_cell does not restore them while the
// flag is set, even though the cell remains bound.
void Tree::list_pin_cell(RNode list, NativeView cell) {
    BoundCell *bound = find_bound_cell(lists_, list, cell.raw);
    if (!bound)
        return;
    bound->pinned = true;
    clear_subtree_ids(bound->host);
}

void Tree::list_release_cell(RNode list, NativeView cell) {
    auto state = lists_.find(list);
    if (state == lists_.end())
        return;
    auto bound = state->second.cells.find(cell.raw);
    if (bound == state->second.cells.end())
        return;
    // Moved out and erased before disposal, so that the cell can no longer be found by its handle
    // while its scopes and views are taken down.
    BoundCell old = std::move(bound->second);
    state->second.cells.erase(bound);
    dispose_bound_cell(old);
}

// Scrolls the empty state into view when the list loses its last row. Going from 3 rows to 0
// scrolls; staying at 0 does not, so repeated reloads leave the scroll position alone.
void Tree::reveal_empty_state(RNode list) {
    auto state = lists_.find(list);
    if (state == lists_.end())
        return;
    list::SharedDriver driver = state->second.driver;
    if (!driver->supplements.empty) {
        state->second.empty = false;
        return;
    }
    // Counting runs driver code that could change the installed lists, so the state is looked up
    // again before it is written.
    std::size_t count = driver->row_count();
    state = lists_.find(list);
    if (state == lists_.end())
        return;
    bool was_empty = state->second.empty;
    // Updated before the early return, so that a list which gains rows and loses them again
    // triggers the scroll once more.
    state->second.empty = count == 0;
    if (count != 0 || was_empty || !state->second.sections)
        return;
    if (std::optional<std::size_t> row = state->second.sections->supplement_row(CellKind::EmptyState))
        scroll_list_to(list, true, *row, 0, false);
}

void Tree::list_reload(RNode list) {
    auto state = lists_.find(list);
    if (state == lists_.end())
        return;
    // Marked stale before the patch goes out, because the native list may ask for rows while it
    // handles the reload.
    if (state->second.sections)
        state->second.sections->mark_stale();
    send_patch(toolkit_, nodes_.get(list), kListKind, ListPatch{ListPatch::Reload{}});
    reveal_empty_state(list);
}

// Takes changes in the driver's row numbers and turns them into display positions for
// list_splice_rows. Lists without a map need no translation.
void Tree::list_splice(RNode list, std::vector<zox_spec::RowDelta> deltas) {
    auto state = lists_.find(list);
    if (state == lists_.end())
        return;
    const list::SharedSectionMap &map = state->second.sections;
    if (map) {
        const list::ListDriver &driver = *state->second.driver;
        // With sections, or with an empty state that comes and goes, one constant shift cannot
        // translate the changes, so the whole list is reloaded.
        if (driver.sections || driver.supplements.empty) {
            list_reload(list);
            return;
        }
        std::size_t lead = map->lead();
        for (zox_spec::RowDelta &d : deltas) {
            // Rows shown ahead of the first driver row push the others down. With a lead of 2, a
            // move from 0 to 3 is sent as 2 to 5. The target is shifted for moves only.
            d.at += lead;
            if (d.kind == zox_spec::RowDelta::Kind::Move)
                d.to += lead;
        }
    }
    list_splice_rows(list, std::move(deltas));
}

// Expects display positions and sends them unchanged, so callers that hold driver rows go through
// list_splice. The empty-state check runs last, once the native list has received the change.
void Tree::list_splice_rows(RNode list, std::vector<zox_spec::RowDelta> deltas) {
    auto state = lists_.find(list);
    if (state == lists_.end())
        return;
    if (state->second.sections)
        state->second.sections->mark_stale();
    send_patch(toolkit_, nodes_.get(list), kListKind, ListPatch{ListPatch::Splice{std::move(deltas)}});
    reveal_empty_state(list);
}

void Tree::list_set_selected(RNode list, const std::vector<std::size_t> &rows) {
    auto state = lists_.find(list);
    if (state == lists_.end())
        return;
    std::vector<std::size_t> shown;
    if (const list::SharedSectionMap &map = state->second.sections) {
        // Translates driver rows to display rows; a row with no place on display is left out of
        // the selection.
        for (std::size_t r : rows)
            if (std::optional<std::size_t> p = map->display_of(r))
                shown.push_back(*p);
    } else {
        shown = rows;
    }
    send_patch(toolkit_, nodes_.get(list), kListKind, ListPatch{ListPatch::Select{std::move(shown)}});
}

void Tree::list_set_editing(RNode list, bool editing) {
    if (!lists_.contains(list))
        return;
    send_patch(toolkit_, nodes_.get(list), kListKind, ListPatch{ListPatch::SetEditing{editing}});
}

// With a row, scrolls to that row, limited to the last one: 12 in a list of 5 becomes 4. Without a
// row, scrolls to the end. An empty list is left alone, which also keeps count - 1 from wrapping
// around.
void Tree::list_scroll(RNode list, std::optional<std::size_t> row, std::uint8_t position, bool animated) {
    auto state = lists_.find(list);
    if (state == lists_.end())
        return;
    list::SharedDriver driver = state->second.driver;
    list::SharedSectionMap map = state->second.sections;
    std::size_t count = driver->row_count();
    if (count == 0)
        return;
    std::size_t display = 0;
    if (row) {
        display = std::min(*row, count - 1);
        // The row is limited in driver numbering first and translated afterwards. If the map has
        // no position for it, the untranslated number is used.
        if (map)
            display = map->display_of(display).value_or(display);
    }
    scroll_list_to(list, row.has_value(), display, position, animated);
}

// Expects a display row. The toolkit's direct scroll request is tried first; if it is not
// accepted, a plain patch is sent instead, which carries neither position nor animation.
void Tree::scroll_list_to(RNode list, bool to_row, std::size_t row, std::uint8_t position, bool animated) {
    const NodeData *n = nodes_.get(list);
    if (!n || !n->view)
        return;
    NativeView view = *n->view;
    // The reduced-motion setting overrides the caller's wish for an animation.
    if (motion::reduce_motion_now())
        animated = false;
    zox_spec::ListScrollRequest request;
    request.target =
        to_row ? zox_spec::ListScrollRequest::Target::Row : zox_spec::ListScrollRequest::Target::End;
    request.row = row;
    request.animated = animated;
    // Values 0 to 3 are cast straight to the enum, so its order must match the numbers callers
    // pass. Anything larger becomes Nearest.
    request.position = position <= 3 ? zox_spec::ListScrollRequest::Position(position)
                                     : zox_spec::ListScrollRequest::Position::Nearest;
    if (toolkit_.list_scroll(view, request))
        return;
    ListPatch patch = to_row ? ListPatch{ListPatch::ScrollToRow{row}} : ListPatch{ListPatch::ScrollToEnd{}};
    toolkit_.update(view, kListKind, std::any(patch), std::nullopt);
}

void Tree::attach_refresh(RNode node, zox_spec::RefreshHandle refresh) {
    if (const NodeData *n = nodes_.get(node); n && n->view)
        toolkit_.attach_refresh(*n->view, std::move(refresh));
}

// Records the node as anchor for the nearest cell host above it, or for itself if it is one. A
// later call in the same cell replaces the earlier anchor, and outside a cell nothing is recorded.
void Tree::separator_anchor(RNode node) {
    for (std::optional<RNode> walk = node; walk; walk = parent_of(*walk)) {
        const NodeData *n = nodes_.get(*walk);
        if (!n)
            return;
        if (n->kind == kCellHostKind) {
            separator_anchors_[*walk] = node;
            return;
        }
    }
}

// Searches the cells of the lists and then of the outlines for this host, since a host has no
// parent link to its list. The cost grows with the number of bound cells.
std::optional<RNode> Tree::cell_host(RNode host) const {
    for (const auto &[list, state] : lists_)
        for (const auto &[key, cell] : state.cells)
            if (cell.host == host)
                return list;
    for (const auto &[outline, state] : outlines_)
        for (const auto &[key, cell] : state.cells)
            if (cell.host == host)
                return outline;
    return std::nullopt;
}

// Finds where a bound cell is displayed now. The cell holds a row key or header token, not an
// index, so it is still found after rows have moved. Rows and headers take a linear search, and
// supplements exist only with a map.
std::optional<std::size_t> Tree::display_row_of_cell(const ListState &state, const BoundCell &cell) const {
    const list::ListDriver &driver = *state.driver;
    const list::SectionMap *map = state.sections.get();
    switch (cell.kind) {
    case CellKind::Row: {
        std::size_t count = driver.row_count();
        for (std::size_t i = 0; i < count; ++i)
            if (driver.row_key(i) == cell.row)
                return map ? map->display_of(i) : std::optional<std::size_t>(i);
        return std::nullopt;
    }
    case CellKind::SectionHeader: {
        if (!map)
            return std::nullopt;
        for (std::size_t p = 0, n = map->len(); p < n; ++p)
            if (map->header_token_at(p) == cell.row)
                return p;
        return std::nullopt;
    }
    default:
        return map ? map->supplement_row(cell.kind) : std::nullopt;
    }
}

// Collects the unplaced cells first and lays them out afterwards, because a layout may change the
// maps being walked. List cells must also be live, since lay_out_list_cell skips recycled ones.
void Tree::lay_out_bound_cells() {
    std::vector<std::pair<RNode, std::uintptr_t>> outline_cells, list_cells;
    for (const auto &[outline, state] : outlines_)
        for (const auto &[key, cell] : state.cells)
            if (const NodeData *h = nodes_.get(cell.host); h && h->layout.unplaced)
                outline_cells.emplace_back(outline, key);
    for (const auto &[list, state] : lists_)
        for (const auto &[key, cell] : state.cells)
            if (const NodeData *h = nodes_.get(cell.host); cell.live && h && h->layout.unplaced)
                list_cells.emplace_back(list, key);
    // A cell laid out meanwhile (an empty-state supplement follows the other
    // supplements' heights) is not laid out again.
    auto still_unplaced = [&](const auto &states, RNode owner, std::uintptr_t key) {
        // Looks up both the cell and its host again, so an entry that disappeared during an
        // earlier layout is passed over.
        const auto *cell = find_bound_cell(states, owner, key);
        const NodeData *h = cell ? nodes_.get(cell->host) : nullptr;
        return h && h->layout.unplaced;
    };
    for (auto [outline, key] : outline_cells)
        if (still_unplaced(outlines_, outline, key))
            tree_layout_cell(outline, NativeView{key});
    for (auto [list, key] : list_cells)
        if (still_unplaced(lists_, list, key))
            list_layout_cell(list, NativeView{key});
}

void Tree::style_list_cell(RNode, std::uint8_t) {}

void Tree::forward_whole_row(RNode node, RNode source) {
    const NodeData *from = nodes_.get(source);
    // A missing source counts as false, so the node's earlier flag is cleared and not kept.
    bool flag = from && from->whole_row;
    if (NodeData *n = nodes_.get(node))
        n->whole_row = flag;
}

bool Tree::forwards_whole_row(RNode node) const {
    const NodeData *n = nodes_.get(node);
    return n && n->whole_row;
}

// Unpacks layout hints from one integer: bits 0-15 hold the span, 16-23 the alignment, 24-31 the
// row alignment and bit 32 the grid-row flag. For example, 0x1FF020003 sets span 3 and alignment
// 2, leaves the row alignment alone and marks a grid row.
void Tree::set_grid_facts(RNode node, std::uint64_t facts) {
    NodeData *n = nodes_.get(node);
    if (!n)
        return;
    auto span = std::uint16_t(facts & 0xFFFF);
    auto alignment = std::uint8_t((facts >> 16) & 0xFF);
    auto row_alignment = std::uint8_t((facts >> 24) & 0xFF);
    // A span of 0 and an alignment of 255 mean not given, so the earlier hint stays in place.
    if (span != 0)
        n->layout.hints.grid_span = span;
    if (alignment != 255)
        n->layout.hints.grid_alignment = alignment;
    if (row_alignment != 255)
        n->layout.hints.grid_row_alignment = row_alignment;
    // The flag can only be switched on here; a zero bit leaves an earlier true untouched.
    if ((facts >> 32) & 1)
        n->layout.hints.grid_row = true;
}

} // namespace zox_core
