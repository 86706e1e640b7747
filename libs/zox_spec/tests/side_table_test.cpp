/*
 * Exercises tables that attach values to keys, and the sweep that forgets one key in all tables of
 * the calling thread. Building a table registers it in a list owned by that thread, and sweep
 * walks this list. A value dropped by remove or sweep goes to the table's teardown if it has one,
 * while insert and take hand values back to the caller. Access is borrow-checked at run time: a
 * nested conflicting access, or a build after the thread's list is gone, raises a Panic.
 */
#include "zox_spec/services/sidetable/side_table.h"

#include "zox_process/core/panic.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using zox_spec::sidetable::SideTable;
using zox_spec::sidetable::sweep;

namespace {

// A teardown that records what it was given.
struct Recorder {
    std::shared_ptr<std::vector<std::string>> seen = std::make_shared<std::vector<std::string>>();
    std::function<void(std::string)> teardown() {
        // The callback captures a copy of the shared pointer rather than this, so it stays valid
        // even if it outlives the recorder.
        auto s = seen;
        return [s](std::string v) { s->push_back(std::move(v)); };
    }
};

} // namespace

TEST(SideTable, RemoveGoesToTeardownOrBackToCaller) {
    Recorder rec;
    auto with = SideTable<std::string>::with_teardown(rec.teardown());
    auto without = SideTable<std::string>::build();
    with.insert(1, "a");
    without.insert(1, "b");

    // The key was present, yet nothing comes back because the teardown received the value. An
    // empty result from remove therefore does not prove that the key was absent.
    EXPECT_EQ(with.remove(1), std::nullopt);
    EXPECT_EQ(*rec.seen, std::vector<std::string>{"a"});
    EXPECT_EQ(without.remove(1), std::optional<std::string>("b"));

    // Absent keys: none, and neither the teardown nor the callable runs.
    EXPECT_EQ(with.remove(1), std::nullopt);
    EXPECT_EQ(with.take(1), std::nullopt);
    bool called = false;
    EXPECT_FALSE(with.with(1, [&](std::string &) { called = true; }));
    // A callable that returns a value has its result wrapped in an optional, whereas the void one
    // above yields a plain flag for whether the key was found.
    EXPECT_EQ(with.with(1, [&](std::string &s) { return s.size(); }), std::nullopt);
    EXPECT_FALSE(called);
    EXPECT_EQ(rec.seen->size(), 1u);
}

TEST(SideTable, InsertAndTakeNeverCallTeardown) {
    Recorder rec;
    auto table = SideTable<std::string>::with_teardown(rec.teardown());
    EXPECT_EQ(table.insert(7, "old"), std::nullopt);
    // The replaced value belongs to the caller from here on; the table does not clean it up.
    EXPECT_EQ(table.insert(7, "new"), std::optional<std::string>("old"));
    EXPECT_EQ(table.take(7), std::optional<std::string>("new"));
    EXPECT_FALSE(table.contains(7));
    EXPECT_TRUE(rec.seen->empty());
}

TEST(SideTable, GetCopiesAndWithMutatesInPlace) {
    auto table = SideTable<std::vector<int>>::build();
    table.insert(3, {1, 2});
    auto copy = table.get(3);
    ASSERT_TRUE(copy);
    copy->push_back(9);
    EXPECT_EQ(table.get(3)->size(), 2u);
    EXPECT_EQ(table.with(3,
                         [](std::vector<int> &v) {
                             v.push_back(5);
                             return v.size();
                         }),
              std::optional<std::size_t>(3));
    EXPECT_EQ(table.get(3)->back(), 5);
}

TEST(SideTable, SweepForgetsKeyEverywhereThroughTeardowns) {
    Recorder rec;
    auto a = SideTable<std::string>::with_teardown(rec.teardown());
    auto b = SideTable<int>::build();
    a.insert(42, "view");
    a.insert(43, "other");
    b.insert(42, 1);
    // The two tables hold different value types, yet one call reaches both. Only the first has a
    // teardown, so only "view" is recorded.
    sweep(42);
    EXPECT_FALSE(a.contains(42));
    EXPECT_FALSE(b.contains(42));
    EXPECT_TRUE(a.contains(43));
    EXPECT_EQ(*rec.seen, std::vector<std::string>{"view"});
    sweep(999); // a key nobody holds changes nothing
    EXPECT_TRUE(a.contains(43));
}

