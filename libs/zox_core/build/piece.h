#pragma once
// The build protocol: a piece is consumed by building it, creating real nodes
// under the context's parent and answering its outermost node. Pieces are
// static types; AnyPiece erases them where children of different types share a list.
#include "zox_core/build/build_cx.h"
#include "zox_core/layout/pass_through.h"

#include <concepts>
#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace zox_core {

namespace detail {
template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};
} // namespace detail

template <class P>
concept PieceType = requires(std::remove_cvref_t<P> &&piece, BuildCx cx) {
    { std::move(piece).build(cx) } -> std::same_as<RNode>;
};

// A present optional builds as itself; an absent one still builds a node, an
// empty layout-only group that takes no space and no spacing.
template <class P>
concept Piece = PieceType<P> ||(detail::is_optional<std::remove_cvref_t<P>>::value
                                    &&PieceType<typename std::remove_cvref_t<P>::value_type>);

inline RNode build_absent(BuildCx cx) {
    return cx.layout_only(layout::PassThrough::shared(), layout::LayoutHints::empty_group(), false);
}

template <Piece P> RNode build_piece(P &&piece, BuildCx cx) {
    using T = std::remove_cvref_t<P>;
    if constexpr (PieceType<T>) {
        T consumed = std::forward<P>(piece);
        return std::move(consumed).build(cx);
    } else {
        if (!piece)
            return build_absent(cx);
        typename T::value_type inner = std::move(*piece);
        return std::move(inner).build(cx);
    }
}

// A piece made from a closure over the build context.
template <class F>
requires std::is_invocable_r_v<RNode, F &, BuildCx>
class PieceFn {
public:
    explicit PieceFn(F f) : f_(std::move(f)) {}
    RNode build(BuildCx cx) && { return f_(cx); }

private:
    F f_;
};

// A type-erased piece: a one-shot build closure.
class AnyPiece {
public:
    template <Piece P>
    requires(!std::same_as<std::remove_cvref_t<P>, AnyPiece>)
        AnyPiece(P &&piece) // NOLINT: any piece converts, so child lists read naturally
        : build_([p = std::remove_cvref_t<P>(std::forward<P>(piece))](BuildCx cx) mutable {
              return build_piece(std::move(p), cx);
          }) {}
    AnyPiece(AnyPiece &&) = default;
    AnyPiece &operator=(AnyPiece &&) = default;

    // Builds once and frees the closure.
    RNode build(BuildCx cx) && {
        auto f = std::move(build_);
        return f(cx);
    }

private:
    std::move_only_function<RNode(BuildCx)> build_;
};

// Builds every member in order under the same context, discarding their keys.
template <Piece... Ps> void build_each(std::tuple<Ps...> seq, BuildCx cx) {
    std::apply([&](auto &&...members) { (build_piece(std::move(members), cx), ...); }, std::move(seq));
}

// Members not yet built when a build panics are dropped unbuilt.
inline void build_each(std::vector<AnyPiece> seq, BuildCx cx) {
    for (AnyPiece &member : seq)
        std::move(member).build(cx);
}

} // namespace zox_core
