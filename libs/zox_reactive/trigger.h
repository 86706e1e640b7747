#pragma once
// A value-less source: reactions track it, notify re-runs them.
#include "zox_reactive/signal.h"

#include <cstdint>
#include <source_location>

namespace zox_reactive {

class Trigger {
public:
    // Creates the trigger under the current owner scope.
    Trigger(std::source_location loc = std::source_location::current()) : counter_(0, loc) {}

    void track() const { counter_.track(); }
    // Always a change: every reaction that tracked the trigger runs again.
    void notify(std::source_location loc = std::source_location::current()) const {
        counter_.update([](std::uint64_t &n) { n += 1; }, loc);
    }

    NodeKey key() const { return counter_.key(); }
    friend bool operator==(const Trigger &, const Trigger &) = default;

private:
    Signal<std::uint64_t> counter_;
};

} // namespace zox_reactive
