// The case guard against the main thread's timer, on the recording platform's
// clock: a limit ends an unfinished case, and a case that finishes in the poll
// that finds the timer fired still counts as finished.
#include "exec_support.h"

#include "zox_script/conformance/run.h"

#include "zox_core/testing/test_posters.h"

namespace zox_script::conformance {
namespace {

// Pending until it has been polled `ready_at` times.
struct Counted final : zox_async::Future<GuardResult> {
    int polls = 0;
    int ready_at;
    explicit Counted(int n) : ready_at(n) {}
    zox_async::Poll<GuardResult> poll(zox_async::Context &) override {
        if (++polls >= ready_at)
            return zox_async::Poll<GuardResult>::ready(GuardResult{});
        return zox_async::Poll<GuardResult>::pending();
    }
};

class ConformanceGuardTimer : public test::ExecTest {
protected:
    zox_async::Poll<GuardResult> poll(Guarded &guard) {
        zox_async::Waker waker;
        zox_async::Context cx(waker);
        return guard.poll(cx);
    }
};

TEST_F(ConformanceGuardTimer, ALimitEndsAnUnfinishedCase) {
    auto &platform = zox_core::testing::test_platform();
    Guarded guard(std::make_unique<Counted>(1000), true, 0.5);
    EXPECT_TRUE(poll(guard).is_pending());
    platform.advance(499);
    EXPECT_TRUE(poll(guard).is_pending());
    platform.advance(1);
    auto done = poll(guard);
    ASSERT_TRUE(done.is_ready());
    EXPECT_EQ(done.take(), GuardResult(std::unexpected(std::string("timed out after 0.5 s"))));
}

TEST_F(ConformanceGuardTimer, FinishingAsTheTimerFiresCountsAsFinished) {
    auto &platform = zox_core::testing::test_platform();
    Guarded guard(std::make_unique<Counted>(2), true, 0);
    EXPECT_TRUE(poll(guard).is_pending());
    platform.advance(10); // the timer has fired by now
    auto done = poll(guard);
    ASSERT_TRUE(done.is_ready());
    EXPECT_TRUE(done.take());
}

TEST_F(ConformanceGuardTimer, WithoutALimitNothingTimesOut) {
    auto &platform = zox_core::testing::test_platform();
    Guarded guard(std::make_unique<Counted>(3), false, 30);
    EXPECT_TRUE(poll(guard).is_pending());
    platform.advance(60'000);
    EXPECT_TRUE(poll(guard).is_pending());
    EXPECT_TRUE(poll(guard).is_ready());
}

} // namespace
} // namespace zox_script::conformance
