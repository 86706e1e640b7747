/*
 * Tests the list of keys whose last write did not last, and remove_checked(), which updates that
 * list after a removal. Each test body runs through in_fresh_thread(), so it starts with an empty
 * list and no installed store. note_persistence() adds or clears a key, flush_sync() then lets
 * watchers run, and LogCapture collects the warnings. The removals are tried with a store that
 * obeys, one that lies and, with none installed, the native preferences.
 */
#include "zox_part_preferences/native/preferences.h"
#include "zox_part_preferences/tests/blocked_config.h"
#include "zox_part_preferences/typed/memory_store.h"
#include "zox_part_preferences/typed/persistence.h"
#include "zox_process/testing/log_capture.h"
#include "zox_reactive/reactive.h"

#include <gtest/gtest.h>

#include <thread>

namespace zox_part_preferences::typed {
namespace {

using Keys = std::vector<std::string>;

// The failure list and the installed store are per thread: each test starts
// from nothing in a thread of its own.
template <class F> void in_fresh_thread(F f) {
    // An exception that leaves a thread's function ends the process, so it is carried across the
    // join and thrown again in the calling thread.
    std::exception_ptr error;
    std::thread([&] {
        try {
            // This scheduler does nothing, so a test that wants pending effects to run must call
            // flush_sync() itself.
            zox_reactive::install_scheduler([] {});
            f();
        } catch (...) {
            error = std::current_exception();
        }
    }).join();
    if (error)
        std::rethrow_exception(error);
}

// Counts how often the list notifies its readers.
struct ListWatch {
    // Declared before the effect so that it exists before the callback can run and outlives it.
    // The callback holds this object's address, so a ListWatch must stay where it was made.
    int notified = 0;
    zox_reactive::Effect effect = zox_reactive::watch([] { return persistence_failures().get(); },
                                                      [this](const Keys &) { ++notified; });
};

// The complete warning expected for a key, so tests compare the whole message and not just a part.
std::string refused(std::string_view key) {
    return "zox-part-preferences: the store refused to write `" + std::string(key) +
           "`; the value will not survive a relaunch";
}

// A store that claims to remove but keeps everything.
class StubbornStore : public MemoryStore {
public:
    // Claims success while the key stays, so only a look at the store afterwards reveals the
    // failure.
    bool remove(std::string_view) override { return true; }
};

TEST(FailureList, OneEntryPerFailingKeyInTheOrderTheyFirstFailed) {
    in_fresh_thread([] {
        zox_process::testing::LogCapture capture;
        ListWatch watch;
        struct Step {
            const char *key;
            bool ok;
            Keys after;
            int notified; // total so far
        };
        // Covers a repeat failure, a success for a key that never failed, and a recovery. When "a"
        // recovers and fails again it goes to the end, giving b, a instead of its old place in
        // front.
        const std::vector<Step> steps = {
            {"a", false, {"a"}, 1},      {"b", false, {"a", "b"}, 2},
            {"a", false, {"a", "b"}, 2}, // logged again, not notified again
            {"c", true, {"a", "b"}, 2},  // never failed: the list is not written
            {"a", true, {"b"}, 3},       {"a", false, {"b", "a"}, 4},
            {"b", true, {"a"}, 5},
        };
        for (auto &s : steps) {
            SCOPED_TRACE(std::string(s.key) + (s.ok ? " ok" : " failed"));
            note_persistence(s.key, s.ok);
            // Lets the watcher run before its count is compared.
            zox_reactive::flush_sync();
            EXPECT_EQ(persistence_failures().get_untracked(), s.after);
            EXPECT_EQ(watch.notified, s.notified);
        }
        auto records = capture.records();
        // Four of the seven steps fail, a, b, a and a again, and each failure logs once even when
        // the list does not change. Successes log nothing.
        ASSERT_EQ(records.size(), 4u);
        for (auto &r : records) {
            EXPECT_EQ(r.level, zox_process::log::Level::Warn);
            EXPECT_EQ(r.target, "zox_part_preferences::typed");
        }
        EXPECT_EQ(records[0].message, refused("a"));
        EXPECT_EQ(records[1].message, refused("b"));
    });
}

TEST(FailureList, WarnsOnlyWhenWarningsAreEnabled) {
    in_fresh_thread([] {
        // Captures at Error level, so the warning is left out while the key must still enter the
        // list.
        zox_process::testing::LogCapture capture(zox_process::log::Level::Error);
        note_persistence("quiet", false);
        EXPECT_TRUE(capture.records().empty());
        EXPECT_EQ(persistence_failures().get_untracked(), Keys{"quiet"});
    });
}

TEST(FailureList, BelongsToNoCallersScopeAndIsPerThread) {
    Keys seen_here;
    in_fresh_thread([&] {
        auto caller = zox_reactive::Scope::child();
        // The list is asked for inside a scope that is then disposed. If it belonged to that scope
        // it would die too, and later failures on this thread would have nowhere to go.
        FailureList list = caller.enter([] { return persistence_failures(); });
        caller.dispose();
        EXPECT_TRUE(list.is_alive());
        EXPECT_EQ(persistence_failures(), list);
        note_persistence("mine", false);
        seen_here = list.get_untracked();
    });
    // The keys were copied out before the first thread ended; the next thread must begin with an
    // empty list of its own.
    EXPECT_EQ(seen_here, Keys{"mine"});
    in_fresh_thread([] { EXPECT_TRUE(persistence_failures().get_untracked().empty()); });
}

TEST(FailureList, AWriteDuringAReadOfTheListStops) {
    in_fresh_thread([] {
        std::string message;
        try {
            // with() is still reading the list when note_persistence() tries to change it, which
            // must panic.
            persistence_failures().with([](const Keys &) { note_persistence("k", false); });
        } catch (const zox_process::Panic &p) {
            message = p.what();
        }
        // rfind with position 0 can match only at the start, so this tests the beginning of the
        // message.
        EXPECT_EQ(message.rfind("zox-reactive: wrote to a Signal while a with()/try_with() read", 0), 0u)
            << message;
        zox_reactive::recover_from_panic();
    });
}

TEST(RemoveChecked, UsesTheInstalledStoreAndNotesWhetherTheKeyIsGone) {
    in_fresh_thread([] {
        auto memory = std::make_shared<MemoryStore>();
        // install_store() returns the store it replaces, which is null in a new thread.
        EXPECT_EQ(install_store(memory), nullptr);
        memory->set("k", "v");
        // Puts the key on the list by hand, so that the removal below has an entry to clear.
        note_persistence("k", false);
        remove_checked("k");
        EXPECT_FALSE(memory->get("k"));
        EXPECT_TRUE(persistence_failures().get_untracked().empty()); // the removal lasted

        // A key that was never stored counts as gone, so removing it is no failure.
        remove_checked("never-there");
        EXPECT_TRUE(persistence_failures().get_untracked().empty());

        auto stubborn = std::make_shared<StubbornStore>();
        stubborn->set("k", "v");
        EXPECT_EQ(install_store(stubborn), memory);
        // Starts only now, because the failure noted by hand above logs the same message and would
        // make the count 2.
        zox_process::testing::LogCapture capture;
        remove_checked("k");
        EXPECT_EQ(persistence_failures().get_untracked(), Keys{"k"});
        EXPECT_EQ(capture.count(refused("k")), 1u);
        EXPECT_EQ(install_store(nullptr), stubborn);
    });
}

TEST(RemoveChecked, WithoutAStoreARemovalThatDidNotReachTheDiskIsAFailure) {
    in_fresh_thread([] {
        ASSERT_TRUE(zox_part_preferences::set("checked.k", "v"));
        {
            test::BlockedConfig blocked;
            remove_checked("checked.k");
        }
        // The key is gone from memory, yet it is listed as failed because the removal was not
        // saved and the old value could return after a relaunch.
        EXPECT_FALSE(zox_part_preferences::get("checked.k"));
        EXPECT_EQ(persistence_failures().get_untracked(), Keys{"checked.k"});
        // The key is already missing, but removing it synchronizes again, and that success clears
        // the entry.
        remove_checked("checked.k"); // now the write goes out
        EXPECT_TRUE(persistence_failures().get_untracked().empty());
    });
}

TEST(InstallStore, IsPerThread) {
    in_fresh_thread([] {
        install_store(std::make_shared<StubbornStore>());
        // The inner thread finds no store even though the outer one has just installed its own.
        in_fresh_thread([] { EXPECT_EQ(install_store(nullptr), nullptr); });
        // The outer thread gets its store back, so the inner call did not replace it.
        EXPECT_NE(install_store(nullptr), nullptr);
    });
}

} // namespace
} // namespace zox_part_preferences::typed
