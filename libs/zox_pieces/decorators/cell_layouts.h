/*
 * Lets padding, minimum width and frame size change while a node keeps the same layout object. The
 * three cell-backed classes share their cell with whoever writes it and consult it when the layout
 * pass calls them, so they hold no copy of the value that could go stale. They do not request a
 * pass themselves. OverlayHost stands apart: it has no state and depends on the order of its
 * children.
 */
#pragma once
// Layouts of the layout wrappers that read their value from a shared cell on
// every pass, so a binding changes them between passes without a new node.
#include "zox_core/layout/layout.h"
#include "zox_core/layout/shared_cell.h"

#include "zox_geometry/space/insets.h"

#include <optional>
#include <utility>

namespace zox_pieces {

using FramePair = std::pair<std::optional<double>, std::optional<double>>;

// Acts as PaddingLayout with the insets the cell holds at the time of the call; all four methods
// delegate, so padding rules live in one place.
class CellPaddingLayout final : public zox_core::layout::Layout {
public:
    // The cell handle is moved in, and the writer keeps its own handle to the same cell; a cell
    // nobody else holds would make the padding constant.
    explicit CellPaddingLayout(zox_core::layout::SharedCell<zox_geometry::Insets> cell)
        : cell_(std::move(cell)) {}
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const zox_core::RNode> children,
               zox_core::layout::Rect rect) const override;
    // Asked of a PaddingLayout built from the current insets, so the answer is left to that class
    // and not fixed here.
    bool forwards_label_spacing() const override;
    std::optional<double> baseline(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Size size) const override;

private:
    // Read afresh in each method, including const ones; a new value needs no call on this object.
    zox_core::layout::SharedCell<zox_geometry::Insets> cell_;
};

// Acts as MinWidthLayout with the cell's current number for measuring, placing and the baseline.
class CellMinWidthLayout final : public zox_core::layout::Layout {
public:
    explicit CellMinWidthLayout(zox_core::layout::SharedCell<double> cell) : cell_(std::move(cell)) {}
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const zox_core::RNode> children,
               zox_core::layout::Rect rect) const override;
    // Constant, unlike in the padding and frame layouts: the answer does not depend on the width
    // in the cell.
    bool forwards_label_spacing() const override { return true; }
    std::optional<double> baseline(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Size size) const override;

private:
    zox_core::layout::SharedCell<double> cell_;
};

// FrameLayout over the current (width, height) pair; it forwards label
// spacing only while no height is fixed.
class ReactiveFrameLayout final : public zox_core::layout::Layout {
public:
    explicit ReactiveFrameLayout(zox_core::layout::SharedCell<FramePair> cell) : cell_(std::move(cell)) {}
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const zox_core::RNode> children,
               zox_core::layout::Rect rect) const override;
    // May change during the node's life: when a binding sets a height in the cell, the answer
    // turns from true to false.
    bool forwards_label_spacing() const override;
    std::optional<double> baseline(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Size size) const override;

private:
    // Width and height sit in one cell, so a single read gives a matching pair.
    zox_core::layout::SharedCell<FramePair> cell_;
};

// One content child followed by overlay children: the content takes the node's
// whole size, every overlay the zero rectangle.
class OverlayHost final : public zox_core::layout::Layout {
public:
    // The proposal reaches the content child unchanged, and the overlays have no say in the
    // result.
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    // The first child must be the content; inserting an overlay ahead of it would give that
    // overlay the full size and collapse the content to zero.
    void place(zox_core::layout::LayoutOps &ops, std::span<const zox_core::RNode> children,
               zox_core::layout::Rect rect) const override;
    std::optional<double> baseline(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Size size) const override;
};

} // namespace zox_pieces
