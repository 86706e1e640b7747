#include "zox_piece_webview/channel/time_limit.h"

#include "zox_reactive/post/delayed_queue.h"
#include "zox_reactive/post/posters.h"

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace zox_piece_webview::channel {

using Clock = zox_reactive::delayed::Clock;

struct TimeLimitSlot {
    Clock::time_point deadline;
    std::optional<zox_async::Waker> waker;
    std::multimap<Clock::time_point, TimeLimitSlot *>::iterator entry;
    bool waiting = false, fired = false;
};

namespace {

struct Table {
    std::multimap<Clock::time_point, TimeLimitSlot *> entries;
    std::multiset<Clock::time_point> timers; // when each armed timer falls due
};

// Never destroyed: a limit held by a task the thread drops on its way out may
// still withdraw itself.
Table &table() {
    thread_local Table *t = new Table;
    return *t;
}

// The delayed jobs' clock, virtual under a test's run loop: an entry queued
// and dropped at once carries the queue's present time.
Clock::time_point now() {
    const auto token = zox_reactive::delayed::arm(0, zox_reactive::MainJob());
    zox_reactive::delayed::forget(token);
    return token.deadline;
}

void drop_timer(Table &t, Clock::time_point due) {
    if (auto it = t.timers.find(due); it != t.timers.end())
        t.timers.erase(it);
}

void fire(Clock::time_point due);

// The timer's job. A run loop that drops it unrun (one shutting down, or a
// test's between cases) takes its record along, so a later limit arms anew.
class TimerJob {
public:
    explicit TimerJob(Clock::time_point due) : due_(due) {}
    TimerJob(TimerJob &&other) noexcept : due_(other.due_), live_(std::exchange(other.live_, false)) {}
    TimerJob &operator=(TimerJob &&) = delete;
    ~TimerJob() {
        if (live_)
            drop_timer(table(), due_);
    }
    void operator()() {
        if (std::exchange(live_, false))
            fire(due_);
    }

private:
    Clock::time_point due_;
    bool live_ = true;
};

// One timer for the earliest limit, unless one already falls due by then.
void arm(Table &t) {
    if (t.entries.empty())
        return;
    const Clock::time_point first = t.entries.begin()->first;
    if (!t.timers.empty() && *t.timers.begin() <= first)
        return;
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(first - now()).count();
    t.timers.insert(first);
    zox_reactive::on_main_delayed(wait > 0 ? static_cast<std::uint32_t>(wait) : 0u, TimerJob(first));
}

void fire(Clock::time_point due) {
    Table &t = table();
    drop_timer(t, due);
    // The timer ran, so its moment has come whatever the clock says.
    const Clock::time_point at = std::max(now(), due);
    while (!t.entries.empty() && t.entries.begin()->first <= at) {
        TimeLimitSlot *slot = t.entries.begin()->second;
        t.entries.erase(t.entries.begin());
        slot->waiting = false;
        slot->fired = true;
        if (slot->waker)
            std::exchange(slot->waker, std::nullopt)->wake();
    }
    arm(t);
}

} // namespace

TimeLimit::TimeLimit(std::uint32_t ms) : slot_(std::make_shared<TimeLimitSlot>()), ms_(ms) {}

TimeLimit::TimeLimit(TimeLimit &&other) noexcept : slot_(std::move(other.slot_)), ms_(other.ms_) {}

TimeLimit::~TimeLimit() {
    if (slot_ && slot_->waiting)
        table().entries.erase(slot_->entry);
}

zox_async::Poll<void> TimeLimit::poll(zox_async::Context &cx) {
    if (slot_->fired)
        return zox_async::Poll<void>::ready();
    slot_->waker = cx.waker();
    if (!slot_->waiting) {
        Table &t = table();
        slot_->deadline = now() + std::chrono::milliseconds(ms_);
        slot_->entry = t.entries.emplace(slot_->deadline, slot_.get());
        slot_->waiting = true;
        arm(t);
    }
    return zox_async::Poll<void>::pending();
}

std::size_t TimeLimit::waiting() {
    return table().entries.size();
}
std::size_t TimeLimit::armed() {
    return table().timers.size();
}

} // namespace zox_piece_webview::channel
