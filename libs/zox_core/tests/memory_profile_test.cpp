/*
 * Drives a sampling profiler with scripted readings and compares its one-line report. Most tests
 * give a Profiler a queue of readings, an interval and a function that spawns the sampler, call
 * start, then pass the closing reading to finish; text turns the answered stats into a string, or
 * into nothing. Swapping the spawn function decides whether a sampler runs, which makes the sample
 * counts exact without waiting. The last two tests use the process-wide start and finish, switched
 * by an environment variable, and the real footprint reader.
 */
#include "zox_core/memory_profile/memory_profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>

namespace zox_core::memory_profile {
namespace {

// A reader that answers the queued readings in turn, then none.
Profiler::Reader readings(std::deque<std::optional<std::uint64_t>> queue) {
    // The queue sits behind a shared pointer so that copies of the lambda drain one queue; a
    // reading is handed out once, however often the reader is copied.
    auto q = std::make_shared<std::deque<std::optional<std::uint64_t>>>(std::move(queue));
    return [q]() -> std::optional<std::uint64_t> {
        if (q->empty())
            return std::nullopt;
        auto v = q->front();
        q->pop_front();
        return v;
    };
}

// The report of what finish answered; none when it answered nothing.
std::optional<std::string> text(std::optional<Stats> stats) {
    return stats ? std::optional<std::string>(report(*stats)) : std::nullopt;
}

// Never runs the sampler, so a test sees only the start and finish samples.
bool no_thread(std::function<void()>) {
    // True tells the profiler its thread has started, although the body is dropped.
    return true;
}

TEST(MemoryProfile, Megabytes) {
    struct Case {
        std::optional<std::uint64_t> bytes;
        const char *text;
    };
    // A megabyte here is a million bytes. 1'005'000 gives 1.00, not 1.01, since the double nearest
    // 1.005 lies just below it; the largest 64-bit count must neither wrap nor turn negative.
    for (const Case &c : {Case{123'456'789, "123.46"}, Case{0, "0.00"}, Case{std::nullopt, "unknown"},
                          Case{1'005'000, "1.00"}, Case{18'446'744'073'709'551'615ull, "18446744073709.55"}})
        EXPECT_EQ(megabytes(c.bytes), c.text);
}

TEST(MemoryProfile, ExitWithinTheFirstSecondReportsTheStartAndFinishSamples) {
    // start takes the 100 MB reading and finish adds 123.456789 MB, so the mean is 111.7283945,
    // printed as 111.73.
    Profiler p(readings({100'000'000}), std::chrono::seconds(1), no_thread);
    p.start();
    p.start(); // at most once
    EXPECT_EQ(text(p.finish(123'456'789)),
              "Memory profile: min 100.00 MB, max 123.46 MB, avg 111.73 MB, end 123.46 MB (2 samples; 1s "
              "interval)");
    // Stopped: a second finish reports the same and records nothing more.
    EXPECT_EQ(text(p.finish(1)),
              "Memory profile: min 100.00 MB, max 123.46 MB, avg 111.73 MB, end 123.46 MB (2 "
              "samples; 1s interval)");
}

TEST(MemoryProfile, EveryReadingFailingReadsUnknown) {
    Profiler p(readings({}), std::chrono::seconds(1), no_thread);
    p.start();
    // Failed readings are not counted as samples, so the average has nothing to divide by and must
    // read unknown.
    EXPECT_EQ(text(p.finish(std::nullopt)),
              "Memory profile: min unknown MB, max unknown MB, avg unknown MB, end "
              "unknown MB (0 samples; 1s interval)");
}

TEST(MemoryProfile, NeverStartedReportsNothing) {
    // A reading is queued, so the missing report comes from the missing start and not from a
    // failing reader.
    Profiler p(readings({1}), std::chrono::seconds(1), no_thread);
    EXPECT_EQ(text(p.finish(1)), std::nullopt);
}

TEST(MemoryProfile, AFailedLastReadingLeavesTheEndUnknownAndTheRestKept) {
    Profiler p(readings({2'000'000}), std::chrono::seconds(1), no_thread);
    p.start();
    EXPECT_EQ(text(p.finish(std::nullopt)),
              "Memory profile: min 2.00 MB, max 2.00 MB, avg 2.00 MB, end unknown MB "
              "(1 samples; 1s interval)");
}

TEST(MemoryProfile, TheSamplerThreadSamplesUntilFinish) {
    std::deque<std::optional<std::uint64_t>> many(1000, std::optional<std::uint64_t>(5'000'000));
    // start takes this 1 MB reading as the minimum, finish brings the 9 MB maximum, and the 5 MB
    // ones between can move neither.
    many.push_front(1'000'000);
    Profiler p(readings(many), std::chrono::milliseconds(1));
    p.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    auto report = text(p.finish(9'000'000));
    ASSERT_TRUE(report);
    EXPECT_NE(report->find("min 1.00 MB, max 9.00 MB"), std::string::npos) << *report;
    EXPECT_EQ(report->find("(2 samples"), std::string::npos) << *report; // the sampler added some
}

TEST(MemoryProfile, AThreadThatCannotStartStops) {
    Profiler p(readings({1}), std::chrono::seconds(1), [](std::function<void()>) { return false; });
    try {
        p.start();
        FAIL() << "no stop";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "failed to spawn thread");
    }
}

TEST(MemoryProfile, OnlyExactlyOneTurnsTheProcessProfilerOn) {
    for (const char *value : {"true", "01", "1 ", ""}) {
        // The last argument lets each turn overwrite the value set by the turn before.
        setenv("ZOX_MEMORY_PROFILE", value, 1);
        start();
        EXPECT_EQ(finish(1), std::nullopt) << value;
    }
    unsetenv("ZOX_MEMORY_PROFILE");
}

TEST(MemoryProfile, TheFootprintReaderGivesBytes) {
    auto bytes = footprint();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes % 1024, 0u);
    // Zero is a multiple of 1024 too, so a lower bound is needed as well.
    EXPECT_GT(*bytes, 1024u * 1024u);
}

} // namespace
} // namespace zox_core::memory_profile
