/*
 * Simulates a main loop with a job queue and a clock that moves only inside advance. Posting files
 * a job under its due time, and advance runs the due ones in order on the thread that constructed
 * the object. The constructor also registers this clock with the reactive delayed queue, and the
 * destructor clears it. One mutex guards both queue and clock, so other threads can post.
 */
#include "zox_core/testing/recording_platform.h"

#include "zox_core/testing/recording_toolkit.h"

#include "zox_process/ffi_guard/contain.h"
#include "zox_reactive/post/delayed_queue.h"

#include <chrono>

namespace zox_core::testing {

RecordingPlatform::RecordingPlatform(FailureSink sink) : loop_thread_(std::this_thread::get_id()) {
    set_failure_sink(std::move(sink));
    use_clock();
}

RecordingPlatform::~RecordingPlatform() {
    zox_reactive::delayed::clear_clock(this);
}

void RecordingPlatform::use_clock() {
    zox_reactive::delayed::set_clock(
        [](const void *self) {
            auto ms = static_cast<const RecordingPlatform *>(self)->now_ms();
            return zox_reactive::delayed::Clock::time_point(std::chrono::milliseconds(ms));
        },
        this);
}

void RecordingPlatform::set_failure_sink(FailureSink sink) {
    failure_sink_ = sink ? std::move(sink) : FailureSink(abort_on_failure);
}

void RecordingPlatform::post(zox_spec::MainJob job) {
    enqueue(0, std::move(job));
}

void RecordingPlatform::post_delayed(std::uint64_t delay_ms, zox_spec::MainJob job) {
    enqueue(delay_ms, std::move(job));
}

void RecordingPlatform::enqueue(std::uint64_t delay_ms, zox_spec::MainJob job) {
    std::lock_guard lock(mutex_);
    // The counter breaks ties, so jobs due at the same millisecond run in posting order.
    jobs_.emplace(Due{now_ + delay_ms, posted_++}, std::move(job));
}

void RecordingPlatform::run(zox_spec::Toolkit &toolkit, const zox_spec::WindowOptions &options,
                            zox_spec::ReadyCallback ready) {
    ++runs_;
    auto *recording = dynamic_cast<RecordingToolkit *>(&toolkit);
    // With another kind of toolkit the ready callback still runs, but gets an empty view.
    zox_spec::NativeView content = recording ? recording->create_window(options) : zox_spec::NativeView{};
    ready(toolkit, content, options.width, options.height);
}

std::size_t RecordingPlatform::advance(std::uint64_t ms) {
    if (std::this_thread::get_id() != loop_thread_) {
        failure_sink_("advance: called off the loop thread; posted jobs run only on the loop thread");
        return 0;
    }
    std::uint64_t until;
    {
        std::lock_guard lock(mutex_);
        // From time 100, advance(50) sets until to 150. A job run at 120 that posts with a delay
        // of 20 is due at 140 and runs in this same call; with a delay of 40 it waits.
        until = now_ + ms;
    }
    std::size_t ran = 0;
    for (;;) {
        zox_spec::MainJob job;
        {
            std::lock_guard lock(mutex_);
            auto first = jobs_.begin();
            if (first == jobs_.end() || first->first.first > until)
                break;
            now_ = first->first.first;
            job = std::move(first->second);
            jobs_.erase(first);
        }
        ++ran;
        // The lock is released by now, so the job can post or read the clock without deadlocking.
        zox_process::ffi_guard::contain([&] { job(); });
    }
    std::lock_guard lock(mutex_);
    // The clock ends at until even when no job was due.
    now_ = until;
    return ran;
}

std::uint64_t RecordingPlatform::now_ms() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void RecordingPlatform::discard_pending() {
    std::map<Due, zox_spec::MainJob> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(jobs_);
    }
    // the closures die here, outside the lock: their destructors may post
}

std::size_t RecordingPlatform::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

} // namespace zox_core::testing
