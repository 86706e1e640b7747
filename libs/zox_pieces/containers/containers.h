#pragma once
// The basic containers: a column stacks its children, a row lines them up (or
// wraps them, or scrolls them sideways), and a scroll view shows one child in a
// native scroll view. Each builds one native node and leaves layout to a core layout.
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/scroll_state/scroll_state.h"
#include "zox_pieces/sources/reactive.h"
#include "zox_pieces/tokens/tokens.h"

#include "zox_core/build/piece.h"
#include "zox_core/layout/stack_layout.h"
#include "zox_core/tree/ops/gesture_ops.h"

#include "zox_spec/event/gesture.h"
#include "zox_spec/props/container_props.h"
#include "zox_spec/props/scroll_props.h"

#include "zox_reactive/any_binding.h"

#include "zox_geometry/space/insets.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace zox_pieces {

using zox_core::AnyPiece;
using zox_core::BuildCx;
using zox_core::layout::CrossAlign;

namespace containers {
zox_core::RNode stack_node(BuildCx cx, std::optional<double> spacing, bool horizontal, CrossAlign alignment);
zox_core::RNode flow_node(BuildCx cx, std::optional<double> spacing, double line_spacing, bool uniform,
                          CrossAlign alignment);
// A sideways "zox.scroll" node with zero insets, for a row that scrolls.
zox_core::RNode row_scroll_node(BuildCx cx);
} // namespace containers

// Children stacked top to bottom. C is a list of AnyPiece or a tuple of pieces.
template <class C = std::vector<AnyPiece>> class Column : public Decoratable<Column<C>> {
public:
    explicit Column(C children) : children_(std::move(children)) {}

    Column spacing(double points) && {
        spacing_ = points;
        return std::move(*this);
    }
    Column spacing(Space token) && {
        spacing_ = length_of(token);
        return std::move(*this);
    }
    Column alignment(CrossAlign alignment) && {
        alignment_ = alignment;
        return std::move(*this);
    }
    std::optional<double> spacing_points() const { return spacing_; }

    zox_core::RNode build(BuildCx cx) && {
        zox_core::RNode node = containers::stack_node(cx, spacing_, false, alignment_);
        zox_core::build_each(std::move(children_), BuildCx(node));
        return node;
    }

private:
    std::optional<double> spacing_;
    CrossAlign alignment_ = CrossAlign::Center;
    C children_;
};

// How a row lays out its children.
enum class RowArrangement : std::uint8_t {
    Line = 0,    // one line
    Wrap = 1,    // as many lines as needed
    Columns = 2, // equal columns, each as wide as the widest child
    Scroll = 3,  // one line inside a sideways scroll view
};

template <class C = std::vector<AnyPiece>> class Row : public Decoratable<Row<C>> {
public:
    explicit Row(C children) : children_(std::move(children)) {}

    Row spacing(double points) && {
        spacing_ = points;
        return std::move(*this);
    }
    Row spacing(Space token) && {
        spacing_ = length_of(token);
        return std::move(*this);
    }
    Row arrangement(RowArrangement arrangement) && {
        arrangement_ = arrangement;
        return std::move(*this);
    }
    Row line_spacing(double points) && {
        line_spacing_ = points;
        return std::move(*this);
    }
    Row alignment(CrossAlign alignment) && {
        alignment_ = alignment;
        return std::move(*this);
    }
    std::optional<double> spacing_points() const { return spacing_; }

    zox_core::RNode build(BuildCx cx) && {
        switch (arrangement_) {
        case RowArrangement::Wrap:
        case RowArrangement::Columns: {
            zox_core::RNode node = containers::flow_node(cx, spacing_, line_spacing_,
                                                         arrangement_ == RowArrangement::Columns, alignment_);
            zox_core::build_each(std::move(children_), BuildCx(node));
            return node;
        }
        case RowArrangement::Scroll: {
            zox_core::RNode scroll = containers::row_scroll_node(cx);
            zox_core::RNode line = containers::stack_node(BuildCx(scroll), spacing_, true, alignment_);
            zox_core::build_each(std::move(children_), BuildCx(line));
            return scroll;
        }
        case RowArrangement::Line:
        default: {
            zox_core::RNode node = containers::stack_node(cx, spacing_, true, alignment_);
            zox_core::build_each(std::move(children_), BuildCx(node));
            return node;
        }
        }
    }

private:
    std::optional<double> spacing_;
    RowArrangement arrangement_ = RowArrangement::Line;
    double line_spacing_ = 0.0;
    CrossAlign alignment_ = CrossAlign::Baseline;
    C children_;
};

