/*
 * Drives the frame clock by hand: a test subscribes consumers, feeds in stamps with
 * `toolkit().tick()` and checks who ran, with what time and what delta. One toolkit request serves
 * the consumers together and is not renewed once none is active. A consumer's answer, Continue or
 * Stop, or its handle decides whether it runs in the next frame. Requests reach the toolkit
 * through the requester installed in `SetUp`.
 */
#include "tree_support.h"

#include "zox_core/frame/frame.h"

#include <gtest/gtest.h>

#include <thread>

namespace zox_core {
namespace {

using namespace test;
using frame::Control;
using frame::Frame;
using frame::FrameClock;
using frame::FrameHandle;

zox_spec::FrameStamp at(double seconds) {
    return zox_spec::FrameStamp{std::nullopt, seconds};
}

class FrameClockTest : public testing::TreeTest {
protected:
    void SetUp() override {
        TreeTest::SetUp();
        frame::install_frame_requester(frame::tree_frame_requester());
    }
    void TearDown() override {
        // Suspension is set through a free function and not on the harness, so a test that ends
        // early could leave it on for the next one.
        frame::suspend(false);
        TreeTest::TearDown();
    }
    FrameClock clock() { return FrameClock(root()); }
    // A consumer that notes its name and delta (in milliseconds) and answers `control`.
    FrameHandle note(std::string name, Control control = Control::Continue) {
        // The numbers are cut to whole milliseconds: the stamps 1.0 and 1.5 give `a@1500+500` for
        // the second frame.
        return clock().subscribe([this, name, control](const Frame &f) {
            heard.push_back(name + "@" + std::to_string(int(f.time.count() * 1000)) + "+" +
                            std::to_string(int(f.delta.count() * 1000)));
            return control;
        });
    }
    std::vector<std::string> heard;
};

TEST_F(FrameClockTest, ConsumersRunInSubscriptionOrderWithOneRequestPerFrame) {
    FrameHandle a = note("a");
    FrameHandle b = note("b");
    EXPECT_EQ(toolkit().pending_frames(), 1u); // one request, however many consumers
    toolkit().tick(at(1.0));
    toolkit().tick(at(1.5));
    EXPECT_EQ(heard, (std::vector<std::string>{"a@1000+0", "b@1000+0", "a@1500+500", "b@1500+500"}));
    a.cancel();
    b.cancel();
    toolkit().tick(at(2.0));
    EXPECT_EQ(toolkit().pending_frames(), 0u); // idle: nothing asked for
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(FrameClockTest, AStoppedConsumerWaitsForResumeAndStartsWithZeroDelta) {
    int calls = 0;
    FrameHandle h = clock().subscribe([&](const Frame &f) {
        ++calls;
        heard.push_back(std::to_string(int(f.delta.count() * 1000)));
        return calls == 1 ? Control::Stop : Control::Continue;
    });
    toolkit().tick(at(1.0));
    toolkit().tick(at(2.0));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h.is_active());
    EXPECT_EQ(frame::frame_consumer_count(), 0u);
    h.resume();
    // Delta starts over after a resume: 0 at 3.0 and not the 2000 ms since the last run, then 250
    // at 3.25.
    toolkit().tick(at(3.0));
    toolkit().tick(at(3.25));
    EXPECT_EQ(heard, (std::vector<std::string>{"0", "0", "250"}));
}

TEST_F(FrameClockTest, PausingLaterConsumersInsideAFrameSkipsThemInThatFrame) {
    // Declared first so that a's consumer can refer to it, but subscribed after `a`, which puts it
    // later in the same frame.
    FrameHandle b;
    FrameHandle a = clock().subscribe([&](const Frame &) {
        heard.push_back("a");
        b.pause();
        return Control::Continue;
    });
    b = note("b");
    toolkit().tick(at(1.0));
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
}

TEST_F(FrameClockTest, SuspendCancelsRequestsAndResumeAsksAgainOnce) {
    FrameHandle a = note("a");
    toolkit().tick(at(1.0));
    frame::suspend(true);
    frame::suspend(true);
    toolkit().tick(at(2.0)); // the cancelled request's frame reaches nobody
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(toolkit().pending_frames(), 0u);
    // Followed by `suspend(false)`, this gives the clock two signals to go on; together they must
    // ask for one frame only.
    frame::lifecycle(zox_spec::Lifecycle::DidBecomeActive);
    frame::suspend(false);
    EXPECT_EQ(toolkit().pending_frames(), 1u);
    toolkit().tick(at(5.0));
    EXPECT_EQ(heard.back(), "a@5000+0"); // no delta across the background
}

TEST_F(FrameClockTest, TimeNeverRunsBackwardsAndBadStampsRunNobody) {
    FrameHandle a = note("a");
    toolkit().tick(at(2.0));
    // A stamp of 1.0 after 2.0 still runs the consumer, but with the time held at 2.0 and a delta
    // of 0. The negative and the infinite stamp run nobody and leave the last time alone, so 3.0
    // gives a delta of 1000.
    toolkit().tick(at(1.0));
    toolkit().tick(at(-1.0));
    toolkit().tick(at(std::numeric_limits<double>::infinity()));
    toolkit().tick(at(3.0));
    EXPECT_EQ(heard, (std::vector<std::string>{"a@2000+0", "a@2000+0", "a@3000+1000"}));
}

TEST_F(FrameClockTest, ARequestRunsExactlyOnceOnTheNextFrame) {
    int runs = 0;
    clock().request([&](const Frame &) { ++runs; });
    toolkit().tick(at(1.0));
    toolkit().tick(at(2.0));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(toolkit().pending_frames(), 0u);
}

TEST_F(FrameClockTest, ForgettingAWindowDropsItsConsumers) {
    FrameHandle a = note("a");
    frame::forget_window(root());
    EXPECT_FALSE(a.is_active());
    // A handle can outlive its window's consumers, so cancelling it afterwards must still work.
    a.cancel();
    toolkit().tick(at(1.0));
    EXPECT_TRUE(heard.empty());
}

TEST_F(FrameClockTest, APanickingConsumerStopsAndTheOthersStillRun) {
    // Throws a plain exception, which must not come out of `tick`. `b` is subscribed later, so it
    // runs after the failure in the same frame.
    FrameHandle a = clock().subscribe([](const Frame &) -> Control { throw std::runtime_error("boom"); });
    FrameHandle b = note("b");
    toolkit().tick(at(1.0));
    toolkit().tick(at(2.0));
    EXPECT_FALSE(a.is_active());
    EXPECT_EQ(heard, (std::vector<std::string>{"b@1000+0", "b@2000+1000"}));
}

TEST_F(FrameClockTest, NativeCallbacksRunOnceAndCancelledOnesNever) {
    int runs = 0;
    std::uint64_t id = frame::native::register_([&](zox_spec::FrameStamp) { ++runs; });
    frame::native::deliver(id, at(1));
    // The first delivery uses up the id; this second one and the one for an unknown id are
    // ignored.
    frame::native::deliver(id, at(2));
    frame::native::deliver(999999, at(3));
    std::uint64_t cancelled = frame::native::register_([&](zox_spec::FrameStamp) { ++runs; });
    frame::native::cancel(cancelled);
    frame::native::deliver(cancelled, at(4));
    EXPECT_EQ(runs, 1);
}

TEST(FrameUptime, SpansTheFramesSeenOnTheThread) {
    // Stamps are per thread: a fresh thread starts with none.
    std::optional<std::uint64_t> before, after;
    std::thread([&] {
        testing::TreeHarness harness(100, 100);
        frame::install_frame_requester(frame::tree_frame_requester());
        before = frame::uptime_secs();
        {
            FrameHandle a =
                FrameClock(harness.root()).subscribe([](const Frame &) { return Control::Continue; });
            harness.toolkit().tick(at(10.2));
            harness.toolkit().tick(at(12.9));
        }
        after = frame::uptime_secs();
        harness.end();
    }).join();
    EXPECT_FALSE(before);
    // From 10.2 to 12.9 is 2.7 seconds, cut to whole seconds.
    EXPECT_EQ(after, 2u);
}

} // namespace
} // namespace zox_core
