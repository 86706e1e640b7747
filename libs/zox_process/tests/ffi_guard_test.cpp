/*
 * Throws several kinds of payload through ffi_guard::contain and checks that the caller gets the
 * fallback and one error record, while a normal return passes the body's value through. A
 * LogCapture local to a test collects the records written while it is alive. The recovery hook is
 * a plain function that cannot capture, so it reports through counters at namespace scope. The
 * hook and the counters outlive a single test, which is why the hook test resets the counters
 * before it reads them.
 */
#include "zox_process/core/panic.h"
#include "zox_process/ffi_guard/contain.h"
#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

using namespace zox_process;

namespace {

int first_recoveries = 0;
int second_recoveries = 0;
// Lets the hook look into the running test's capture; while it is null the hook notes 0 records.
const zox_process::testing::LogCapture *active_capture = nullptr;
std::size_t records_when_recovered = 0;

void first_recovery() {
    ++first_recoveries;
    records_when_recovered = active_capture ? active_capture->records().size() : 0;
}
void second_recovery() {
    ++second_recoveries;
}

} // namespace

TEST(Contain, PanicMessagesAreLoggedAndTheFallbackReturned) {
    struct Case {
        const char *name;
        void (*thrower)();
        const char *message;
    };
    const Case cases[] = {
        {"panic", [] { panic("index out of range"); }, "index out of range"},
        {"std exception", [] { throw std::runtime_error("disk full"); }, "disk full"},
        {"int payload", [] { throw 42; }, "<non-string panic>"},
        {"string payload", [] { throw std::string("owned text"); }, "owned text"},
        {"literal payload", [] { throw "static text"; }, "static text"},
        {"pointer payload", [] { throw static_cast<int *>(nullptr); }, "<non-string panic>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zox_process::testing::LogCapture capture;
        // The body would return 7, so -1 can only be the fallback.
        int result = ffi_guard::contain(-1, [&]() -> int {
            c.thrower();
            return 7;
        });
        EXPECT_EQ(result, -1);
        auto records = capture.records();
        // Stops the test on a wrong count, because the lines below index records[0].
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, log::Level::Error);
        EXPECT_EQ(records[0].target, "zox_process::ffi_guard");
        EXPECT_EQ(records[0].message, std::string("panic contained at an FFI boundary: ") + c.message);
    }
}

TEST(Contain, NormalReturnKeepsTheBodyValueAndLogsNothing) {
    zox_process::testing::LogCapture capture;
    // unique_ptr cannot be copied, so both the fallback and the body's value have to be moved
    // through. Getting 5 and not 0 shows that the body's value won.
    auto value = ffi_guard::contain(std::make_unique<int>(0), [] { return std::make_unique<int>(5); });
    EXPECT_EQ(*value, 5);
    bool ran = false;
    ffi_guard::contain([&] { ran = true; });
    EXPECT_TRUE(ran);
    ffi_guard::contain([] { panic("in a job"); }); // the form without a result swallows too
    EXPECT_EQ(capture.count("panic contained at an FFI boundary: in a job"), 1u);
    EXPECT_EQ(capture.records().size(), 1u);
}

TEST(Contain, WithLoggingOffThePanicIsStillContained) {
    // No LogCapture is made in this test, so the returned string is the evidence of containment.
    EXPECT_EQ(ffi_guard::contain(std::string("fallback"), []() -> std::string { panic("quiet"); }),
              "fallback");
}

// The recovery hook is process-wide and set once, so its whole story is one test.
TEST(Contain, RecoveryHookRunsAfterTheRecordAndTheFirstOneWins) {
    static bool installed_before = false; // a repeated run finds the hook in place
    first_recoveries = second_recoveries = 0;
    zox_process::testing::LogCapture capture;
    EXPECT_FALSE(ffi_guard::contain(false, []() -> bool { panic("before any hook"); }));
    EXPECT_EQ(capture.count("before any hook"), 1u);
    // On a first run there is no hook yet and the count is 0; when the test repeats in one
    // process, the hook from the previous round runs and makes it 1.
    EXPECT_EQ(first_recoveries, installed_before ? 1 : 0);
    first_recoveries = 0;
    installed_before = true;

    ffi_guard::set_recovery(first_recovery);
    ffi_guard::set_recovery(second_recovery);
    EXPECT_EQ(ffi_guard::contain(0, [] { return 3; }), 3);
    EXPECT_EQ(first_recoveries, 0); // a normal return recovers nothing

    capture.clear();
    active_capture = &capture;
    ffi_guard::contain([] { panic("after the hook"); });
    // The capture is a local of this test, so the pointer is cleared before it could dangle.
    active_capture = nullptr;
    EXPECT_EQ(first_recoveries, 1);
    EXPECT_EQ(second_recoveries, 0);
    EXPECT_EQ(records_when_recovered, 1u); // the record is written before recovery runs
}
