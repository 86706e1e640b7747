#pragma once
// Positioning decorators: one child aligned in the node, children stacked over
// one another, and the full-window cover whose size its owner sets.
#include "zox_core/layout/alignment.h"
#include "zox_core/layout/layout.h"
#include "zox_core/layout/shared_cell.h"

#include <optional>

namespace zox_core::layout {

class AlignmentLayout final : public Layout {
public:
    explicit AlignmentLayout(Alignment alignment) : alignment_(alignment) {}
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    // Never outside the node: a larger child sits at the origin.
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;

private:
    Alignment alignment_;
};

class OverlayLayout final : public Layout {
public:
    OverlayLayout(bool sized_by_first, Alignment alignment)
        : sized_by_first_(sized_by_first), alignment_(alignment) {}
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    // Offsets are not clamped: a larger child overhangs evenly.
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    static void flatten(LayoutOps &ops, std::span<const RNode> children, std::vector<RNode> &out);

private:
    bool sized_by_first_;
    Alignment alignment_;
};

class CoverLayout final : public Layout {
public:
    explicit CoverLayout(SharedCell<std::optional<Size>> size) : size_(std::move(size)) {}
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    // Every child at the set size, through the native placement; nothing while unset.
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;

private:
    SharedCell<std::optional<Size>> size_;
};

} // namespace zox_core::layout