TEST(SideTable, SweepOnFreshThreadAndPerThreadIsolation) {
    auto table = SideTable<int>::build();
    table.insert(5, 1);
    std::thread([] { sweep(5); }).join(); // another thread's list is empty
    EXPECT_TRUE(table.contains(5));
}

TEST(SideTable, TeardownMayTouchTablesAndBuildNewOnesDuringSweep) {
    // The teardown below captures locals by reference, so they are declared before the table that
    // stores it and are destroyed after it.
    auto counts = std::make_shared<SideTable<int>>(SideTable<int>::build());
    counts->insert(100, 2);
    std::shared_ptr<SideTable<int>> built_late;
    bool late_sweeper_called = false;
    auto covers = SideTable<std::uintptr_t>::with_teardown([&](std::uintptr_t window) {
        // Like a cover's teardown: lower its window's count, not below 0.
        counts->with(window, [](int &c) { c = c > 0 ? c - 1 : 0; });
        // This adds to the thread's list while sweep is working through it, so the walk has to
        // tolerate the list growing.
        built_late = std::make_shared<SideTable<int>>(
            SideTable<int>::with_teardown([&](int) { late_sweeper_called = true; }));
        // The same key as the one being swept, so its survival shows that the new table was not
        // visited.
        built_late->insert(7, 1);
    });
    covers.insert(7, 100);
    // The entry under 7 holds 100, which is the key in the counts table, so that count goes from 2
    // to 1.
    sweep(7);
    EXPECT_EQ(counts->get(100), std::optional<int>(1));
    ASSERT_TRUE(built_late);
    EXPECT_FALSE(late_sweeper_called); // registered during the sweep: not part of it
    EXPECT_TRUE(built_late->contains(7));
    // A teardown may also remove from its own table: the table is released before it runs.
    covers.insert(8, 100);
    EXPECT_EQ(covers.remove(8), std::nullopt);
    EXPECT_EQ(counts->get(100), std::optional<int>(0));
}

TEST(SideTable, NestedAccessToTheSameTableStops) {
    auto table = SideTable<int>::build();
    table.insert(1, 1);
    try {
        // The table stays exclusively borrowed while the callable runs, so even inserting a
        // different key is refused.
        table.with(1, [&](int &) { table.insert(2, 2); });
        FAIL() << "expected a stop";
    } catch (const zox_process::Panic &p) {
        EXPECT_STREQ(p.what(), "already borrowed");
    }
    try {
        // Reading needs only a shared borrow, but that conflicts with the exclusive one too; only
        // the message differs.
        table.with(1, [&](int &) { return table.contains(1); });
        FAIL() << "expected a stop";
    } catch (const zox_process::Panic &p) {
        EXPECT_STREQ(p.what(), "already mutably borrowed");
    }
    EXPECT_TRUE(table.contains(1)); // the access was released by the unwinding
}

namespace {

// Built before the thread's sweeper list, so destroyed after it at thread exit.
struct LateBuilder {
    std::string *message;
    // The panic has to be caught here, since an exception that leaves a destructor ends the
    // program.
    ~LateBuilder() {
        try {
            SideTable<int>::build();
        } catch (const zox_process::Panic &p) {
            *message = p.what();
        }
    }
};

} // namespace

TEST(SideTable, BuildAfterThreadExitStopsCleanly) {
    std::string message;
    std::thread([&] {
        // The object is constructed when control first reaches this line, and thread-local objects
        // are destroyed in reverse order. Moving it below the build call would leave the list
        // alive when the destructor runs, and no panic would occur.
        thread_local LateBuilder late{nullptr};
        // The string lives in the test's frame; join returns only after the thread's destructors
        // have run, so the text is complete when it is read.
        late.message = &message;
        auto table = SideTable<int>::build(); // creates this thread's sweeper list
        table.insert(1, 1);
    }).join();
    EXPECT_EQ(message, zox_process::kThreadLocalDestroyed);
}
