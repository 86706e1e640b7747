#pragma once
// The delay queue in front of the delayed poster: a token names one entry, and
// running it runs that entry together with every due entry of the same thread.
#include "zox_reactive/post/posters.h"

#include <chrono>
#include <cstdint>

namespace zox_reactive::delayed {

using Clock = std::chrono::steady_clock;

struct Token {
    std::uint64_t id = 0;
    Clock::time_point deadline;

    // Runs the token's own entry (due or not) and every entry queued from this
    // thread whose deadline has passed, earliest deadline first, ties in queueing order.
    void run() const;
};

// Queues f for ms milliseconds from now and returns its token.
Token arm(std::uint32_t ms, MainJob f);

// Drops the token's entry unrun: its poster let the token go without running it.
void forget(const Token &token);

// Where the queue reads the time. A run loop over a virtual clock installs its
// own so that entries fall due in that clock's order; clear_clock(context)
// restores the steady clock if that context is still the one installed.
using Now = Clock::time_point (*)(const void *context);
void set_clock(Now now, const void *context);
void clear_clock(const void *context);

} // namespace zox_reactive::delayed
