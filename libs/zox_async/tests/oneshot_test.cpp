#include "zox_async/future/block_on.h"
#include "zox_async/oneshot/oneshot.h"

#include "wake_counter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>

using namespace zox_async;

TEST(Oneshot, SendBeforeTheFirstPollIsReadyAtOnceThenDropped) {
    auto [deliver, receiver] = oneshot<std::string>();
    deliver.send("hello");
    WakeCounter w;
    auto first = receiver.poll(w.cx);
    ASSERT_TRUE(first.is_ready());
    EXPECT_EQ(first.value(), "hello");
    auto again = receiver.poll(w.cx);
    ASSERT_TRUE(again.is_ready());
    EXPECT_EQ(again.value(), std::unexpected(Dropped{}));
    EXPECT_EQ(w.wakes(), 0);
}

TEST(Oneshot, DroppingTheSenderWakesTheReceiverOnceWithDropped) {
    auto [deliver, receiver] = oneshot<int>();
    WakeCounter w;
    EXPECT_TRUE(receiver.poll(w.cx).is_pending());
    { auto gone = std::move(deliver); }
    EXPECT_EQ(w.wakes(), 1);
    deliver.send(5); // a moved-from deliverer delivers nothing
    auto polled = receiver.poll(w.cx);
    ASSERT_TRUE(polled.is_ready());
    ASSERT_FALSE(polled.value().has_value());
    std::ostringstream text;
    text << polled.value().error();
    EXPECT_EQ(text.str(), "the completion was dropped before it delivered");
    EXPECT_EQ(w.wakes(), 1);
}

TEST(Oneshot, OnlyTheNewestWakerIsWoken) {
    auto [deliver, receiver] = oneshot<int>();
    WakeCounter older, newer;
    EXPECT_TRUE(receiver.poll(older.cx).is_pending());
    EXPECT_TRUE(receiver.poll(newer.cx).is_pending());
    deliver.send(3);
    deliver.send(4); // only the first send delivers
    EXPECT_EQ(older.wakes(), 0);
    EXPECT_EQ(newer.wakes(), 1);
    auto polled = receiver.poll(newer.cx);
    ASSERT_TRUE(polled.is_ready());
    EXPECT_EQ(polled.value(), 3);
}

TEST(Oneshot, ReplacingALiveSenderAbandonsItsChannel) {
    auto [first, first_rx] = oneshot<int>();
    auto [second, second_rx] = oneshot<int>();
    first = std::move(second);
    WakeCounter w;
    auto abandoned = first_rx.poll(w.cx);
    ASSERT_TRUE(abandoned.is_ready());
    EXPECT_EQ(abandoned.value(), std::unexpected(Dropped{}));
    first.send(9);
    auto delivered = second_rx.poll(w.cx);
    ASSERT_TRUE(delivered.is_ready());
    EXPECT_EQ(delivered.value(), 9);
}

TEST(Oneshot, CarriesMoveOnlyValuesAndBareCompletionsAcrossThreads) {
    auto [deliver, receiver] = oneshot<std::unique_ptr<int>>();
    std::thread sender([d = std::move(deliver)]() mutable { d.send(std::make_unique<int>(42)); });
    auto got = block_on_for(receiver, std::chrono::seconds(10));
    sender.join();
    ASSERT_TRUE(got && got->has_value());
    EXPECT_EQ(***got, 42);

    auto [done, completion] = oneshot<void>();
    std::thread signaller([d = std::move(done)]() mutable { d.send(); });
    auto finished = block_on_for(completion, std::chrono::seconds(10));
    signaller.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->has_value());
}

TEST(BlockOn, PollsAgainAfterEachWake) {
    // Pending twice, waking itself each time, then ready.
    struct Countdown final : Future<void> {
        int left = 2;
        int polls = 0;
        Poll<void> poll(Context &cx) override {
            ++polls;
            if (left-- == 0)
                return Poll<void>::ready();
            cx.waker().wake();
            return Poll<void>::pending();
        }
    };
    Countdown countdown;
    block_on(countdown);
    EXPECT_EQ(countdown.polls, 3);

    auto [deliver, receiver] = oneshot<int>();
    EXPECT_FALSE(block_on_for(receiver, std::chrono::milliseconds(20)).has_value()); // gives up
    deliver.send(1);
    EXPECT_EQ(block_on(receiver), 1);
}
