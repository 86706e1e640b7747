// Drive operations as steps, their names, the name filter, what a successful
// step leaves for the report, and the guard around a case.
#include "zox_script/conformance/drive_steps.h"
#include "zox_script/conformance/engine.h"
#include "zox_script/conformance/run.h"

#include "zox_async/future/block_on.h"
#include "zox_process/core/panic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zox_script::conformance {
namespace {

using D = zox_core::conformance::DriveOp;
using nlohmann::json;
using zox_script_protocol::Reply;

json written(const D &op) {
    auto step = step_for(op);
    EXPECT_TRUE(step) << (step ? "" : step.error());
    return step ? step->to_json() : json();
}

TEST(ConformanceSteps, OperationsBecomeTheirSteps) {
    const double nan = std::nan("");
    zox_core::conformance::ExpectedDisplay red;
    red.background = zox_geometry::Color{1, 0.5, 0, 0.25};
    zox_core::conformance::ExpectedFrame no_width;
    no_width.width = nan;
    no_width.height = 20;
    struct Row {
        D op;
        json step;
    };
    const std::vector<Row> rows = {
        {D::Toggle{"wifi", true}, {{"op", "toggle"}, {"id", "wifi"}, {"value", true}}},
        {D::Press{"b", true}, {{"op", "press"}, {"id", "b"}, {"release", false}}},
        {D::Respond{std::nullopt}, {{"op", "respond"}, {"dismiss", true}}},
        {D::Respond{0}, {{"op", "respond"}, {"button", 0}}},
        {D::ScrollTo{"list", ""}, {{"op", "scroll_to"}, {"id", "list"}}},
        {D::ScrollTo{"list", "bottom"}, {{"op", "scroll_to"}, {"id", "list"}, {"edge", "bottom"}}},
        {D::Shot{"s"}, {{"op", "screenshot"}, {"name", "s"}}},
        {D::AssertDisplayed{"box", red}, {{"op", "assert_displayed"}, {"id", "box"}, {"background", "#ff8000"}}},
        {D::AssertFrame{"box", no_width}, {{"op", "assert_frame"}, {"id", "box"}, {"height", 20.0}}},
        {D::SwipeRow{"l", 2, true, 1}, {{"op", "swipe_row"}, {"id", "l"}, {"row", 2}, {"action", 1}, {"edge", "leading"}}},
        {D::DialogsScripted{false}, {{"op", "dialog_mode"}, {"mode", "native"}}},
        {D::Pan{"map", 3, -4}, {{"op", "pan"}, {"id", "map"}, {"by", {3.0, -4.0}}}},
    };
    for (const Row &row : rows) {
        json got = written(row.op);
        for (const auto &[key, value] : row.step.items())
            EXPECT_EQ(got.value(key, json()), value) << key << " of " << got.dump();
    }
    // Keys the translation does not write take the reader's defaults.
    json shot = written(D::Shot{"s"});
    EXPECT_TRUE(shot.value("timeout_secs", json()).is_null()) << shot.dump();
    EXPECT_TRUE(shot.value("in_process", false));
    EXPECT_TRUE(written(D::AssertFrame{"box", no_width}).value("width", json()).is_null());
    EXPECT_EQ(written(D::Respond{0}).value("dismiss", json()), false);
}

TEST(ConformanceSteps, RefusedTranslationsNameTheOperation) {
    const double nan = std::nan("");
    auto refused = [](const D &op) {
        auto step = step_for(op);
        return step ? std::string("(accepted)") : step.error();
    };
    EXPECT_TRUE(refused(D::SetValue{"vol", nan}).starts_with("set_value vol: ")) << refused(D::SetValue{"vol", nan});
    EXPECT_TRUE(refused(D::Drag{"d", {nan, 0}, {1, 1}}).starts_with("drag d: "));
    EXPECT_TRUE(refused(D::Select{"pick", std::numeric_limits<std::size_t>::max()}).starts_with("select pick: "));
}

TEST(ConformanceSteps, NamesOfOperations) {
    struct Row {
        D op;
        std::string name;
    };
    for (const Row &row : std::vector<Row>{{D::TapAt{"b", {1, 2}}, "tap b"},
                                           {D::Expand{"t", "r", true}, "expand t r"},
                                           {D::TreeMove{"t", "r", std::nullopt, std::nullopt}, "tree_move t r"},
                                           {D::ContextMenu{"c", "Copy"}, "context_menu c Copy"},
                                           {D::KeyWithPhase{"Enter", "up", "f"}, "key Enter"},
                                           {D::Shot{"start"}, "shot start"},
                                           {D::Pause{1}, "pause"},
                                           {D::RespondText{"x"}, "respond"},
                                           {D::AssertOn{"w", true}, "assert_value w"},
                                           {D::A11yAudit{"f"}, "a11y_audit"}})
        EXPECT_EQ(op_name(row.op), row.name);
}

TEST(ConformanceSteps, FilterPatterns) {
    struct Row {
        std::vector<std::string> patterns;
        std::string name;
        bool passes;
    };
    for (const Row &row : std::vector<Row>{{{}, "anything", true},
                                           {{"a*c"}, "abc", true},
                                           {{"a*c"}, "ac", true},
                                           {{"a*c"}, "acb", false},
                                           {{"a*"}, "a", true},
                                           {{"*b*"}, "abc", true},
                                           {{"*b*"}, "ac", false},
                                           {{"ab"}, "abc", false},
                                           {{"ab"}, "ab", true},
                                           {{"x", "a*"}, "ab", true},
                                           {{"A*"}, "ab", false},
                                           {{"a*b*b"}, "abb", true},
                                           {{"a*b*b"}, "ab", false}})
        EXPECT_EQ(matches(row.patterns, row.name), row.passes) << row.name;
}

TEST(ConformanceEngine, SuccessfulStepsLeaveShotsAndUnreadProperties) {
    ShotList shots;
    UnreadList unread;
    Reply shot = Reply::success();
    shot.png_base64 = "AAEC";
    EXPECT_TRUE(record_success(D::Shot{"start"}, shot, shots, unread));
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].first, "start");
    EXPECT_EQ(shots[0].second, (std::vector<std::uint8_t>{0, 1, 2}));
    // A capture that is not Base64 is an error, not an empty shot.
    shot.png_base64 = "not base64!";
    auto bad = record_success(D::Shot{"broken"}, shot, shots, unread);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "capture is not valid Base64");
    EXPECT_EQ(shots.size(), 1u);
    // No capture at all records nothing and still succeeds.
    EXPECT_TRUE(record_success(D::Shot{"none"}, Reply::success(), shots, unread));
    EXPECT_EQ(shots.size(), 1u);

    Reply data = Reply::success();
    data.data = json{{"unread", {"text", 3, "enabled"}}};
    EXPECT_TRUE(record_success(D::AssertNative{"field", {}}, data, shots, unread));
    EXPECT_TRUE(record_success(D::Tap{"field"}, data, shots, unread)); // taps record nothing
    data.data = json{{"unread", "text"}};
    EXPECT_TRUE(record_success(D::SamplePixel{"px", "#ffffff", 0, 0}, data, shots, unread));
    EXPECT_EQ(unread, (UnreadList{"field text", "field enabled"}));
}

