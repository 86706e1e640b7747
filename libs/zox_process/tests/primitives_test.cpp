/*
 * Exercises small building blocks on their own: keyed storage, run-time borrow checks, early
 * return on error, and log filtering. The failure paths matter most here: a stale key or a
 * conflicting borrow shows up as a Panic with a fixed text, while ZOX_TRY hands a std::expected
 * error to the caller. The helpers boxed, check and sum exist for the ZOX_TRY test, where a call
 * counter shows how far sum got before it returned.
 */
#include "zox_process/core/borrow_cell.h"
#include "zox_process/core/slot_map.h"
#include "zox_process/core/try.h"
#include "zox_process/log/log.h"
#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace zox_process;

TEST(SlotMap, RemovedKeysGoStaleAndSlotsAreReused) {
    SlotMap<SlotKey, int> map;
    SlotKey a = map.insert(1);
    SlotKey b = map.insert(2);
    EXPECT_EQ(*map.get(a), 1);
    EXPECT_EQ(map.remove(a), 1);
    EXPECT_EQ(map.get(a), nullptr);
    EXPECT_FALSE(map.remove(a));
    SlotKey c = map.insert(3);
    EXPECT_EQ(c.index, a.index); // slot reused
    // The reused slot has the same index as the old key, so the version is what tells the two keys
    // apart.
    EXPECT_NE(c.version, a.version);
    EXPECT_EQ(map.get(a), nullptr); // the old key stays stale
    EXPECT_EQ(map[c], 3);
    // Three inserts less one removal leave 2.
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map[b], 2);
    // operator[] throws for a stale key, where get returns null.
    try {
        (void)map[a];
        FAIL();
    } catch (const Panic &p) {
        EXPECT_STREQ(p.what(), "invalid SlotMap key used");
    }
    EXPECT_TRUE(SlotKey::null().is_null());
    EXPECT_EQ(SlotKey::from_u64(c.to_u64()), c);
}

TEST(BorrowCell, NestedBorrowsPanicWithFixedMessages) {
    BorrowCell<int> cell(5);
    cell.with_mut([&](int &v) {
        v = 6;
        try {
            cell.with_mut([](int &) {});
            ADD_FAILURE();
        } catch (const Panic &p) {
            EXPECT_STREQ(p.what(), "already borrowed");
        }
        // A shared borrow is refused as well while the mutable one is active.
        EXPECT_THROW(cell.with([](const int &) {}), Panic);
    });
    EXPECT_FALSE(cell.is_borrowed());
    cell.with([&](const int &v) {
        EXPECT_EQ(v, 6);
        cell.with([](const int &) {}); // shared borrows nest
        try {
            cell.with_mut([](int &) {});
            ADD_FAILURE();
        } catch (const Panic &p) {
            EXPECT_STREQ(p.what(), "already borrowed");
        }
    });
    // A throw inside the borrow releases it.
    EXPECT_THROW(cell.with_mut([](int &) { throw Panic("x"); }), Panic);
    // If unwinding left the borrow in place, later calls to with_mut would panic.
    EXPECT_FALSE(cell.is_borrowed());
}

namespace {

struct Fault {
    std::string message;
};

std::expected<std::unique_ptr<int>, Fault> boxed(int value, int &calls) {
    // Counted before the sign check, so a failing call counts too.
    ++calls;
    if (value < 0)
        return std::unexpected(Fault{"negative"});
    return std::make_unique<int>(value);
}

std::expected<void, Fault> check(bool ok) {
    if (!ok)
        return std::unexpected(Fault{"refused"});
    return {};
}

// Each operand is evaluated once; the first error ends the function with that error.
std::expected<int, Fault> sum(int a, int b, bool ok, int &calls) {
    // A refusal returns before either call to boxed, which is why calls stays 0 when ok is false.
    ZOX_TRY(check(ok));
    std::unique_ptr<int> x = ZOX_TRY(boxed(a, calls));
    // When b fails here, x already owns its int, and the early return frees it. With a = 2 and b =
    // 3 the sum is 5 after two calls.
    return *x + *ZOX_TRY(boxed(b, calls));
}

} // namespace

TEST(Try, GivesTheValueOrReturnsTheError) {
    int calls = 0;
    EXPECT_EQ(sum(2, 3, true, calls), 5);
    EXPECT_EQ(calls, 2);
    calls = 0;
    EXPECT_EQ(sum(-1, 3, true, calls).error().message, "negative");
    EXPECT_EQ(calls, 1);
    // The first operand succeeds, so this error comes from the one nested inside the addition.
    EXPECT_EQ(sum(2, -3, true, calls).error().message, "negative");
    calls = 0;
    EXPECT_EQ(sum(2, 3, false, calls).error().message, "refused");
    EXPECT_EQ(calls, 0);
}

TEST(Log, MaximumLevelFiltersRecords) {
    zox_process::testing::LogCapture capture(log::Level::Warn);
    log::error("t", "e");
    log::warn("t", "w");
    log::info("t", "i");
    EXPECT_EQ(capture.messages(), (std::vector<std::string>{"e", "w"}));
    EXPECT_TRUE(log::enabled(log::Level::Warn));
    EXPECT_FALSE(log::enabled(log::Level::Info));
    log::set_max_level(log::Level::Off);
    log::error("t", "gone");
    // Still the two records from before, so Off dropped even an error.
    EXPECT_EQ(capture.records().size(), 2u);
    EXPECT_EQ(log::level_name(log::Level::Warn), "WARN");
}
