// The conformance registry, the running case and its captures, and the drive
// operations the Drive methods build.
#include "zox_core/conformance/conformance.h"
#include "zox_core/conformance/drive.h"

#include "zox_core/testing/tree_test.h"
#include "zox_core/tree/tree_functions.h"

#include "zox_async/future/block_on.h"
#include "zox_process/core/panic.h"

#include <gtest/gtest.h>

#include <thread>

namespace x {
// Shares its last path segment with the test in namespace y on purpose: the duplicate check below
// needs two compiled tests that display as "same".
ZOX_TEST(same) {
    return {};
}
} // namespace x
namespace y {
ZOX_TEST(same) {
    return {};
}
} // namespace y
namespace a::b {
// Nested namespaces and underscores in one path: it is recorded as a::b::c_d_e and displayed as
// "c-d-e".
ZOX_TEST(c_d_e) {
    return zox_core::conformance::Case{}.proves("zox.label");
}
} // namespace a::b

namespace zox_core::conformance {
namespace {

// Runs `f` on a thread of its own, whose run-time list starts empty.
template <class F> void on_fresh_thread(F f) {
    // The join keeps `f` and whatever it refers to alive until the thread ends. A failing ASSERT
    // inside `f` leaves only `f`, not the calling test.
    std::thread([&] { f(); }).join();
}

// The registry tells entries apart by function, so each run-time case in these tests needs a
// function of its own, even with an equal body.
Case make_a() {
    return Case{};
}
Case make_b() {
    return Case{};
}
Case make_ab() {
    return Case{};
}
Case make_b2() {
    return Case{};
}

TEST(ConformanceRegistry, NamesAreTheLastSegmentTrimmedWithDashes) {
    struct Row {
        std::string_view path;
        std::string name;
    };
    // Only a double colon separates segments: "a:b" stays whole, while "a::b::" ends in an empty
    // segment and so an empty name. Trimming comes off both ends and covers the no-break space
    // U+00A0 and the ideographic space U+3000; inner underscores turn into dashes.
    for (const Row &row : std::vector<Row>{{"a::b::c_d_e", "c-d-e"},
                                           {"solo", "solo"},
                                           {"a::b::", ""},
                                           {"m:: x_y ", "x-y"},
                                           {"m::\u00a0x_y\u3000", "x-y"},
                                           {"app::conformance::list_reorder_basic", "list-reorder-basic"},
                                           {"a:b", "a:b"}})
        EXPECT_EQ((TestFn{row.path, &make_a}.name()), row.name) << row.path;
}

TEST(ConformanceRegistry, DeclaredTestsRecordTheirQualifiedPath) {
    std::vector<std::string> paths;
    for (const TestFn &t : registry::compiled_tests())
        paths.emplace_back(t.path);
    // The list follows the order of declaration in this file, so adding or moving a ZOX_TEST above
    // changes this expectation.
    EXPECT_EQ(paths, (std::vector<std::string>{"x::same", "y::same", "a::b::c_d_e"}));
    // The text before the qualified name, here the return type, is cut off along with the marker
    // and the parentheses, leaving the namespace and the bare test name.
    EXPECT_EQ(
        registry::path_of("zox_core::conformance::Case {anonymous}::zox_test_path_f()", "zox_test_path_"),
        "{anonymous}::f");
    // Lookup goes by the displayed name, with dashes, not by the path.
    auto c = case_named("c-d-e");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "c-d-e");
    EXPECT_EQ(c->proofs, (std::vector<std::string>{"kind:zox.label"}));
}

TEST(ConformanceRegistry, TwoDeclaredTestsOfOneNameFailTheCheck) {
    // The compiled tests alone are enough to fail the check; nothing is registered at run time
    // here.
    auto valid = registry::validate_registry();
    ASSERT_FALSE(valid);
    EXPECT_EQ(valid.error(), "duplicate conformance test name same; rename one before running");
}

TEST(ConformanceRegistry, RegisteringKeepsOneEntryPerFunction) {
    on_fresh_thread([] {
        register_test({"one::a", &make_a});
        // Same function under another path: the entry is dropped and the first path stays.
        register_test({"two::other_path", &make_a});
        // The front record is x::same, so registering its function again under "elsewhere"
        // collides with a compiled test instead of a run-time one.
        Case (*compiled)() = registry::compiled_tests().front().make;
        register_test({"elsewhere::same", compiled});
        auto listed = tests();
        // Three compiled tests plus one::a; the other two registrations repeat functions already
        // listed. The compiled ones come first, which puts one::a at index 3.
        ASSERT_EQ(listed.size(), 4u);
        EXPECT_EQ(listed[0].path, "x::same"); // the compiled record, not the run-time one
        EXPECT_EQ(listed[3].path, "one::a");
    });
}

TEST(ConformanceRegistry, CasesSortByNameAndKeepTiesInOrder) {
    on_fresh_thread([] {
        register_test({"t::b", &make_b});
        register_test({"t::a", &make_a});
        register_test({"t::ab", &make_ab});
        register_test({"u::b", &make_b2});
        std::vector<std::string> names;
        for (const Case &c : cases())
            names.push_back(c.name);
        // Seven names: four registered here out of order and three compiled. Equal names all stay
        // in the list, since sorting does not merge them.
        EXPECT_EQ(names, (std::vector<std::string>{"a", "ab", "b", "b", "c-d-e", "same", "same"}));
        EXPECT_FALSE(case_named("a_b"));
        EXPECT_FALSE(case_named("nothing"));
        EXPECT_TRUE(case_named("ab"));
    });
}

// Shared by the three probes below to show how many ran; a test that reads it must reset it first.
int probes_called = 0;
zox_spec::Support native() {
    return ++probes_called, zox_spec::Support::Native;
}
zox_spec::Support composed() {
    return ++probes_called, zox_spec::Support::Composed;
}
zox_spec::Support unsupported() {
    return ++probes_called, zox_spec::Support::Unsupported;
}

TEST(ConformanceCase, TheFirstMissingSupportStopsTheProbes) {
    probes_called = 0;
    Case c = Case{}
                 .requires_support("A", &native)
                 .requires_support("E", &composed)
                 .requires_support("B", &unsupported)
                 .requires_support("C", &unsupported);
    // A is native and E composed, and both count as support. B is the first unsupported one, so C
    // is never probed and the count stops at 3.
    EXPECT_EQ(c.missing_support(), "B");
    EXPECT_EQ(probes_called, 3);
    // This probe raises the counter too, so it has to come after the count is checked.
    EXPECT_EQ(Case{}.requires_support("A", &native).missing_support(), std::nullopt);
}

TEST(ConformanceCase, BuildersAppendTagsInOrder) {
    Case c = Case{}
                 .proves("zox.list")
                 .proves_cap(zox_spec::Cap::SearchField)
                 .proves_duty("reorder")
                 .proves_modifier("padding")
                 .require(zox_spec::Cap::FieldLabel)
                 .shot("start")
                 .shot("end");
    // Each proves builder adds its own prefix, and all four share one list in call order. A
    // required capability goes to a separate list and is not a proof.
    EXPECT_EQ(c.proofs, (std::vector<std::string>{"kind:zox.list", "cap:SearchField", "duty:reorder",
                                                  "modifier:padding"}));
    EXPECT_EQ(c.required, (std::vector<zox_spec::Cap>{zox_spec::Cap::FieldLabel}));
    EXPECT_EQ(c.shots, (std::vector<std::string>{"start", "end"}));
}

// Keeps every operation; its futures complete at their first poll.
class Recorder final : public DriveBackend {
public:
    // Filled as soon as run is called, before any poll, so tests can read it without awaiting the
    // returned futures.
    std::vector<DriveOp> ops;
    DriveFuture run(DriveOp op) override {
        ops.push_back(std::move(op));
        return ready({});
    }
};

TEST(ConformanceCase, WithoutABodyTheRunSucceedsAndReleasesTheDrive) {
    auto backend = std::make_shared<Recorder>();
    auto future = Case{}.run_body(Drive(backend));
    // Checked before the future is polled: with no body to run, neither the Drive nor the future
    // may still hold the backend, leaving this one reference.
    EXPECT_EQ(backend.use_count(), 1);
    EXPECT_TRUE(zox_async::block_on(*future));
    EXPECT_FALSE(Case{}.build_page());
}

TEST(ConformanceDrive, MethodsBuildTheirOperations) {
    auto backend = std::make_shared<Recorder>();
    Drive drive(backend);
    drive.drag_leave("zone");
    drive.reveal("row");
    drive.scroll_to("row", "");
    drive.assert_size("box", 10, 20);
    drive.assert_enabled("ok", false);
    drive.touches("pad", {{1, 2}}, zox_spec::TouchPhase::Stationary);
    drive.touches("pad", {{1, 2}}, zox_spec::TouchPhase::Moved);
    drive.key(std::nullopt, "Enter");
    drive.key_phase(std::nullopt, "a", zox_spec::KeyPhase::Repeat);
    drive.pointer(zox_spec::PointerKind::Stylus);
    // Ten calls, one operation each. The assertion also guards the indexing below, which would
    // otherwise run past the end.
    ASSERT_EQ(backend->ops.size(), 10u);
    auto &ops = backend->ops;
    // Leaving a drop zone has no operation of its own: it is a text drop with empty text and the
    // phase "leave".
    auto leave = ops[0].get<DriveOp::DropText>();
    ASSERT_TRUE(leave);
    EXPECT_EQ(leave->text, "");
    EXPECT_EQ(leave->phase, "leave");
    // reveal is a scroll_to with an empty edge, so both calls produce the same operation.
    EXPECT_EQ(ops[1].get<DriveOp::ScrollTo>()->edge, "");
    EXPECT_EQ(ops[2].get<DriveOp::ScrollTo>()->edge, "");
    auto frame = ops[3].get<DriveOp::AssertFrame>()->expected;
    EXPECT_EQ(frame.width, 10);
    EXPECT_EQ(frame.height, 20);
    // Fields that were not asked about stay unset, so a size check says nothing of position or
    // tolerance.
    EXPECT_FALSE(frame.x || frame.y || frame.relative_to || frame.tolerance);
    auto native = ops[4].get<DriveOp::AssertNative>()->expected;
    EXPECT_EQ(native.enabled, false);
    EXPECT_FALSE(native.text || native.number || native.checked || native.visible);
    // A stationary touch is sent under the same phase name as a moved one.
    EXPECT_EQ(ops[5].get<DriveOp::Touches>()->phase, "moved");
    EXPECT_EQ(ops[6].get<DriveOp::Touches>()->phase, "moved");
    EXPECT_EQ(ops[7].get<DriveOp::Key>()->id, std::nullopt);
    EXPECT_EQ(ops[8].get<DriveOp::KeyWithPhase>()->phase, "repeat");
    EXPECT_EQ(ops[8].get<DriveOp::KeyWithPhase>()->id, std::nullopt);
    EXPECT_EQ(ops[9].get<DriveOp::Pointer>()->kind, "stylus");
}

TEST(ConformanceDrive, CheckNeedsNoBackend) {
    // Called on the class itself: the verdict is ready at once, with no future to await.
    EXPECT_TRUE(Drive::check(true, "unused"));
    auto failed = Drive::check(false, "count was 2");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "count was 2");
}

