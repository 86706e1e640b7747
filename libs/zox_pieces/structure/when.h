#pragma once
// Pieces that rebuild a subtree instead of patching it: `When` shows one of
// two branches as a reactive condition flips; `keyed` rebuilds per key value;
// `slot_builder_plain` builds a slot's content in a scope of its own.
#include "zox_core/build/piece.h"

#include "zox_reactive/scope.h"

#include <concepts>
#include <functional>
#include <memory>
#include <optional>

namespace zox_pieces {

using zox_core::AnyPiece;
using zox_core::BuildCx;
using zox_core::RNode;

class When {
public:
    using Condition = std::shared_ptr<const std::function<bool()>>;
    using Branch = std::shared_ptr<const std::function<AnyPiece()>>;

    When(Condition condition, Branch then, Branch otherwise = nullptr)
        : condition_(std::move(condition)), then_(std::move(then)), otherwise_(std::move(otherwise)) {}

    template <class F> When otherwise(F f) && {
        otherwise_ = std::make_shared<const std::function<AnyPiece()>>(std::move(f));
        return std::move(*this);
    }

    // A layout-only container whose one branch is rebuilt, in a fresh scope,
    // each time the condition changes its value.
    RNode build(BuildCx cx) &&;

private:
    Condition condition_;
    Branch then_;
    Branch otherwise_;
};

template <class C, class T> When when(C condition, T then) {
    return When(std::make_shared<const std::function<bool()>>(std::move(condition)),
                std::make_shared<const std::function<AnyPiece()>>(std::move(then)));
}

// A subtree built for the current key; content built for one key belongs to its own scope.
template <class K> class Keyed {
public:
    using KeyFn = std::shared_ptr<const std::function<K()>>;
    using BuildFn = std::shared_ptr<const std::function<AnyPiece(const K &)>>;

    Keyed(KeyFn key, BuildFn build) : key_(std::move(key)), build_(std::move(build)) {}
    const KeyFn &key_fn() const { return key_; }
    const BuildFn &build_fn() const { return build_; }

    // Rebuilds when the key changes to a different value.
    RNode build(BuildCx cx) && {
        auto key = key_;
        auto make = build_;
        auto last = std::make_shared<std::optional<K>>();
        return When(std::make_shared<const std::function<bool()>>(
                        [key, last, flip = std::make_shared<bool>(false)] {
                            K now = (*key)();
                            if (!*last || !(**last == now)) {
                                *last = std::move(now);
                                *flip = !*flip;
                            }
                            return *flip;
                        }),
                    std::make_shared<const std::function<AnyPiece()>>(
                        [make, last] { return (*make)(**last); }),
                    std::make_shared<const std::function<AnyPiece()>>(
                        [make, last] { return (*make)(**last); }))
            .build(cx);
    }

private:
    KeyFn key_;
    BuildFn build_;
};

template <class KF, class BF> auto keyed(KF key, BF build) {
    using K = std::decay_t<std::invoke_result_t<KF &>>;
    return Keyed<K>(std::make_shared<const std::function<K()>>(std::move(key)),
                    std::make_shared<const std::function<AnyPiece(const K &)>>(std::move(build)));
}

// What a slot builder made for a host: the scope owning it and an exit hook.
struct SlotContent {
    zox_reactive::Scope scope;
    std::function<void(std::uint64_t)> exit;
};

using SlotBuilder = std::move_only_function<SlotContent(RNode host)>;
using PieceFactory = std::shared_ptr<const std::function<AnyPiece()>>;

SlotBuilder slot_builder_plain(PieceFactory factory);

// Stands in where a page built nothing, so a test page always shows something.
RNode build_empty_page(BuildCx cx);
bool built_a_node(RNode node);

// The page of a test case (anything whose `build_page` answers an optional
// piece), or an empty label when the case has no page or its page builds nothing.
template <class Case>
requires requires(const Case &c) {
    { c.build_page() } -> std::convertible_to<std::optional<AnyPiece>>;
}
AnyPiece guarded_page(Case c) {
    return zox_core::PieceFn([c = std::move(c)](BuildCx cx) -> RNode {
        std::optional<AnyPiece> page = c.build_page();
        if (page) {
            RNode node = std::move(*page).build(cx);
            if (built_a_node(node))
                return node;
        }
        return build_empty_page(cx);
    });
}

} // namespace zox_pieces
