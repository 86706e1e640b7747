#pragma once
// Rows and columns: children marked as grid rows hold the cells, any other child
// is a full-width row. Columns take their cells' natural widths (spanning cells
// spread what they lack), growing columns share the proposed width, growing rows
// the proposed height.
#include "zox_core/layout/alignment.h"
#include "zox_core/layout/layout.h"

#include <cstdint>
#include <vector>

namespace zox_core::layout {

struct GridCell {
    std::size_t column = 0; // its first column
    std::size_t span = 1;
    RNode node;
    LayoutHints hints;
};

struct GridRowRef {
    std::vector<GridCell> cells;
    bool full_width = false;
    std::uint8_t row_alignment = 255; // unset
};

struct GridGeom {
    std::vector<GridRowRef> rows;
    std::vector<double> column_x;
    std::vector<double> widths;
    std::vector<double> row_y;
    std::vector<double> row_heights;
    std::vector<std::vector<Size>> sizes; // per row, per cell
    double width = 0.0;
    double height = 0.0;
};

class GridLayout final : public Layout {
public:
    GridLayout(double row_spacing, double column_spacing, Alignment alignment)
        : row_spacing_(row_spacing), column_spacing_(column_spacing), alignment_(alignment) {}

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;

    // The cells of a row: transparent groups are replaced by their children,
    // except an empty one that keeps its cell.
    static void flatten_cells(LayoutOps &ops, std::span<const RNode> children, std::vector<RNode> &out);
    GridGeom geometry(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const;

private:
    double slot_width(const GridGeom &g, const GridRowRef &row, const GridCell &cell) const;

    double row_spacing_;
    double column_spacing_;
    Alignment alignment_;
};

} // namespace zox_core::layout
