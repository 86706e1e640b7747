// A test build's conformance cases, one per outcome the run engine can give.
#include "zox_core/build/build_cx.h"
#include "zox_core/conformance/drive.h"
#include "zox_core/tree/tree_access.h"
#include "zox_core/tree/tree_functions.h"
#include "zox_core/tree/window_functions.h"

#include "zox_async/coro/async.h"
#include "zox_process/core/panic.h"
#include "zox_spec/props/node_props.h"
#include "zox_spec/services/placeholder/placeholder.h"

namespace fixture {

using zox_core::conformance::Case;
using zox_core::conformance::Drive;
using zox_core::conformance::DriveFuture;
using zox_core::conformance::DriveResult;
using zox_core::conformance::Fail;

// Returns a reference to the case passed in, so a caller must store or return it as a Case within
// the same expression, as the tests below do. The coroutine function is copied into the body and
// called when the body runs, not here.
template <class F> Case &&with(Case &&c, F coroutine) {
    return std::move(c).with_body([coroutine](Drive drive) -> DriveFuture {
        return std::make_unique<zox_async::Async<DriveResult>>(coroutine(std::move(drive)));
    });
}

// Captures id and text by value because the piece is built after this function has returned. The
// id set on the node is the name the drive steps look it up by.
zox_core::AnyPiece label(std::string id, std::string text) {
    return zox_core::PieceFn([id, text](zox_core::BuildCx cx) {
        zox_core::RNode node = cx.leaf("zox.label", zox_spec::LabelProps{text, {}, {}, {}, {}});
        zox_core::with_tree([&](zox_core::TreeOps &t) { t.set_id(node, id); });
        return node;
    });
}

// Passed by address, so the case carries a question to ask the toolkit rather than a ready answer.
zox_spec::Support unsupported() {
    return zox_spec::Support::Unsupported;
}

// The announcement wraps the word in Unicode isolate marks and the assertion leaves them out, so
// the expected pass depends on the comparison ignoring them.
zox_async::Async<DriveResult> announce_then_assert(Drive drive) {
    zox_core::announce("Saved \u2068draft\u2069");
    co_return co_await drive.assert_announced("Saved draft");
}
ZOX_TEST(announced_seen) {
    Case c = with(Case{}.proves_duty("announce"), announce_then_assert);
    c.headless = true;
    return c;
}

zox_async::Async<DriveResult> wrong_total(Drive drive) {
    // A plain check that needs no await. Its failure leaves the body before wait_idle, and its
    // text becomes the message in the report.
    auto checked = Drive::check(1 + 1 == 3, "wrong total: 2");
    if (!checked)
        co_return checked;
    co_return co_await drive.wait_idle();
}
ZOX_TEST(fail_body) {
    Case c = with(Case{}.shot("never-taken"), wrong_total);
    c.headless = true; // a headless case takes no declared shots
    return c;
}

zox_async::Async<DriveResult> greeting_shown(Drive drive) {
    // Each step's failure has to be returned by hand; without this the body would go on to take
    // "after" although no greeting was seen.
    auto seen = co_await drive.assert_visible("greeting");
    if (!seen)
        co_return seen;
    co_return co_await drive.shot("after");
}
ZOX_TEST(gui_page) {
    return with(Case{}.proves("zox.label").shot("start").with_page([] {
        return std::optional(label("greeting", "Hello"));
    }),
                greeting_shown);
}

zox_async::Async<DriveResult> opens_then_asserts(Drive drive) {
    zox_core::open_url("https://example.org/help");
    co_return co_await drive.assert_opened_url("https://example.org/help");
}
ZOX_TEST(opened_url) {
    Case c = with(Case{}, opens_then_asserts);
    c.headless = true;
    return c;
}

// There is no body and the case is not headless: the failure has to come from building the page.
ZOX_TEST(page_panic) {
    return Case{}.with_page(
        []() -> std::optional<zox_core::AnyPiece> { zox_process::panic("no data for the page"); });
}

// The panic follows an awaited step. That co_await is also what makes this function a coroutine,
// as it has no co_return.
zox_async::Async<DriveResult> boom(Drive drive) {
    co_await drive.wait_idle();
    zox_process::panic("boom");
}
ZOX_TEST(panics) {
    Case c = with(Case{}, boom);
    c.headless = true;
    return c;
}

zox_async::Async<DriveResult> bad_colour(Drive drive) {
    co_return co_await drive.sample_pixel("swatch", "#fff", 1, 1);
}
ZOX_TEST(sample_refused) {
    return with(Case{}.with_page([] { return std::optional(label("swatch", "Swatch")); }), bad_colour);
}

ZOX_TEST(skip_cap) {
    // Misses two needs at once. The report is expected to name the capability, not Haptics, which
    // pins down which of them is given as the reason.
    Case c = Case{}.require(zox_spec::Cap::FormTrailing).requires_support("Haptics", &unsupported);
    c.headless = true;
    return c;
}

ZOX_TEST(skip_support) {
    Case c = Case{}.requires_support("Haptics", &unsupported);
    c.headless = true;
    return c;
}

// Reports a missing renderer and then fails as well; the expected verdict is a skip, so the
// placeholder report has to outweigh the failure.
zox_async::Async<DriveResult> draws_placeholder(Drive) {
    zox_spec::placeholder::report("zox.fixture-gauge", "recording");
    co_return std::unexpected(Fail{"dropped: the kind has no renderer"});
}
ZOX_TEST(skip_placeholder) {
    Case c = with(Case{}.proves_duty("gauge").proves("zox.fixture-gauge"), draws_placeholder);
    c.headless = true;
    return c;
}

zox_async::Async<DriveResult> sleeps(Drive drive) {
    co_return co_await drive.pause(30);
}
ZOX_TEST(times_out) {
    Case c = with(Case{}, sleeps);
    c.headless = true;
    // Far below the 30 s pause, so the case's limit ends it and not the step.
    c.timeout_secs = 0.25;
    return c;
}

// Its own limit is shorter than the pause; a request without limits lets it finish.
zox_async::Async<DriveResult> half_second(Drive drive) {
    co_return co_await drive.pause(0.5);
}
ZOX_TEST(limit_rules) {
    Case c = with(Case{}, half_second);
    c.headless = true;
    // With this limit the 0.5 s pause is cut off at 0.1 s; a request that lifts limits lets the
    // same body pass.
    c.timeout_secs = 0.1;
    return c;
}

// No such element ever appears: the step is retried until its budget is spent.
zox_async::Async<DriveResult> taps_a_ghost(Drive drive) {
    co_return co_await drive.tap("ghost");
}
ZOX_TEST(waits_in_vain) {
    Case c = with(Case{}, taps_a_ghost);
    c.headless = true;
    return c;
}

// The recording toolkit's views answer no native text or visibility unless told.
zox_async::Async<DriveResult> reads_native(Drive drive) {
    // Asserts the same text twice and then visibility, so the native text goes unread twice in a
    // row. The report should list "greeting text" once, followed by "greeting visible".
    for (int i = 0; i < 2; ++i) {
        auto text = co_await drive.assert_text("greeting", "Hello");
        if (!text)
            co_return text;
    }
    zox_core::conformance::ExpectedNative visible;
    visible.visible = true;
    co_return co_await drive.assert_native("greeting", visible);
}
ZOX_TEST(unread_native) {
    return with(Case{}.with_page([] { return std::optional(label("greeting", "Hello")); }), reads_native);
}

} // namespace fixture
