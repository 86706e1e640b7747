/*
 * Sizes the panes of native split containers from the given rect, shared cells and the sizes
 * already recorded for each pane. Every place call reads its cells afresh and works out a size per
 * child, with a recorded size winning over the computed one. The computed sizes therefore serve as
 * the estimate while a pane has no entry in the map. Measuring looks at neither children nor
 * cells, only at the proposal.
 */
#include "zox_core/layout/split_layouts.h"

#include <algorithm>
#include <cmath>

namespace zox_core::layout {

namespace {

constexpr double kOpenWidth = 480.0;
constexpr double kOpenHeight = 640.0;
// The content gives up 241 for the sidebar column, one more than the 240 the sidebar pane itself
// is sized to.
constexpr double kSidebarColumn = 241.0;
constexpr double kSidebarPane = 240.0;

Size split_measure(Proposal p) {
    return Size{p.width.value_or(kOpenWidth), p.height.value_or(kOpenHeight)};
}

// Gives nothing both when there is no size map and when the map lacks this pane; callers then
// compute a size themselves.
std::optional<Size> reported(const PaneSizes &sizes, RNode pane) {
    if (!sizes)
        return std::nullopt;
    return sizes->with([&](const std::map<RNode, Size> &m) -> std::optional<Size> {
        auto it = m.find(pane);
        return it == m.end() ? std::nullopt : std::optional(it->second);
    });
}

} // namespace

Size SplitLayout::measure(LayoutOps &, std::span<const RNode>, Proposal p) const {
    return split_measure(p);
}

void SplitLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    const double raw = read_cell(fraction_);
    // A NaN share would reach the native split as a NaN pane; it counts as 0.
    const double f = std::isnan(raw) ? 0.0 : std::clamp(raw, 0.0, 1.0);
    const bool vertical = read_cell(vertical_);
    for (std::size_t i = 0; i < children.size(); ++i) {
        Size size;
        if (std::optional<Size> given = reported(pane_sizes_, children[i])) {
            size = *given;
        } else {
            // Flooring keeps the panes from exceeding the rect when there are two: width 801 at
            // 0.25 gives 200 and 600, leaving 1 over.
            const double share = i == 0 ? f : 1.0 - f;
            size = vertical ? Size{rect.width, std::floor(rect.height * share)}
                            : Size{std::floor(rect.width * share), rect.height};
        }
        ops.place_child_native(children[i], Rect{0.0, 0.0, size.width, size.height});
    }
}

NavLayout NavLayout::stack(PaneSizes pane_sizes) {
    // The cells are created per call, so two stacks share no mode or inspector state.
    return NavLayout(std::nullopt, std::move(pane_sizes), make_shared_cell<std::uint8_t>(1),
                     make_shared_cell<std::optional<RNode>>(), make_shared_cell<std::optional<RNode>>(),
                     make_shared_cell<bool>(true), 300.0);
}

Size NavLayout::measure(LayoutOps &, std::span<const RNode>, Proposal p) const {
    return split_measure(p);
}

void NavLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    const std::uint8_t mode = read_cell(mode_);
    const std::optional<RNode> sidebar = read_cell(sidebar_);
    const std::optional<RNode> inspector = read_cell(inspector_);
    const bool shown = read_cell(inspector_shown_);
    const double W = rect.width;
    // The comparison is strict: a rect exactly as wide as the collapse width still keeps its
    // sidebar column.
    const double sidebar_column = collapse_below_ && W < *collapse_below_ ? 0.0 : kSidebarColumn;
    const double inspector_column = mode == 0 && inspector && shown ? inspector_width_ : 0.0;
    // In mode 0, 1000 wide with a shown 300 inspector leaves 1000 - 241 - 300 = 459; a narrow rect
    // stops at 0 rather than going negative.
    const double content = std::max(W - sidebar_column - inspector_column, 0.0);
    for (RNode child : children) {
        Size size{0.0, rect.height};
        if (std::optional<Size> given = reported(pane_sizes_, child)) {
            size = *given;
        } else if (mode == 1) {
            size.width = W;
        } else if (sidebar && child == *sidebar) {
            size.width = kSidebarPane;
        } else if (inspector && child == *inspector) {
            size.width = inspector_width_;
        } else {
            // Only mode 0 puts the columns side by side; from 2 up the content keeps the full
            // width.
            size.width = mode == 0 ? content : W;
        }
        ops.place_child_native(child, Rect{0.0, 0.0, size.width, size.height});
    }
}

Size InspectorLayout::measure(LayoutOps &, std::span<const RNode>, Proposal p) const {
    return split_measure(p);
}

void InspectorLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    // Hidden, the inspector gets width 0 and the first pane the whole rect; it is still placed.
    const double f = read_cell(shown_) ? width_ : 0.0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        Size size = i == 0 ? Size{std::max(rect.width - f, 0.0), rect.height} : Size{f, rect.height};
        if (std::optional<Size> given = reported(pane_sizes_, children[i]))
            size = *given;
        ops.place_child_native(children[i], Rect{0.0, 0.0, size.width, size.height});
    }
}

} // namespace zox_core::layout