TEST(ConformanceEngine, PauseTimes) {
    struct Row {
        double secs;
        std::uint32_t ms;
    };
    for (const Row &row : std::vector<Row>{{0.25, 250},
                                           {-1, 0},
                                           {std::nan(""), 0},
                                           {1e12, std::numeric_limits<std::uint32_t>::max()},
                                           {0.0019, 1}})
        EXPECT_EQ(millis_of(row.secs), row.ms) << row.secs;
}

// Completes or throws at its first poll.
struct Now final : zox_async::Future<GuardResult> {
    std::function<GuardResult()> f;
    explicit Now(std::function<GuardResult()> fn) : f(std::move(fn)) {}
    zox_async::Poll<GuardResult> poll(zox_async::Context &) override {
        return zox_async::Poll<GuardResult>::ready(f());
    }
};

TEST(ConformanceGuard, PanicsBecomeMessages) {
    struct Row {
        std::function<GuardResult()> body;
        std::optional<std::string> error;
    };
    const std::vector<Row> rows = {
        {[]() -> GuardResult { return {}; }, std::nullopt},
        {[]() -> GuardResult { return std::unexpected(std::string("wrong")); }, "wrong"},
        {[]() -> GuardResult { zox_process::panic("boom"); }, "panicked: boom"},
        {[]() -> GuardResult { throw std::runtime_error("io"); }, "panicked: io"},
        {[]() -> GuardResult { throw 7; }, "panicked: a panic with no message"},
    };
    for (const Row &row : rows) {
        Guarded guard(std::make_unique<Now>(row.body), false, 0);
        GuardResult got = zox_async::block_on(guard);
        EXPECT_EQ(got ? std::nullopt : std::optional(got.error()), row.error);
    }
    EXPECT_EQ(seconds_text(30), "30");
    EXPECT_EQ(seconds_text(2.5), "2.5");
    EXPECT_EQ(seconds_text(0.25), "0.25");
}

} // namespace
} // namespace zox_script::conformance
