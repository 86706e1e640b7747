#include "zox_process/core/borrow_cell.h"
#include "zox_process/core/slot_map.h"
#include "zox_process/log/log.h"
#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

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
    EXPECT_NE(c.version, a.version);
    EXPECT_EQ(map.get(a), nullptr); // the old key stays stale
    EXPECT_EQ(map[c], 3);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map[b], 2);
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
    EXPECT_FALSE(cell.is_borrowed());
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
    EXPECT_EQ(capture.records().size(), 2u);
    EXPECT_EQ(log::level_name(log::Level::Warn), "WARN");
}