// A future that performs its operation only when polled.
class Lazy final : public DriveBackend {
public:
    int performed = 0;
    DriveFuture run(DriveOp) override {
        struct F final : zox_async::Future<DriveResult> {
            // Points into the backend's counter, so the backend must outlive any future that is
            // still to be polled.
            int *performed;
            explicit F(int *p) : performed(p) {}
            zox_async::Poll<DriveResult> poll(zox_async::Context &) override {
                ++*performed;
                return zox_async::Poll<DriveResult>::ready({});
            }
        };
        return std::make_unique<F>(&performed);
    }
};

TEST(ConformanceDrive, ADroppedFutureDoesNothing) {
    // The future is destroyed at the closing brace without a poll. Calling tap is therefore not
    // enough with such a backend; the result has to be awaited.
    auto backend = std::make_shared<Lazy>();
    { auto dropped = Drive(backend).tap("b"); }
    EXPECT_EQ(backend->performed, 0);
}

class ConformanceCaptures : public testing::TreeTest {
protected:
    void TearDown() override {
        // The host goes first, because clear_active notifies it. A hook set by a test may refer to
        // locals of the test body, which are gone by now.
        set_host(nullptr);
        clear_active();
        set_intercepting_urls(false);
        TreeTest::TearDown();
    }
};

