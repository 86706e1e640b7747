#pragma once
// The layouts of list cell content: the row metrics around the content, and
// content centred vertically in its row.
#include "zox_core/layout/layout.h"

#include <memory>

namespace zox_core::layout {

class CellMetrics final : public Layout {
public:
    CellMetrics(double top, double leading, double bottom, double trailing, double min_height)
        : top(top), leading(leading), bottom(bottom), trailing(trailing), min_height(min_height) {}
    explicit CellMetrics(const zox_spec::ListRowMetrics &m)
        : CellMetrics(m.top, m.leading, m.bottom, m.trailing, m.min_height) {}

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    // The content fills the padded width and is centred vertically.
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;

    // Content marked bare (on the child or its single-child chain, 8 nodes at
    // most) gets no vertical insets and no minimum height.
    CellMetrics for_child(LayoutOps &ops, RNode child) const;

    double top;
    double leading;
    double bottom;
    double trailing;
    double min_height;
};

class CellCenter final : public Layout {
public:
    static std::shared_ptr<const Layout> shared();

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;
};

} // namespace zox_core::layout
