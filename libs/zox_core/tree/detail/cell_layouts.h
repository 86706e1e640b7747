#pragma once
// The layouts of list and outline cell hosts: the row insets and minimum height
// around a list cell's content, and an outline cell's content centred
// vertically. They sit here until the layout library's decorators take them over.
#include "zox_core/layout/layout.h"

#include <memory>

namespace zox_core::detail {

struct CellInsets {
    double top = 0.0;
    double leading = 0.0;
    double bottom = 0.0;
    double trailing = 0.0;
    double min_height = 0.0;
    friend bool operator==(const CellInsets &, const CellInsets &) = default;
};

class CellMetricsLayout final : public layout::Layout {
public:
    explicit CellMetricsLayout(CellInsets insets) : insets_(insets) {}
    static std::shared_ptr<const layout::Layout> make(CellInsets insets);

    layout::Size measure(layout::LayoutOps &ops, std::span<const RNode> children,
                         layout::Proposal proposal) const override;
    void place(layout::LayoutOps &ops, std::span<const RNode> children, layout::Rect rect) const override;
    std::optional<double> baseline(layout::LayoutOps &ops, std::span<const RNode> children,
                                   layout::Size size) const override;
    const CellInsets &insets() const { return insets_; }

private:
    // A bare cell (a hint on the child or a single-child chain below it) drops
    // the vertical insets and the minimum height.
    CellInsets for_child(layout::LayoutOps &ops, RNode child) const;
    CellInsets insets_;
};

class CellCenterLayout final : public layout::Layout {
public:
    static std::shared_ptr<const layout::Layout> shared();

    layout::Size measure(layout::LayoutOps &ops, std::span<const RNode> children,
                         layout::Proposal proposal) const override;
    void place(layout::LayoutOps &ops, std::span<const RNode> children, layout::Rect rect) const override;
    std::optional<double> baseline(layout::LayoutOps &ops, std::span<const RNode> children,
                                   layout::Size size) const override;
};

} // namespace zox_core::detail
