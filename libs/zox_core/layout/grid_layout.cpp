/*
 * Resolves a grid's columns and rows into one geometry, which measuring reports as a size and
 * placing turns into frames. Widths are settled before heights, because cells are measured at the
 * width of their slot. Fixed cells set column widths first, then spanning cells add what they
 * lack, then growing columns divide the remaining width, and rows follow the same idea with the
 * height. Both passes compute the geometry anew from their own lengths, so the layout holds only
 * its settings.
 */
#include "zox_core/layout/grid_layout.h"

#include "zox_core/layout/stack_layout.h"

#include <algorithm>

namespace zox_core::layout {

namespace {
Size natural(LayoutOps &ops, RNode node) {
    return ops.measure_child(node, Proposal{});
}
} // namespace

// Recursion appends to the same list, so cells keep their tree order at any nesting depth. An
// empty group that does not keep its cell adds nothing, and later cells move one column left.
void GridLayout::flatten_cells(LayoutOps &ops, std::span<const RNode> children, std::vector<RNode> &out) {
    for (RNode child : children) {
        LayoutHints h = ops.flex_of(child);
        if (!h.transparent) {
            out.push_back(child);
            continue;
        }
        std::vector<RNode> inner = ops.children_of(child);
        if (h.keeps_cell && inner.empty())
            out.push_back(child);
        else
            flatten_cells(ops, inner, out);
    }
}

// A spanning cell also covers the gaps between its columns: widths 50 and 80 with spacing 10 give
// 140. A full-width row reads the grid's total width, which must therefore be settled before this
// is called.
double GridLayout::slot_width(const GridGeom &g, const GridRowRef &row, const GridCell &cell) const {
    if (row.full_width)
        return g.width;
    const std::size_t end = std::min(cell.column + cell.span, g.widths.size());
    double w = 0.0;
    for (std::size_t c = cell.column; c < end; ++c)
        w += g.widths[c];
    if (end > cell.column)
        w += column_spacing_ * double(end - cell.column - 1);
    return w;
}

GridGeom GridLayout::geometry(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    GridGeom g;
    std::vector<RNode> flat;
    StackLayout::flatten(ops, children, flat);
    if (flat.empty())
        return g;

    // Starts at 1 so that a grid with only full-width rows still has a column and the gap count
    // below cannot go negative.
    std::size_t columns = 1;
    for (RNode child : flat) {
        LayoutHints h = ops.flex_of(child);
        if (!h.grid_row) {
            g.rows.push_back(GridRowRef{{GridCell{0, 1, child, h}}, true, 255});
            continue;
        }
        GridRowRef row{{}, false, h.grid_row_alignment};
        std::vector<RNode> cells;
        std::vector<RNode> inner = ops.children_of(child);
        flatten_cells(ops, inner, cells);
        std::size_t column = 0;
        for (RNode cell : cells) {
            LayoutHints ch = ops.flex_of(cell);
            std::size_t span = std::max<std::size_t>(ch.grid_span, 1);
            row.cells.push_back(GridCell{column, span, cell, ch});
            column += span;
        }
        columns = std::max(columns, column);
        g.rows.push_back(std::move(row));
    }
    // The column count is known only after all the rows are read. A full-width row holds exactly
    // one cell, so taking the front is valid.
    for (GridRowRef &row : g.rows)
        if (row.full_width)
            row.cells.front().span = columns;

    const double cs = column_spacing_;
    g.widths.assign(columns, 0.0);
    std::vector<double> growing(columns, 0.0);
    std::vector<bool> flexible(columns, false);
    // Cells that cover one column set the base widths. A growing cell only marks its column when a
    // width is proposed; its natural width is needed just for the open case.
    for (const GridRowRef &row : g.rows) {
        if (row.full_width)
            continue;
        for (const GridCell &cell : row.cells) {
            if (cell.hints.spacer || cell.span != 1)
                continue;
            if (cell.hints.grow_horizontal) {
                flexible[cell.column] = true;
                if (!p.width)
                    growing[cell.column] = std::max(growing[cell.column], natural(ops, cell.node).width);
            } else {
                g.widths[cell.column] = std::max(g.widths[cell.column], natural(ops, cell.node).width);
            }
        }
    }
    // Has to finish before the next loop, which gives missing width to flexible columns first.
    for (const GridRowRef &row : g.rows) {
        if (row.full_width)
            continue;
        for (const GridCell &cell : row.cells)
            if (!cell.hints.spacer && cell.span >= 2 && cell.hints.grow_horizontal)
                for (std::size_t c = cell.column; c < std::min(cell.column + cell.span, columns); ++c)
                    flexible[c] = true;
    }
    for (const GridRowRef &row : g.rows) {
        if (row.full_width)
            continue;
        for (const GridCell &cell : row.cells) {
            if (cell.hints.spacer || cell.span < 2 || cell.hints.grow_horizontal)
                continue;
            const std::size_t end = std::min(cell.column + cell.span, columns);
            if (end <= cell.column)
                continue;
            // With spacing 10 and columns of 40 and 50, a cell wanting 130 lacks 30. Each column
            // gains 15, or the flexible one gains all 30 if there is just one. Later cells see the
            // widened columns, so row order can affect the result.
            double covered = cs * double(end - cell.column - 1);
            std::size_t flex_count = 0;
            for (std::size_t c = cell.column; c < end; ++c) {
                covered += g.widths[c];
                flex_count += flexible[c] ? 1 : 0;
            }
            const double wanted = natural(ops, cell.node).width;
            if (wanted <= covered)
                continue;
            const double deficit = wanted - covered;
            const std::size_t shares = flex_count > 0 ? flex_count : end - cell.column;
            for (std::size_t c = cell.column; c < end; ++c)
                if (flex_count == 0 || flexible[c])
                    g.widths[c] += deficit / double(shares);
        }
    }

    // Full-width rows never widen the columns; they only affect the total width.
    bool grid_grows = false;
    double widest_full = 0.0;
    for (const GridRowRef &row : g.rows) {
        if (!row.full_width)
            continue;
        const GridCell &cell = row.cells.front();
        if (cell.hints.spacer)
            continue;
        if (cell.hints.grow_horizontal)
            grid_grows = true;
        else
            widest_full = std::max(widest_full, natural(ops, cell.node).width);
    }

    const std::size_t flex_count = std::size_t(std::count(flexible.begin(), flexible.end(), true));
    if (p.width && flex_count > 0) {
        double others = 0.0;
        for (std::size_t c = 0; c < columns; ++c)
            if (!flexible[c])
                others += g.widths[c];
        // At width 300 with spacing 10, a fixed column of 80 and two flexible ones, each flexible
        // column gets (300 - 80 - 20) / 2 = 100. This replaces the width the column had gathered
        // so far.
        const double share = std::max(*p.width - others - cs * double(columns - 1), 0.0) / double(flex_count);
        for (std::size_t c = 0; c < columns; ++c)
            if (flexible[c])
                g.widths[c] = share;
    } else {
        for (std::size_t c = 0; c < columns; ++c)
            if (flexible[c])
                g.widths[c] = std::max(g.widths[c], growing[c]);
    }

    // The proposed width is taken only if something can grow into it; otherwise the grid is as
    // wide as its content.
    if (p.width && (flex_count > 0 || grid_grows)) {
        g.width = *p.width;
    } else {
        double sum = cs * double(columns - 1);
        for (double w : g.widths)
            sum += w;
        g.width = std::max(sum, widest_full);
    }

    std::vector<bool> flexible_row(g.rows.size(), false);
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        const GridRowRef &row = g.rows[r];
        std::vector<Size> sizes;
        double height = 0.0;
        for (const GridCell &cell : row.cells) {
            // A spacer keeps a zero entry so that sizes stay aligned with the row's cells, which
            // placing looks up by the same index. It can still make its row flexible.
            Size s{0.0, 0.0};
            if (!cell.hints.spacer)
                s = ops.measure_child(cell.node, Proposal{slot_width(g, row, cell), std::nullopt});
            height = std::max(height, s.height);
            flexible_row[r] = flexible_row[r] || cell.hints.grow_vertical;
            sizes.push_back(s);
        }
        g.sizes.push_back(std::move(sizes));
        g.row_heights.push_back(height);
    }
    const double rs = row_spacing_;
    const std::size_t rows = g.rows.size();
    const std::size_t flex_rows = std::size_t(std::count(flexible_row.begin(), flexible_row.end(), true));
    if (p.height && flex_rows > 0) {
        double used = rs * double(rows - 1);
        for (double h : g.row_heights)
            used += h;
        // Unlike column shares, this is added to the measured height: rows of 40 and 60 with
        // spacing 10 in a height of 200 leave 90, so a lone flexible first row becomes 130.
        const double extra = std::max(*p.height - used, 0.0) / double(flex_rows);
        for (std::size_t r = 0; r < rows; ++r)
            if (flexible_row[r])
                g.row_heights[r] += extra;
    }

