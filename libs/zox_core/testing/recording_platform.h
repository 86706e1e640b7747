#pragma once
// A run loop for tests over a virtual clock. Jobs may be posted from any
// thread; they run only on the loop thread, when the test advances the clock:
// in order of due time, then of posting.
#include "zox_core/testing/failure_sink.h"

#include "zox_spec/toolkit/platform.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace zox_core::testing {

class RecordingPlatform : public zox_spec::Platform {
public:
    // The constructing thread is the loop thread. Without a sink, a misuse
    // aborts the program (abort_on_failure).
    explicit RecordingPlatform(FailureSink sink = {});
    ~RecordingPlatform() override;
    RecordingPlatform(const RecordingPlatform &) = delete;
    RecordingPlatform &operator=(const RecordingPlatform &) = delete;
    void set_failure_sink(FailureSink sink);
    // Makes this platform's virtual clock the one the reactive delay queue
    // reads (the newest platform's, until another one asks).
    void use_clock();

    // Any thread.
    void post(zox_spec::MainJob job) override;
    void post_delayed(std::uint64_t delay_ms, zox_spec::MainJob job) override;
    // Calls ready once, with the content view of a new main window when the
    // toolkit is a RecordingToolkit (else a null view), and returns.
    void run(zox_spec::Toolkit &toolkit, const zox_spec::WindowOptions &options,
             zox_spec::ReadyCallback ready) override;

    // Loop thread only. Moves the clock ms milliseconds on, running every job
    // that falls due meanwhile (jobs those post included) inside the panic
    // guard, the clock standing at each job's due time while it runs. Answers
    // how many ran.
    std::size_t advance(std::uint64_t ms);
    // The jobs due now: advance(0).
    std::size_t run_due() { return advance(0); }

    std::uint64_t now_ms() const;
    std::size_t pending() const;
    // Drops every queued job unrun, so what one test left behind never runs in the next.
    void discard_pending();
    std::size_t runs() const { return runs_; }

private:
    using Due = std::pair<std::uint64_t, std::uint64_t>; // due time, posting number

    void enqueue(std::uint64_t delay_ms, zox_spec::MainJob job);

    FailureSink failure_sink_;
    std::thread::id loop_thread_;
    mutable std::mutex mutex_;
    std::map<Due, zox_spec::MainJob> jobs_; // guarded by mutex_
    std::uint64_t now_ = 0;                 // guarded by mutex_
    std::uint64_t posted_ = 0;              // guarded by mutex_
    std::size_t runs_ = 0;
};

} // namespace zox_core::testing
