#include "zox_async/coro/async.h"

#include "wake_counter.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zox_async;

namespace {

// Pending until opened; records its drop so tests can see frames destroyed.
struct Gate final : Future<int> {
    std::shared_ptr<int> opened; // 0 closed, else the value
    std::shared_ptr<int> drops;
    std::shared_ptr<int> polls = std::make_shared<int>(0);
    std::optional<Waker> *waker = nullptr;
    Gate(std::shared_ptr<int> o, std::shared_ptr<int> d) : opened(std::move(o)), drops(std::move(d)) {}
    Gate(Gate &&other) noexcept = default;
    ~Gate() override {
        if (drops)
            ++*drops;
    }
    Poll<int> poll(Context &cx) override {
        ++*polls;
        if (*opened)
            return Poll<int>::ready(*opened);
        if (waker)
            *waker = cx.waker();
        return Poll<int>::pending();
    }
};

struct Ready final : Future<std::string> {
    std::string text;
    explicit Ready(std::string t) : text(std::move(t)) {}
    Poll<std::string> poll(Context &) override { return Poll<std::string>::ready(text); }
};

struct Throws final : Future<void> {
    Poll<void> poll(Context &) override { throw std::runtime_error("poll failed"); }
};

Async<std::string> ready_chain() {
    auto a = co_await Ready("a");
    Ready b("b");
    auto bb = co_await b; // an lvalue is borrowed
    co_return a + bb;
}

Async<int> wait_gate(std::shared_ptr<int> opened, std::shared_ptr<int> drops) {
    int v = co_await Gate(opened, drops);
    co_return v * 2;
}

Async<int> nested(std::shared_ptr<int> opened, std::shared_ptr<int> drops) {
    int v = co_await wait_gate(opened, drops);
    std::string s = co_await ready_chain();
    co_return v + int(s.size());
}

Async<void> fails() {
    co_await Ready("x");
    throw std::runtime_error("body failed");
}

Async<std::string> catches() {
    try {
        co_await Throws();
    } catch (const std::runtime_error &e) {
        co_return std::string("caught ") + e.what();
    }
    co_return "not thrown";
}

Async<int> boxed() {
    BoxFuture<std::string> f = std::make_unique<Ready>("boxed");
    auto s = co_await std::move(f);
    co_return int(s.size());
}

} // namespace

TEST(Async, FuturesReadyAtOnceCompleteInTheFirstPoll) {
    WakeCounter w;
    auto f = ready_chain();
    auto p = f.poll(w.cx);
    ASSERT_TRUE(p.is_ready());
    EXPECT_EQ(p.take(), "ab");
    auto g = boxed();
    EXPECT_EQ(g.poll(w.cx).take(), 5);
}

TEST(Async, NothingRunsBeforeTheFirstPoll) {
    auto opened = std::make_shared<int>(0), drops = std::make_shared<int>(0);
    { auto f = wait_gate(opened, drops); }
    EXPECT_EQ(*drops, 0); // the gate was never made
}

TEST(Async, APendingAwaitIsPolledAgainWithTheNewContextAndNestsThroughAsync) {
    auto opened = std::make_shared<int>(0), drops = std::make_shared<int>(0);
    WakeCounter w;
    auto f = nested(opened, drops);
    EXPECT_TRUE(f.poll(w.cx).is_pending());
    EXPECT_TRUE(f.poll(w.cx).is_pending());
    *opened = 20;
    auto p = f.poll(w.cx);
    ASSERT_TRUE(p.is_ready());
    EXPECT_EQ(p.take(), 42);
    EXPECT_GE(*drops, 1);
}

TEST(Async, DroppingASuspendedBodyDestroysTheFutureItAwaits) {
    auto opened = std::make_shared<int>(0), drops = std::make_shared<int>(0);
    WakeCounter w;
    {
        auto f = nested(opened, drops);
        EXPECT_TRUE(f.poll(w.cx).is_pending());
        EXPECT_EQ(*drops, 0); // the gate lives in the frame
    }
    EXPECT_EQ(*drops, 1); // the one live Gate, destroyed with the frame
}

TEST(Async, ExceptionsAreKeptAndRethrownByPoll) {
    WakeCounter w;
    auto f = fails();
    EXPECT_THROW(f.poll(w.cx), std::runtime_error);
    // An awaited future's failure reaches the body at its co_await.
    auto g = catches();
    EXPECT_EQ(g.poll(w.cx).take(), "caught poll failed");
}

TEST(Async, AFailureOfARepolledFutureAlsoReachesTheBody) {
    struct Later final : Future<void> {
        int n = 0;
        Poll<void> poll(Context &) override {
            if (n++ == 0)
                return Poll<void>::pending();
            throw std::runtime_error("late");
        }
    };
    auto body = []() -> Async<std::string> {
        try {
            co_await Later();
        } catch (const std::runtime_error &e) {
            co_return std::string(e.what());
        }
        co_return "";
    };
    WakeCounter w;
    auto f = body();
    EXPECT_TRUE(f.poll(w.cx).is_pending());
    EXPECT_EQ(f.poll(w.cx).take(), "late");
}
