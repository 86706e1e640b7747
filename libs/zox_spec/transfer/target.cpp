/*
 * Decides what a target does with a drag and calls its callbacks. `proposal` and `deliver` both
 * ask `decide`, then refuse an answer the source does not allow. The `entered` flag is set by
 * `proposal` and cleared by `leave`, so one stay over the target gives at most one `on_enter` and
 * one `on_leave`. `guarded` builds a target whose callbacks run through a wrapper.
 */
#include "zox_spec/transfer/target.h"

#include "zox_spec/transfer/mime.h"

#include "zox_process/ffi_guard/contain.h"

#include <optional>
#include <utility>

namespace zox_spec::transfer {

using zox_process::ffi_guard::contain;

Target::Target() : on_drop([](Drop) { return false; }), entered(std::make_shared<bool>(false)) {}

Target::Target(std::initializer_list<std::string_view> types) : Target() {
    for (std::string_view t : types)
        accepts.emplace_back(t);
}

Target Target::files() {
    return Target({kUriListMime});
}

Operation Target::decide(const Location &location) const {
    // A decider replaces `accepts` entirely; the list is read only without one.
    if (decider)
        return contain(Operation::None, [&] { return decider(location); });
    for (const std::string &type : accepts)
        if (location.has(type))
            return Operation::Copy;
    return Operation::None;
}

Operation Target::proposal(const Location &location) {
    Operation op = decide(location);
    if (op != Operation::None && location.allows(op)) {
        // Only the change from outside to inside calls `on_enter`: the results Copy, Copy, None
        // give one enter and one leave.
        bool was = std::exchange(*entered, true);
        if (!was && on_enter)
            contain([&] { on_enter(location); });
        return op;
    }
    leave();
    return Operation::None;
}

bool Target::deliver(Location location, std::vector<Item> items) {
    // Decided afresh for the final location, so an earlier proposal does not bind the drop.
    Operation op = decide(location);
    if (op != Operation::None && location.allows(op)) {
        Drop drop{std::move(items), location.point, location.from_app, op};
        bool taken = contain(false, [&] { return on_drop(std::move(drop)); });
        leave();
        return taken;
    }
    leave();
    return false;
}

void Target::leave() {
    // The flag is cleared before the callback, so a repeated call does nothing.
    bool was = std::exchange(*entered, false);
    if (was && on_leave)
        contain([&] { on_leave(); });
}

Target Target::guarded(const Target &target, Wrapper wrapper) {
    // Shared state rather than references, so a wrapper that keeps the
    // callable past its return reads nothing that has gone.
    auto wrap = std::make_shared<const Wrapper>(std::move(wrapper));
    Target out = target;
    // An empty decider stays empty, because wrapping it would keep `decide` from reaching
    // `accepts`.
    if (target.decider) {
        out.decider = [wrap, inner = target.decider](const Location &location) {
            // Stays None, a refusal, if the wrapper returns without running the callable.
            auto answer = std::make_shared<Operation>(Operation::None);
            (*wrap)([answer, inner, location] { *answer = inner(location); });
            return *answer;
        };
    }
    out.on_drop = [wrap, inner = target.on_drop](Drop drop) {
        struct Parked {
            std::optional<Drop> drop;
            bool answer = false;
        };
        auto parked = std::make_shared<Parked>();
        parked->drop = std::move(drop);
        (*wrap)([parked, inner] {
            // Finds nothing on a second run or on one after the return, so `inner` gets the drop
            // at most once.
            if (!parked->drop)
                return;
            Drop taken = std::move(*parked->drop);
            parked->drop.reset();
            parked->answer = inner(std::move(taken));
        });
        bool answer = parked->answer;
        parked->drop.reset(); // a drop never taken is released here
        return answer;
    };
    if (target.on_enter) {
        out.on_enter = [wrap, inner = target.on_enter](const Location &location) {
            (*wrap)([inner, location] { inner(location); });
        };
    }
    if (target.on_leave)
        out.on_leave = [wrap, inner = target.on_leave] { (*wrap)([inner] { inner(); }); };
    return out;
}

} // namespace zox_spec::transfer
