#include "zox_script/handoff/handoff.h"

#include "zox_script/exec/exec.h"

#include "zox_core/tree/tree_access.h"

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zox_script {

using zox_script_protocol::Reply;
using zox_script_protocol::Step;

namespace {

constexpr double kDefaultBudgetSecs = 5.0;
constexpr double kDefaultMainTimeoutSecs = 30.0;
constexpr auto kRetryPause = std::chrono::milliseconds(100);
constexpr auto kFastRetryPause = std::chrono::milliseconds(16);

// One place for one reply: the job's send never blocks.
struct Channel {
    std::mutex mutex;
    std::condition_variable ready;
    std::optional<Reply> reply;
    bool closed = false; // the job ended without sending
};

// Closes the channel when the job is dropped unsent (run or not).
struct Sender {
    std::shared_ptr<Channel> channel;
    void send(Reply reply) {
        std::lock_guard lock(channel->mutex);
        channel->reply = std::move(reply);
        channel->ready.notify_all();
    }
    ~Sender() {
        if (!channel)
            return;
        std::lock_guard lock(channel->mutex);
        channel->closed = true;
        channel->ready.notify_all();
    }
    Sender(std::shared_ptr<Channel> c) : channel(std::move(c)) {}
    Sender(Sender &&) = default;
};

std::chrono::steady_clock::duration clamped(handoff::Seconds secs) {
    double s = std::min(std::max(secs.count(), 0.0), handoff::kLongestSecs);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(handoff::Seconds(s));
}

template <class Op> std::optional<double> timeout_of(const Step &step) {
    if (auto *op = step.get_if<Op>())
        return op->timeout_secs;
    return std::nullopt;
}

void run_on_main(Step step, Sender sender, std::shared_ptr<std::atomic<bool>> abandoned,
                 std::uint32_t revision) {
    if (abandoned->load(std::memory_order_acquire))
        return;
    if (zox_core::has_tree())
        sender.send(exec(std::move(step), revision));
    else
        sender.send(Reply::fail("the app is still starting", true));
}

Reply asker_left() {
    return Reply::fail("the client went away before the step ended", false);
}

std::string whole_seconds(double secs) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", secs);
    return text;
}

} // namespace

std::atomic<std::uint32_t> &capture_revision_counter() {
    static std::atomic<std::uint32_t> counter{1};
    return counter;
}

std::uint32_t take_capture_revision() {
    return capture_revision_counter().fetch_add(1, std::memory_order_relaxed);
}

MainThread MainThread::reactive() {
    return MainThread{[] { return zox_reactive::has_main_poster(); },
                      [](zox_reactive::MainJob job) { zox_reactive::on_main(std::move(job)); }};
}

namespace handoff {

Seconds step_budget(const Step &step) {
    std::optional<double> secs = timeout_of<zox_script_protocol::steps::WaitFor>(step);
    if (!secs)
        secs = timeout_of<zox_script_protocol::steps::WebEval>(step);
    if (!secs)
        secs = timeout_of<zox_script_protocol::steps::AssertText>(step);
    if (!secs)
        secs = timeout_of<zox_script_protocol::steps::Screenshot>(step);
    if (!secs)
        secs = timeout_of<zox_script_protocol::steps::RunTests>(step);
    if (secs && *secs > 0.0) // NaN fails the comparison too
        return Seconds(std::min(*secs, kLongestSecs));
    return Seconds(kDefaultBudgetSecs);
}

Seconds main_timeout_from(std::optional<std::string_view> text) {
    if (!text || text->empty())
        return Seconds(kDefaultMainTimeoutSecs);
    double value = 0.0;
    const char *first = text->data();
    const char *last = first + text->size();
    if (*first == '+') // a sign is part of the decimal form; from_chars takes only '-'
        ++first;
    auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || end != last || !std::isfinite(value) || value <= 0.0)
        return Seconds(kDefaultMainTimeoutSecs);
    return Seconds(std::min(value, kLongestSecs));
}

} // namespace handoff

Reply run_step_with_wait(Step step) {
    return run_step_with_wait(std::move(step), MainThread::reactive());
}

Reply run_step_with_wait(Step step, const MainThread &main) {
    return run_step_with_wait(std::move(step), main, {});
}

Reply run_step_with_wait(Step step, const MainThread &main, const std::function<bool()> &asker_gone) {
    const auto gone = [&] { return asker_gone && asker_gone(); };
    const std::uint32_t revision = take_capture_revision();
    const handoff::Seconds budget = handoff::step_budget(step);
    const auto deadline = std::chrono::steady_clock::now() + clamped(budget);
    const char *env = std::getenv("ZOX_SCRIPT_MAIN_TIMEOUT_SECS");
    const handoff::Seconds main_timeout =
        handoff::main_timeout_from(env ? std::optional<std::string_view>(env) : std::nullopt);
    const handoff::Seconds attempt_timeout = std::max(budget, main_timeout);

    for (;;) {
        Reply reply;
        if (!main.has_poster()) {
            reply = Reply::fail("the app is still starting (its UI thread is not running yet)", true);
        } else {
            auto channel = std::make_shared<Channel>();
            auto abandoned = std::make_shared<std::atomic<bool>>(false);
            main.post([step = step, sender = Sender(channel), abandoned, revision]() mutable {
                run_on_main(std::move(step), std::move(sender), abandoned, revision);
            });
            std::unique_lock lock(channel->mutex);
            const auto answered = [&] { return channel->reply.has_value() || channel->closed; };
            const auto attempt_end = std::chrono::steady_clock::now() + clamped(attempt_timeout);
            bool left = false;
            // Looked at between slices, so a stalled main thread does not keep a gone asker's slot.
            while (!answered() && std::chrono::steady_clock::now() < attempt_end) {
                channel->ready.wait_until(
                    lock, std::min(attempt_end, std::chrono::steady_clock::now() + kRetryPause), answered);
                if (!answered() && gone()) {
                    left = true;
                    break;
                }
            }
            if (left) {
                abandoned->store(true, std::memory_order_release);
                return asker_left();
            }
            if (channel->reply) {
                reply = std::move(*channel->reply);
            } else {
                abandoned->store(true, std::memory_order_release);
                reply = Reply::fail("main thread did not respond within " +
                                        whole_seconds(attempt_timeout.count()) +
                                        "s — raise ZOX_SCRIPT_MAIN_TIMEOUT_SECS if this machine is just slow",
                                    false);
                reply.main_thread_stalled = true;
            }
        }
        if (reply.ok || !reply.retryable)
            return reply;
        if (std::chrono::steady_clock::now() >= deadline)
            return reply;
        if (gone())
            return asker_left();
        std::this_thread::sleep_for(reply.retry_soon ? kFastRetryPause : kRetryPause);
    }
}

Reply step(Step s) {
    return exec(std::move(s), take_capture_revision());
}

} // namespace zox_script
