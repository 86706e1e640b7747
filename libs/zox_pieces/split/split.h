#pragma once
// Two panes side by side or stacked with a divider the user drags; the
// leading pane's share is a two-way binding. A native "zox.split" where the
// toolkit has split views, else composed from a layout, a drawn divider and the panes.
#include "zox_pieces/nav/nav.h"
#include "zox_pieces/sources/reactive.h"

#include "zox_core/build/piece.h"
#include "zox_core/layout/layout.h"

#include "zox_spec/props/split_props.h"

#include "zox_reactive/any_binding.h"

#include <memory>
#include <optional>

namespace zox_pieces::split {

using zox_core::AnyPiece;
using zox_core::BuildCx;
using zox_core::RNode;
using zox_spec::SplitAxis;

inline constexpr double kDividerThickness = 9.0;

// The share kept within [min / total, 1 - min / total] where both panes fit their minimum, else 0..1.
double clamp_share(double share, double total, double min_pane);
// A NaN or negative minimum counts as none.
double normalised_min(double min_pane);

struct ComposedState {
    double share = 0.5;
    double min_pane = 0.0;
    double extent = 0.0; // along the axis, at the last placement
    SplitAxis axis = SplitAxis::SideBySide;
};

// Leading pane, divider, trailing pane.
class ComposedLayout final : public zox_core::layout::Layout {
public:
    explicit ComposedLayout(std::shared_ptr<ComposedState> state) : state_(std::move(state)) {}
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
               zox_core::layout::Rect rect) const override;

private:
    std::shared_ptr<ComposedState> state_;
};

// The share a divider drag gives: from the share at its start, by the translation along the axis.
double dragged_share(const ComposedState &state, double start_share, double translation);

RNode pane(BuildCx cx, std::uint8_t index, nav::PageSizes sizes);

class Split {
public:
    Split(AnyPiece leading, AnyPiece trailing)
        : leading_(std::move(leading)), trailing_(std::move(trailing)) {}
    Split(Split &&) = default;

    Split axis(Reactive<SplitAxis> axis) && {
        axis_ = std::move(axis);
        return std::move(*this);
    }
    Split share(zox_reactive::AnyBinding<double> share) && {
        share_ = std::move(share);
        return std::move(*this);
    }
    Split min_pane(double points) && {
        min_pane_ = points;
        return std::move(*this);
    }

    RNode build(BuildCx cx) &&;

private:
    RNode build_native(BuildCx cx, zox_reactive::AnyBinding<double> share) &&;
    RNode build_composed(BuildCx cx, zox_reactive::AnyBinding<double> share) &&;

    AnyPiece leading_;
    AnyPiece trailing_;
    Reactive<SplitAxis> axis_ = Reactive<SplitAxis>(SplitAxis::SideBySide);
    std::optional<zox_reactive::AnyBinding<double>> share_;
    double min_pane_ = 0.0;
};

} // namespace zox_pieces::split
