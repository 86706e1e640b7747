#pragma once
// The time limits of the channel's calls and evaluations, on one timer per
// thread. Nearly every limit is withdrawn long before it falls due; a timer of
// its own each would leave thousands waiting on the main loop during a stream,
// and every turn of the loop would pay for all of them.
#include "zox_async/future/future.h"

#include <cstdint>
#include <memory>

namespace zox_piece_webview::channel {

struct TimeLimitSlot;

// Ready once ms milliseconds have passed since its first poll, on the clock of
// the main thread's delayed jobs. Dropping it withdraws the limit.
class TimeLimit final : public zox_async::Future<void> {
public:
    explicit TimeLimit(std::uint32_t ms);
    TimeLimit(TimeLimit &&other) noexcept;
    TimeLimit &operator=(TimeLimit &&) = delete;
    ~TimeLimit() override;

    zox_async::Poll<void> poll(zox_async::Context &cx) override;

    // The limits this thread has waiting, and the timers it has armed for them.
    static std::size_t waiting();
    static std::size_t armed();

private:
    std::shared_ptr<TimeLimitSlot> slot_;
    std::uint32_t ms_;
};

} // namespace zox_piece_webview::channel
