#pragma once
// Decorated<P>: a piece and the decorations added to it. Building it builds the
// piece, wraps the piece's node in one node per wrapping decoration (the first
// added innermost) and tells the tree which node is the element's outside.
// Every modifier consumes the value and answers it with one entry appended;
// library pieces offer the same modifiers by deriving from Decoratable.
#include "zox_pieces/decorators/ops.h"
#include "zox_pieces/sources/conversions.h"
#include "zox_pieces/tokens/tokens.h"

#include "zox_core/build/piece.h"

#include <utility>
#include <vector>

namespace zox_pieces {

template <class Derived> class Modifiers {
public:
    // Insets on every side from a length, or explicit insets; none: the toolkit's default.
    auto padding() && { return self().push(op_padding(std::nullopt)); }
    auto padding(Reactive<zox_geometry::Insets> insets) && {
        return self().push(op_padding(std::move(insets)));
    }
    auto min_width(Reactive<double> width) && { return self().push(op_min_width(std::move(width))); }
    auto width(double width) && { return self().push(op_frame(Reactive<double>(width), std::nullopt)); }
    auto frame(std::optional<Reactive<double>> width, std::optional<Reactive<double>> height) && {
        return self().push(op_frame(std::move(width), std::move(height)));
    }
    auto grow(Dimension dimension) && { return self().push(op_grow(dimension)); }

    auto background(Reactive<zox_spec::Paint> paint) && {
        return self().push(op_background(std::move(paint)));
    }
    // A surface of that absolute radius on all corners, clipping its content.
    auto corner_radius(double radius) && {
        Surface s;
        s.corner = Corner::points_of(radius);
        return self().push(op_styled_surface(Reactive<Surface>(std::move(s)), true));
    }
    auto surface(Reactive<Surface> surface, bool clip = false) && {
        return self().push(op_styled_surface(std::move(surface), clip));
    }
    auto card() && { return self().push(op_card()); }
    auto opacity(Reactive<double> opacity) && { return self().push(op_opacity(std::move(opacity))); }

    auto cursor(Reactive<zox_spec::Cursor> cursor) && { return self().push(op_cursor(std::move(cursor))); }
    auto selectable() && { return self().push(op_selectable()); }
    auto on_tap(std::function<void()> action) && { return self().push(op_on_tap(std::move(action))); }
    auto on_tap_at(std::function<void(zox_geometry::Point)> action) && {
        return self().push(op_on_tap_at(std::move(action)));
    }
    auto on_drag(std::optional<zox_core::gesture::Axis> axis, DragHandler action) && {
        return self().push(op_on_drag(axis, std::move(action)));
    }
    auto pressed(zox_reactive::Signal<bool> pressed) && { return self().push(op_on_pressed(pressed)); }
    auto tweak(TweakFn tweak) && { return self().push(op_tweak(std::move(tweak))); }
    auto a11y(std::function<A11yBuilder(A11yBuilder)> configure) && {
        return self().push(op_a11y(std::move(configure)));
    }
    auto a11y_hidden() && {
        return self().push(op_a11y([](A11yBuilder) { return A11yBuilder::hidden(); }));
    }
    auto tooltip(TextSource text) && { return self().push(op_tooltip(std::move(text))); }
    auto touch_help(TextSource text) && { return self().push(op_touch_help(std::move(text))); }
    auto id(std::string id) && { return self().push_node(op_id(std::move(id))); }

private:
    Derived &&self() { return static_cast<Derived &&>(*this); }
};

template <class P> class Decorated : public Modifiers<Decorated<P>> {
public:
    explicit Decorated(P piece) : piece_(std::move(piece)) {}
    Decorated(Decorated &&) = default;
    Decorated &operator=(Decorated &&) = default;

    Decorated push(Wrap wrap) && {
        wraps_.push_back(std::move(wrap));
        return std::move(*this);
    }
    Decorated push_node(NodeOp op) && {
        inner_ops_.push_back(std::move(op));
        return std::move(*this);
    }
    // Run on the outermost node after the whole build.
    Decorated push_outer(NodeOp op) && {
        outer_ops_.push_back(std::move(op));
        return std::move(*this);
    }

    // The piece inside, for its own builder operations: a decorated label still
    // takes its runs, `decorated.with_inner([](Label l) { return std::move(l).runs(r); })`.
    P &inner() { return piece_; }
    template <class F>
    requires std::is_invocable_r_v<P, F &, P &&> Decorated with_inner(F f) && {
        piece_ = f(std::move(piece_));
        return std::move(*this);
    }
    std::size_t wrap_count() const { return wraps_.size(); }

    // The piece's own builder operations, forwarded where it has them.
    Decorated compact() && requires requires(P p) {
        { std::move(p).compact() } -> std::same_as<P>;
    }
    {
        piece_ = std::move(piece_).compact();
        return std::move(*this);
    }
    template <class R> Decorated runs(R &&runs) && requires requires(P p) {
        { std::move(p).runs(std::forward<R>(runs)) } -> std::same_as<P>;
    }
    {
        piece_ = std::move(piece_).runs(std::forward<R>(runs));
        return std::move(*this);
    }
    template <class B> Decorated runs_from(B &&built) && requires requires(P p) {
        { std::move(p).runs_from(std::forward<B>(built)) } -> std::same_as<P>;
    }
    {
        piece_ = std::move(piece_).runs_from(std::forward<B>(built));
        return std::move(*this);
    }
    template <class T> Decorated preset(const T &preset) && requires requires(P p) {
        { std::move(p).preset(preset) } -> std::same_as<P>;
    }
    {
        piece_ = std::move(piece_).preset(preset);
        return std::move(*this);
    }

    RNode build(BuildCx cx) && requires zox_core::Piece<P> {
        Builder piece = [p = std::move(piece_)](BuildCx inner_cx) mutable {
            return zox_core::build_piece(std::move(p), inner_cx);
        };
        return build_decorated(std::move(piece), std::move(inner_ops_), std::move(wraps_),
                               std::move(outer_ops_), cx);
    }

private:
    P piece_;
    std::vector<Wrap> wraps_;
    std::vector<NodeOp> inner_ops_;
    std::vector<NodeOp> outer_ops_;
};

template <zox_core::Piece P> Decorated<std::remove_cvref_t<P>> decorate(P &&piece) {
    return Decorated<std::remove_cvref_t<P>>(std::forward<P>(piece));
}

// The modifiers on a library piece: the first one makes it a Decorated.
template <class Self> class Decoratable : public Modifiers<Self> {
public:
    // Deduced, so nothing is checked before Self is complete.
    auto push(Wrap wrap) && { return Decorated<Self>(take()).push(std::move(wrap)); }
    auto push_node(NodeOp op) && { return Decorated<Self>(take()).push_node(std::move(op)); }
    auto decorated() && { return Decorated<Self>(take()); }

private:
    Self take() { return std::move(static_cast<Self &>(*this)); }
};

} // namespace zox_pieces