template <zox_core::Piece... Ps> Column<std::tuple<std::remove_cvref_t<Ps>...>> column(Ps &&...children) {
    return Column<std::tuple<std::remove_cvref_t<Ps>...>>(
        std::tuple<std::remove_cvref_t<Ps>...>(std::forward<Ps>(children)...));
}
template <zox_core::Piece... Ps> Row<std::tuple<std::remove_cvref_t<Ps>...>> row(Ps &&...children) {
    return Row<std::tuple<std::remove_cvref_t<Ps>...>>(
        std::tuple<std::remove_cvref_t<Ps>...>(std::forward<Ps>(children)...));
}

// One child in a native scroll view.
class Scroll : public Decoratable<Scroll> {
public:
    explicit Scroll(AnyPiece child) : child_(std::move(child)) {}
    Scroll(Scroll &&) = default;
    Scroll &operator=(Scroll &&) = default;

    Scroll horizontal(bool sideways = true) && {
        props_.horizontal = sideways;
        return std::move(*this);
    }
    Scroll insets(zox_geometry::Insets insets) && {
        insets_ = insets;
        return std::move(*this);
    }
    // Follows the view in the state and, once laid out, puts its position back.
    Scroll remember(ScrollState state) && {
        remember_ = std::move(state);
        return std::move(*this);
    }
    // Each new target scrolls the view there, on the next turn of the main loop;
    // the binding is then emptied, so the same target can be asked for again.
    Scroll target(zox_reactive::AnyBinding<std::optional<zox_core::ScrollTarget>> target) && {
        target_ = std::move(target);
        return std::move(*this);
    }
    Scroll target(zox_reactive::Signal<std::optional<zox_core::ScrollTarget>> target) && {
        return std::move(*this).target(
            zox_reactive::AnyBinding<std::optional<zox_core::ScrollTarget>>(target));
    }
    // Two-way: the view's offset along its axis, and an application write scrolls it.
    Scroll offset(zox_reactive::AnyBinding<double> offset) && {
        offset_ = std::move(offset);
        return std::move(*this);
    }
    Scroll phase(zox_reactive::AnyBinding<zox_spec::ScrollPhase> phase) && {
        phase_ = std::move(phase);
        return std::move(*this);
    }
    // Told true when scrolling starts and false when it ends: with the phases
    // the toolkit reports, and 150 ms after the last offset report for scrolls
    // it reports no phases for.
    Scroll on_scrolling(std::function<void(bool)> handler) && {
        on_scrolling_ = std::move(handler);
        return std::move(*this);
    }
    Scroll dismiss_keyboard_on_drag(bool dismiss = true) && {
        dismiss_keyboard_ = dismiss;
        return std::move(*this);
    }
    // Lets the user zoom between the two magnifications.
    Scroll zoom(double min, double max) && {
        props_.zoom = zox_spec::ZoomLimits{min, max};
        return std::move(*this);
    }
    // Two-way: the view's magnification; an application write zooms it, clamped
    // into the zoom range when one is given.
    Scroll magnification(zox_reactive::AnyBinding<double> magnification) && {
        magnification_ = std::move(magnification);
        return std::move(*this);
    }
    Scroll indicators(bool shown) && {
        props_.indicators = shown;
        return std::move(*this);
    }
    Scroll bounces(bool bounces) && {
        props_.bounces = bounces;
        return std::move(*this);
    }
    Scroll paging(bool paging) && {
        props_.paging = paging;
        return std::move(*this);
    }

    zox_core::RNode build(BuildCx cx) &&;

private:
    AnyPiece child_;
    zox_spec::ScrollProps props_;
    zox_geometry::Insets insets_{0, 0, 0, 0};
    std::optional<ScrollState> remember_;
    std::optional<zox_reactive::AnyBinding<std::optional<zox_core::ScrollTarget>>> target_;
    std::optional<zox_reactive::AnyBinding<double>> offset_;
    std::optional<zox_reactive::AnyBinding<zox_spec::ScrollPhase>> phase_;
    std::optional<zox_reactive::AnyBinding<double>> magnification_;
    std::function<void(bool)> on_scrolling_;
    bool dismiss_keyboard_ = false;
};

// Numeric two-way bindings skip writes this close to the value they hold.
inline constexpr double kEchoEpsilon = 1e-6;
// A magnification the view reported is not sent back when this close.
inline constexpr double kZoomEcho = 1e-9;

} // namespace zox_pieces
