/*
 * Checks how signals and triggers behave when read, written, tracked and disposed. Effects run
 * once when created, and later writes only queue them, so the tests call flush_sync() before
 * counting reruns. Cases on disposed signals create them in a child scope and dispose that scope
 * first. Where a misuse must stop, panic_message() captures the text, and recover_from_panic()
 * then resets the runtime those tests share.
 */
#include "tests/fixture.h"

#include <cmath>

namespace zox_reactive::test {
namespace {

using SignalTest = ReactiveTest;

TEST_F(SignalTest, ReadsAndWritesTheValue) {
    Signal<std::string> s(std::string("a"));
    EXPECT_EQ(s.get(), "a");
    s.set("b");
    EXPECT_EQ(s.get_untracked(), "b");
    s.update([](std::string &v) { v += "c"; });
    EXPECT_EQ(s.with([](const std::string &v) { return v.size(); }), 2u);
    EXPECT_EQ(s.peek(), "bc");
    EXPECT_EQ(s.try_with([](const std::string &v) { return v; }), "bc");
}

TEST_F(SignalTest, WriteFormsDecideWhatCountsAsAChange) {
    struct Case {
        const char *name;
        std::function<void(const Signal<double> &)> write;
        int reruns;
    };
    // The last number is reruns beyond the effect's first run. An equal value still counts as a
    // change through set, update and write; only set_if_changed compares, so writing 1.0 over 1.0
    // gives 0.
    const Case cases[] = {
        {"set equal", [](auto &s) { s.set(1.0); }, 1},
        {"set_if_changed equal", [](auto &s) { s.set_if_changed(1.0); }, 0},
        {"set_if_changed different", [](auto &s) { s.set_if_changed(2.0); }, 1},
        {"update", [](auto &s) { s.update([](double &) {}); }, 1},
        {"write (binding)", [](auto &s) { s.write(1.0); }, 1},
    };
    for (const Case &c : cases) {
        Signal<double> s(1.0);
        int runs = 0;
        Effect e([&] {
            s.track();
            ++runs;
        });
        c.write(s);
        flush_sync();
        EXPECT_EQ(runs - 1, c.reruns) << c.name;
    }
}

// NaN is unequal even to itself, so the comparison in set_if_changed finds a difference: one first
// run plus one rerun makes 2.
TEST_F(SignalTest, NanAlwaysCountsAsAChange) {
    Signal<double> s(std::nan(""));
    int runs = 0;
    Effect e([&] {
        s.track();
        ++runs;
    });
    s.set_if_changed(std::nan(""));
    flush_sync();
    EXPECT_EQ(runs, 2);
}

TEST_F(SignalTest, ReadingADisposedSignalStopsWithItsCreationSite) {
    Scope inner = Scope::child();
    auto make = [&] { return Signal<int>::new_in(inner, 5); };
    std::source_location here = std::source_location::current();
    Signal<int> s = make();
    inner.dispose();
    // The signal's creation site is the line of the make lambda, directly above the one that sets
    // here, hence line() - 1. Keep the two adjacent. The text ends at the colon before the column,
    // so the column is not pinned.
    std::string expected = "zox-reactive: read of disposed Signal created at " +
                           std::string(here.file_name()) + ":" + std::to_string(here.line() - 1) + ":";
    for (auto read :
         {std::function<void()>([&] { s.get(); }), std::function<void()>([&] { s.get_untracked(); }),
          std::function<void()>([&] { s.with([](int) {}); })}) {
        std::string message = panic_message(read);
        EXPECT_EQ(message.rfind(expected, 0), 0u) << message;
        EXPECT_NE(message.find(" (use try_with in closures that can outlive their scope)"),
                  std::string::npos);
    }
    // try_with reports a gone signal instead of stopping: an empty optional when the closure
    // returns a value, false when it returns void.
    EXPECT_FALSE(s.try_with([](int v) { return v; }).has_value());
    EXPECT_FALSE(s.try_with([](int) {}));
    recover_from_panic();
}

TEST_F(SignalTest, WritingADisposedSignalIsIgnoredAndTheSiteRemembered) {
    Scope inner = Scope::child();
    Signal<int> s = Signal<int>::new_in(inner, 1);
    inner.dispose();
    std::source_location site;
    // Both passes write from the same source line, so the site must be recorded once, not twice.
    // The update below has its own line and does not match.
    for (int i = 0; i < 2; ++i) {
        site = std::source_location::current();
        s.set(2, site);
    }
    s.update([](int &v) { v = 3; });
    auto sites = disposed_write_sites();
    int matches = 0;
    for (auto &recorded : sites)
        if (recorded.line() == site.line() && std::string(recorded.file_name()) == site.file_name())
            ++matches;
    EXPECT_EQ(matches, 1); // each site once
    EXPECT_EQ(scheduled(), 0);
}

TEST_F(SignalTest, WritingDuringItsOwnReadStops) {
    Signal<int> s(1);
    std::string message = panic_message([&] { s.with([&](int) { s.set(2); }); });
    EXPECT_EQ(message,
              "zox-reactive: wrote to a Signal while a with()/try_with() read of it is still in flight "
              "\xE2\x80\x94 the write would be lost. Finish the read closure first (copy the value out "
              "with get()) and write after it returns.");
    // The refused write left the value at 1, and the read cut short by the panic no longer blocks
    // access.
    EXPECT_EQ(s.get(), 1);
    // Reading while an update of it runs is the borrow check's stop.
    EXPECT_EQ(panic_message([&] { s.update([&](int &) { s.get(); }); }), "already mutably borrowed");
    recover_from_panic();
}

TEST_F(SignalTest, TwoWritesOutsideABatchCallTheSchedulerOnce) {
    Signal<int> s(0);
    Effect e([&] { s.track(); });
    s.set(1);
    s.set(2);
    EXPECT_EQ(scheduled(), 1);
    flush_sync(); // the flush's turn end lets the next write schedule again
    s.set(3);
    EXPECT_EQ(scheduled(), 2);
    // The flush requested by set(3) is still pending, so the end of the batch requests no second
    // one and the count stays 2.
    batch([&] { s.set(4); });
    EXPECT_EQ(scheduled(), 2);
}

TEST_F(SignalTest, TriggerRerunsEachTrackerOncePerFlush) {
    Trigger t;
    int a = 0, b = 0;
    Effect ea([&] {
        t.track();
        ++a;
    });
    Effect eb([&] {
        t.track();
        ++b;
    });
    // Two notifications before one flush merge: each effect goes from 1 run to 2, not 3.
    t.notify();
    t.notify();
    flush_sync();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
}

TEST_F(SignalTest, GlobalSignalsOutliveTheCurrentScope) {
    Scope inner = Scope::child();
    // Both signals are made while inner is current, but only the plain one belongs to it and goes
    // with it.
    Signal<int> g = inner.enter([] { return Signal<int>::global(7); });
    Signal<int> local = inner.enter([] { return Signal<int>(8); });
    inner.dispose();
    EXPECT_EQ(g.get(), 7);
    EXPECT_FALSE(local.is_alive());
}

} // namespace
} // namespace zox_reactive::test