TEST_F(ConformanceCaptures, InterceptionCoversOnlyTheRun) {
    // Returns false while interception is off, and the link is not recorded either.
    EXPECT_FALSE(intercept_open_url("https://before.example"));
    EXPECT_TRUE(opened_urls().empty());
    set_intercepting_urls(true);
    EXPECT_TRUE(intercept_open_url("https://one.example"));
    announce("Saved");
    announce_urgent("Connection lost");
    set_active(Case{}); // a later case still sees what an earlier one caused
    EXPECT_EQ(opened_urls(), (std::vector<std::string>{"https://one.example"}));
    EXPECT_EQ(announcements(), (std::vector<std::string>{"Saved", "Connection lost"}));
    // Switching on again starts from empty lists, even though interception was never switched off
    // in between.
    set_intercepting_urls(true);
    EXPECT_TRUE(opened_urls().empty());
    EXPECT_TRUE(announcements().empty());
    // Switching off empties the lists as well, and later announcements are not kept.
    set_intercepting_urls(false);
    EXPECT_FALSE(intercept_open_url("https://after.example"));
    announce("Gone");
    EXPECT_TRUE(opened_urls().empty());
    EXPECT_TRUE(announcements().empty());
}

TEST_F(ConformanceCaptures, TheHostHearsEveryChangeOfTheActiveCase) {
    Case c;
    c.name = "first";
    // The result is false here, with no host set, and true further down once one is.
    EXPECT_FALSE(set_active(c));
    EXPECT_EQ(active()->name, "first");
    std::vector<std::optional<std::string>> seen;
    set_host(std::make_shared<const std::function<void()>>([&] {
        auto now = active(); // the hook may read the slot it was told about
        seen.push_back(now ? std::optional<std::string>(now->name) : std::nullopt);
    }));
    c.name = "second";
    EXPECT_TRUE(set_active(c));
    clear_active();
    // Clearing is reported as well, and the slot is already empty when the hook reads it. "first"
    // is missing because it was set before the hook.
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{"second", std::nullopt}));
    EXPECT_FALSE(active());
}

