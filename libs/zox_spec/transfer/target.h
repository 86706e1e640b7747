#pragma once
// The drop target of one node: the types it takes and its callbacks, each
// run inside the panic guard so a failing callback refuses instead of
// unwinding into the backend.
#include "zox_spec/transfer/drop.h"
#include "zox_spec/transfer/location.h"
#include "zox_spec/transfer/operation.h"

#include <concepts>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace zox_spec::transfer {

class Target {
public:
    using DropFn = std::function<bool(Drop)>;
    using Decider = std::function<Operation(const Location &)>;
    using EnterFn = std::function<void(const Location &)>;
    using LeaveFn = std::function<void()>;
    // Receives a callable that it is to run at once (or not at all).
    using Wrapper = std::function<void(std::function<void()>)>;

    // Accepts the types in preference order; refuses every drop until
    // `on_drop` is replaced.
    template <std::ranges::input_range Types>
    requires std::constructible_from<std::string, std::ranges::range_reference_t<Types>>
    explicit Target(const Types &types) : Target() {
        for (auto &&t : types)
            accepts.emplace_back(t);
    }
    Target(std::initializer_list<std::string_view> types);
    // Accepts "text/uri-list".
    static Target files();

    // The operation to show while the drag hovers (None when refused); runs
    // `on_enter` when an accepted drag arrives and `on_leave` when it stops
    // being accepted.
    Operation proposal(const Location &location);
    // Whether the drop was taken; the target is left afterwards either way.
    bool deliver(Location location, std::vector<Item> items);
    // The drag left the target.
    void leave();

    // The same target with every callback run only inside `wrapper`; a wrapper
    // that never runs them makes the target decide None and refuse drops.
    // `accepts` and `entered` are shared with `target`.
    static Target guarded(const Target &target, Wrapper wrapper);

    std::vector<std::string> accepts;
    DropFn on_drop;                // never empty
    std::shared_ptr<bool> entered; // shared by copies
    Decider decider;               // optional
    EnterFn on_enter;              // optional
    LeaveFn on_leave;              // optional

private:
    Target();
    Operation decide(const Location &location) const;
};

} // namespace zox_spec::transfer