    g.height = rs * double(rows - 1);
    for (double h : g.row_heights)
        g.height += h;
    double x = 0.0;
    for (double w : g.widths) {
        g.column_x.push_back(x);
        x += w + cs;
    }
    double y = 0.0;
    for (double h : g.row_heights) {
        g.row_y.push_back(y);
        y += h + rs;
    }
    return g;
}

Size GridLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    GridGeom g = geometry(ops, children, proposal);
    return Size{g.width, g.height};
}

void GridLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    GridGeom g = geometry(ops, children, Proposal{rect.width, rect.height});
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        const GridRowRef &row = g.rows[r];
        const double row_height = g.row_heights[r];
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            const GridCell &cell = row.cells[i];
            if (cell.hints.spacer)
                continue;
            const Size s = g.sizes[r][i];
            const double slot_x = row.full_width ? 0.0 : g.column_x[cell.column];
            const double slot_w = slot_width(g, row, cell);
            // A growing cell fills its slot, while others keep their measured size, cut to the
            // slot.
            const double w = cell.hints.grow_horizontal ? slot_w : std::min(s.width, slot_w);
            const double h = cell.hints.grow_vertical ? row_height : std::min(s.height, row_height);
            double hf = horizontal_factor(alignment_);
            double vf = vertical_factor(alignment_);
            // The cell's own alignment decides both axes. Failing that, the row's alignment
            // replaces only the vertical factor, and the grid's alignment covers the rest; 255 in
            // a row falls through to it.
            if (cell.hints.grid_alignment <= 8) {
                hf = horizontal_factor(Alignment(cell.hints.grid_alignment));
                vf = vertical_factor(Alignment(cell.hints.grid_alignment));
            } else if (row.row_alignment <= 3) {
                vf = row.row_alignment == 0 ? 0.0 : row.row_alignment == 2 ? 1.0 : 0.5;
            }
            ops.place_child(cell.node,
                            Rect{slot_x + (slot_w - w) * hf, g.row_y[r] + (row_height - h) * vf, w, h});
        }
    }
}

} // namespace zox_core::layout
