#pragma once
// Native split containers: the split view, the navigation split of sidebar,
// content and inspector, and the inspector split. They only size their panes;
// the native view positions them, so every pane is placed natively at (0, 0).
#include "zox_core/layout/layout.h"
#include "zox_core/layout/shared_cell.h"

#include <cstdint>
#include <map>
#include <optional>

namespace zox_core::layout {

// The sizes the native split gave its panes, by pane.
using PaneSizes = SharedCell<std::map<RNode, Size>>;

class SplitLayout final : public Layout {
public:
    SplitLayout(PaneSizes pane_sizes, SharedCell<bool> vertical, SharedCell<double> fraction)
        : pane_sizes_(std::move(pane_sizes)), vertical_(std::move(vertical)), fraction_(std::move(fraction)) {
    }

    // The proposal; open axes are 480 wide and 640 high.
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;

private:
    PaneSizes pane_sizes_;
    SharedCell<bool> vertical_;   // panes stacked top to bottom
    SharedCell<double> fraction_; // the first pane's share
};

// Measured as the split view: the proposal, open axes 480 wide and 640 high.
class NavLayout final : public Layout {
public:
    NavLayout(std::optional<double> collapse_below, PaneSizes pane_sizes, SharedCell<std::uint8_t> mode,
              SharedCell<std::optional<RNode>> sidebar, SharedCell<std::optional<RNode>> inspector,
              SharedCell<bool> inspector_shown, double inspector_width)
        : collapse_below_(collapse_below), pane_sizes_(std::move(pane_sizes)), mode_(std::move(mode)),
          sidebar_(std::move(sidebar)), inspector_(std::move(inspector)),
          inspector_shown_(std::move(inspector_shown)), inspector_width_(inspector_width) {}

    // Stacked: no collapse width, no sidebar or inspector, inspector shown and 300 wide.
    static NavLayout stack(PaneSizes pane_sizes);

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;

private:
    std::optional<double> collapse_below_;
    PaneSizes pane_sizes_;
    SharedCell<std::uint8_t> mode_; // 0 columns, 1 stacked, 2 or more overlaid
    SharedCell<std::optional<RNode>> sidebar_;
    SharedCell<std::optional<RNode>> inspector_;
    SharedCell<bool> inspector_shown_;
    double inspector_width_;
};

// Measured as the split view: the proposal, open axes 480 wide and 640 high.
class InspectorLayout final : public Layout {
public:
    InspectorLayout(PaneSizes pane_sizes, SharedCell<bool> shown, double width)
        : pane_sizes_(std::move(pane_sizes)), shown_(std::move(shown)), width_(width) {}

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;

private:
    PaneSizes pane_sizes_;
    SharedCell<bool> shown_;
    double width_;
};

} // namespace zox_core::layout
