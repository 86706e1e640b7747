#include "zox_async/future/waker.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace zox_async;

namespace {

// Every operation of the table, in the order it ran, with its data word.
std::vector<std::pair<char, std::uint64_t>> &journal() {
    static std::vector<std::pair<char, std::uint64_t>> j;
    return j;
}

extern const RawWakerTable kTable;
const RawWakerTable kTable{
    [](std::uint64_t d) {
        journal().emplace_back('c', d);
        return RawWaker{d, &kTable};
    },
    [](std::uint64_t d) { journal().emplace_back('w', d); },
    [](std::uint64_t d) { journal().emplace_back('r', d); },
    [](std::uint64_t d) { journal().emplace_back('d', d); },
};

using J = std::vector<std::pair<char, std::uint64_t>>;

} // namespace

TEST(RawWaker, EachOperationReachesItsTableEntryOnce) {
    journal().clear();
    {
        Waker a = Waker::from_raw({7, &kTable});
        a.wake(); // by reference
        Waker b = a;
        b.wake();
        std::move(b).wake_by_value(); // consumes b: no drop later
        Waker c = std::move(a);       // moves: no clone, one drop at the end
        EXPECT_TRUE(c.will_wake(Waker::from_raw({7, &kTable})));
        EXPECT_FALSE(c.will_wake(Waker::noop()));
    }
    // The temporary of will_wake is dropped inside the block too.
    EXPECT_EQ(journal(), (J{{'r', 7}, {'c', 7}, {'r', 7}, {'w', 7}, {'d', 7}, {'d', 7}}));
}

TEST(RawWaker, AssignmentDropsTheOldWakerAndClonesTheNew) {
    journal().clear();
    {
        Waker a = Waker::from_raw({1, &kTable});
        Waker b = Waker::from_raw({2, &kTable});
        a = b;
        a = Waker::noop();
        a.wake(); // a noop wakes nothing
    }
    EXPECT_EQ(journal(), (J{{'c', 2}, {'d', 1}, {'d', 2}, {'d', 2}}));
}

TEST(Waker, CallableFormStillSharesItsTarget) {
    int n = 0;
    Waker a = Waker::from_fn([&] { ++n; });
    Waker b = a;
    b.wake();
    std::move(a).wake_by_value();
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(Waker::noop().will_wake(Waker::noop()));
}
