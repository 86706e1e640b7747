// The drive engine on the main loop: an operation takes one capture revision
// however often it is attempted, and a checked assertion takes a second one
// for its native check.
#include "exec_support.h"

#include "zox_script/conformance/engine.h"
#include "zox_script/handoff/handoff.h"

#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"

#include "zox_async/coro/async.h"
#include "zox_spec/services/capture/capture.h"

namespace zox_script::conformance {
namespace {

namespace D = zox_core::conformance;

struct Seen {
    std::vector<std::uint32_t> revisions; // read between the operations
    std::vector<std::string> results;
    std::uint64_t tapped_at_ms = 0;
    std::uint64_t shot_at_ms = 0;
    bool done = false;
};

std::string result_of(const D::DriveResult &r) {
    return r ? std::string("ok") : r.error().message;
}

// The body a case would have, with the counter read before, between and after.
zox_async::Async<void> operations(D::Drive drive, std::shared_ptr<Seen> seen) {
    auto &platform = zox_core::testing::test_platform();
    seen->revisions.push_back(take_capture_revision());
    seen->results.push_back(result_of(co_await drive.tap("late")));
    seen->tapped_at_ms = platform.now_ms();
    seen->revisions.push_back(take_capture_revision());
    seen->results.push_back(result_of(co_await drive.assert_text("late", "Late")));
    seen->revisions.push_back(take_capture_revision());
    seen->results.push_back(result_of(co_await drive.pause(0.2)));
    seen->revisions.push_back(take_capture_revision());
    seen->done = true;
}

class DriveEngine : public test::ExecTest {};

TEST_F(DriveEngine, OneCaptureRevisionPerOperationWhateverItsAttempts) {
    auto &platform = zox_core::testing::test_platform();
    const std::uint64_t start = platform.now_ms();
    // The element the tap waits for appears only after a few attempts.
    platform.post_delayed(350, [this] { element("late", "Late"); });
    auto seen = std::make_shared<Seen>();
    D::Drive drive(std::make_shared<Engine>(std::make_shared<ShotList>(), std::make_shared<UnreadList>()));
    zox_core::present::task(operations(drive, seen));
    for (int i = 0; i < 20000 && !seen->done; ++i)
        platform.advance(1);
    ASSERT_TRUE(seen->done);
    EXPECT_EQ(seen->results, (std::vector<std::string>{"ok", "ok", "ok"}));
    // Tried again every 100 ms until the element came: at 0, 100, 200, 300 and 400 ms.
    EXPECT_EQ(seen->tapped_at_ms - start, 400u);
    ASSERT_EQ(seen->revisions.size(), 4u);
    // Each gap counts the reading after it plus what the operation took:
    // the retried tap one, the text with its native check two, the pause none.
    EXPECT_EQ(seen->revisions[1] - seen->revisions[0], 2u);
    EXPECT_EQ(seen->revisions[2] - seen->revisions[1], 3u);
    EXPECT_EQ(seen->revisions[3] - seen->revisions[2], 1u);
}

// The element's text agrees but its native control shows another: the
// assertion fails on the native check, named after it.
zox_async::Async<void> asserts_text(D::Drive drive, std::shared_ptr<Seen> seen) {
    seen->results.push_back(result_of(co_await drive.assert_text("title", "Draft")));
    seen->done = true;
}

TEST_F(DriveEngine, ATextAssertionAlsoAsksTheNativeControl) {
    zox_core::RNode title = element("title", "Draft");
    auto view = toolkit().view_of(title.node_id());
    ASSERT_TRUE(view);
    toolkit().find(*view)->native.text = "Final";
    auto &platform = zox_core::testing::test_platform();
    const std::uint64_t start = platform.now_ms();
    auto seen = std::make_shared<Seen>();
    zox_core::present::task(asserts_text(
        D::Drive(std::make_shared<Engine>(std::make_shared<ShotList>(), std::make_shared<UnreadList>())),
        seen));
    for (int i = 0; i < 20000 && !seen->done; ++i)
        platform.advance(1);
    ASSERT_TRUE(seen->done);
    ASSERT_EQ(seen->results.size(), 1u);
    EXPECT_EQ(seen->results[0],
              "assert_native title: \"title\": native text \"Final\" \u2260 expected \"Draft\"");
    EXPECT_GE(platform.now_ms() - start, 5000u); // the native check had its own five seconds
}

// A host frame still pending asks for a quick retry: the shot is tried every
// 16 ms, and the capture it finally takes is kept under its name.
int hold_probes = 0;
int hold_pending_for = 0;
bool frame_settled() {
    ++hold_probes;
    return hold_probes > hold_pending_for;
}

zox_async::Async<void> one_shot(D::Drive drive, std::shared_ptr<Seen> seen) {
    seen->results.push_back(result_of(co_await drive.shot("settled")));
    seen->shot_at_ms = zox_core::testing::test_platform().now_ms();
    seen->done = true;
}

TEST_F(DriveEngine, APendingHostFrameIsRetriedSoon) {
    static const bool registered = (zox_spec::capture::register_hold(&frame_settled), true);
    (void)registered;
    toolkit().answers().snapshot = std::vector<std::uint8_t>{1, 2, 3};
    hold_probes = 0;
    hold_pending_for = 10;
    auto &platform = zox_core::testing::test_platform();
    const std::uint64_t start = platform.now_ms();
    auto seen = std::make_shared<Seen>();
    auto shots = std::make_shared<ShotList>();
    zox_core::present::task(
        one_shot(D::Drive(std::make_shared<Engine>(shots, std::make_shared<UnreadList>())), seen));
    for (int i = 0; i < 20000 && !seen->done; ++i)
        platform.advance(1);
    hold_pending_for = 0;
    ASSERT_TRUE(seen->done);
    EXPECT_EQ(seen->results, std::vector<std::string>{"ok"});
    EXPECT_EQ(hold_probes, 11);
    EXPECT_EQ(seen->shot_at_ms - start, 160u); // eleven attempts, 16 ms apart
    ASSERT_EQ(shots->size(), 1u);
    EXPECT_EQ((*shots)[0], (std::pair<std::string, std::vector<std::uint8_t>>{"settled", {1, 2, 3}}));
}

} // namespace
} // namespace zox_script::conformance