TEST_F(ConformanceCaptures, APagePanicIsTakenOnceAndClearedByTheNextCase) {
    note_page_panic("first");
    // A later note replaces an earlier one that was not taken.
    note_page_panic("m");
    EXPECT_EQ(take_page_panic(), "m");
    EXPECT_EQ(take_page_panic(), std::nullopt);
    note_page_panic("m");
    // Setting a case drops a pending note, so a panic is not blamed on the case that follows.
    set_active(Case{});
    EXPECT_EQ(take_page_panic(), std::nullopt);
}

TEST(ConformancePanics, MessagesOfPayloads) {
    // The argument is taken by value, so a string literal decays and is thrown as a const char
    // pointer.
    auto of = [](auto payload) { return panic_message(std::make_exception_ptr(payload)); };
    EXPECT_EQ(of(zox_process::Panic("already borrowed")), "already borrowed");
    EXPECT_EQ(of(std::runtime_error("disk full")), "disk full");
    EXPECT_EQ(of("static text"), "static text");
    EXPECT_EQ(of(std::string("owned text")), "owned text");
    // A payload of a type with no text gets the same fallback as a null pointer.
    EXPECT_EQ(of(42), "a panic with no message");
    EXPECT_EQ(panic_message(nullptr), "a panic with no message");
}

} // namespace
} // namespace zox_core::conformance
