#pragma once
// Tree operations of virtualized lists: installing a list, the cells bound to
// its native cells, and the row changes, selection, editing and scrolling
// pushed to the native list. Positions are display positions unless the
// operation says data rows.
#include "zox_core/list/list_driver.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/toolkit/list_ops.h"
#include "zox_spec/toolkit/list_source.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zox_core {

// How a native cell is to be bound: keep the content (rebind it) or build under the host.
struct CellStep {
    list::RebindFn rebind; // null: build the content under the host
    RNode host;
    zox_reactive::Scope scope; // the host's own scope, which content is built in
};

struct LiveCell {
    list::RebindFn rebind;
    zox_spec::NativeView cell;
    std::uint64_t row = 0;
    list::CellKind kind = list::CellKind::Row;
};

class TreeListOps {
public:
    virtual ~TreeListOps() = default;

    virtual void install_list(RNode list, list::SharedDriver driver) = 0;
    virtual list::SharedDriver list_driver(RNode node) const = 0;

    // Nothing when the node is no list.
    virtual std::optional<CellStep> list_prepare_cell(RNode list, zox_spec::NativeView cell,
                                                      list::CellKind kind, std::uint64_t row) = 0;
    virtual void list_store_cell(RNode list, zox_spec::NativeView cell, RNode host, list::BuiltRow content,
                                 list::CellKind kind, std::uint64_t row) = 0;
    virtual void list_layout_cell(RNode list, zox_spec::NativeView cell) = 0;
    virtual void list_layout_cell_width(RNode list, zox_spec::NativeView cell, double width) = 0;
    virtual std::optional<double> list_cell_height(RNode list, zox_spec::NativeView cell) const = 0;
    // Tells the native list the height of a live, laid-out cell (after a bind it could not answer for).
    virtual void list_report_cell_height(RNode list, zox_spec::NativeView cell) = 0;
    virtual std::vector<zox_spec::NativeView> list_cell_keys(RNode list) const = 0;
    virtual std::vector<LiveCell> list_live_cells(RNode list) const = 0;
    virtual void list_recycle_cell(RNode list, zox_spec::NativeView cell) = 0;
    virtual void list_pin_cell(RNode list, zox_spec::NativeView cell) = 0;
    virtual void list_release_cell(RNode list, zox_spec::NativeView cell) = 0;

    virtual void list_reload(RNode list) = 0;
    // Data-row positions: the tree adds the first data row's display position
    // (lists with sections or an empty-state view reload instead).
    virtual void list_splice(RNode list, std::vector<zox_spec::RowDelta> deltas) = 0;
    // Display positions, passed as they are.
    virtual void list_splice_rows(RNode list, std::vector<zox_spec::RowDelta> deltas) = 0;
    virtual void list_set_selected(RNode list, const std::vector<std::size_t> &rows) = 0;
    virtual void list_set_editing(RNode list, bool editing) = 0;
    // No row: the end of the list. Position is the toolkit's placement byte.
    virtual void list_scroll(RNode list, std::optional<std::size_t> row, std::uint8_t position,
                             bool animated) = 0;

    virtual void attach_refresh(RNode node, zox_spec::RefreshHandle refresh) = 0;
    // Records the node as what the row separator of its enclosing cell aligns with.
    virtual void separator_anchor(RNode node) = 0;
    // Cell styles have no effect on this backend.
    virtual void style_list_cell(RNode node, std::uint8_t style) = 0;
    // The node takes over the source's whole-row flag (false when the source is gone).
    virtual void forward_whole_row(RNode node, RNode source) = 0;
    virtual bool forwards_whole_row(RNode node) const = 0;
    // Packed grid facts: bits 0-15 the span (0 unset), 16-23 and 24-31 the cell and row
    // alignments (255 unset), bit 32 the row mark (only ever set). Unset parts keep what is stored.
    virtual void set_grid_facts(RNode node, std::uint64_t facts) = 0;
};

} // namespace zox_core
