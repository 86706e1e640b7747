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
#include <set>

namespace zox_script::conformance {
namespace {

using D = zox_core::conformance::DriveOp;
using nlohmann::json;
using zox_script_protocol::Reply;

// A refused translation is recorded as a non-fatal failure with its error text and gives back a
// null json. The callers read the result with value(), which throws on anything but an object, so
// a refused row ends its test at the first lookup.
json written(const D &op) {
    auto step = step_for(op);
    EXPECT_TRUE(step) << (step ? "" : step.error());
    return step ? step->to_json() : json();
}

// Picks operations whose step is not a plain copy of their fields. The flag in Press comes out
// inverted (true gives release false), a Respond without a button becomes a dismissal, and the
// booleans of SwipeRow and DialogsScripted turn into words such as leading and native.
TEST(ConformanceSteps, OperationsBecomeTheirSteps) {
    const double nan = std::nan("");
    zox_core::conformance::ExpectedDisplay red;
    // 0.5 of 255 is 127.5, which has to come out as 80 in hex, so the expected text is #ff8000.
    // The alpha of 0.25 has no place in that text.
    red.background = zox_geometry::Color{1, 0.5, 0, 0.25};
    zox_core::conformance::ExpectedFrame no_width;
    // NaN marks a measure that is not to be compared: the step must carry no width, while the
    // height of 20 next to it is written.
    no_width.width = nan;
    no_width.height = 20;
    struct Row {
        D op;
        json step;
    };
    // Button 0 is a real choice and must stay apart from no button at all, hence the two Respond
    // rows.
    const std::vector<Row> rows = {
        {D::Toggle{"wifi", true}, {{"op", "toggle"}, {"id", "wifi"}, {"value", true}}},
        {D::Press{"b", true}, {{"op", "press"}, {"id", "b"}, {"release", false}}},
        {D::Respond{std::nullopt}, {{"op", "respond"}, {"dismiss", true}}},
        {D::Respond{0}, {{"op", "respond"}, {"button", 0}}},
        {D::ScrollTo{"list", ""}, {{"op", "scroll_to"}, {"id", "list"}}},
        {D::ScrollTo{"list", "bottom"}, {{"op", "scroll_to"}, {"id", "list"}, {"edge", "bottom"}}},
        {D::Shot{"s"}, {{"op", "screenshot"}, {"name", "s"}}},
        {D::AssertDisplayed{"box", red},
         {{"op", "assert_displayed"}, {"id", "box"}, {"background", "#ff8000"}}},
        {D::AssertFrame{"box", no_width}, {{"op", "assert_frame"}, {"id", "box"}, {"height", 20.0}}},
        {D::SwipeRow{"l", 2, true, 1},
         {{"op", "swipe_row"}, {"id", "l"}, {"row", 2}, {"action", 1}, {"edge", "leading"}}},
        {D::DialogsScripted{false}, {{"op", "dialog_mode"}, {"mode", "native"}}},
        {D::Pan{"map", 3, -4}, {{"op", "pan"}, {"id", "map"}, {"by", {3.0, -4.0}}}},
    };
    for (const Row &row : rows) {
        json got = written(row.op);
        // Only the listed keys are compared, so a step may hold more than its row shows. A key
        // that is absent reads as null through the default and then differs from the expected
        // value.
        for (const auto &[key, value] : row.step.items())
            EXPECT_EQ(got.value(key, json()), value) << key << " of " << got.dump();
    }
    // Keys the translation does not write take the reader's defaults.
    json shot = written(D::Shot{"s"});
    EXPECT_TRUE(shot.value("timeout_secs", json()).is_null()) << shot.dump();
    // The default of false makes a missing in_process fail: the key has to be written as true.
    EXPECT_TRUE(shot.value("in_process", false));
    EXPECT_TRUE(written(D::AssertFrame{"box", no_width}).value("width", json()).is_null());
    // A missing key would read as null and not equal false, so dismiss has to be present in the
    // step even when a button answers.
    EXPECT_EQ(written(D::Respond{0}).value("dismiss", json()), false);
}

// Every operation: the step it becomes, the keys that carry its fields, and
// the name failure messages give it.
TEST(ConformanceSteps, EveryOperationHasItsStepAndItsName) {
    zox_core::conformance::ExpectedNative native;
    native.checked = true;
    zox_core::conformance::ExpectedFrame frame;
    frame.x = 4;
    frame.relative_to = "card";
    zox_core::conformance::ExpectedDisplay display;
    display.opacity = 0.5;
    struct Row {
        D op;
        std::string step;
        json keys;
        std::string name;
    };
    // Two kinds may share one step: Tap and TapAt both become tap, Drag and Fling both drag, Hover
    // and HoverLeave both hover. A name starts with the step's word, except that Shot says shot
    // where the step says screenshot. Some details stay out of it: the audit of form is named
    // a11y_audit alone, and a key press names the key, not the element.
    const std::vector<Row> rows = {
        {D::Tap{"ok"}, "tap", {{"id", "ok"}}, "tap ok"},
        {D::Input{"name", "Ada"}, "input", {{"id", "name"}, {"text", "Ada"}}, "input name"},
        {D::Toggle{"wifi", false}, "toggle", {{"id", "wifi"}, {"value", false}}, "toggle wifi"},
        {D::SetValue{"vol", 0.5}, "set_value", {{"id", "vol"}, {"value", 0.5}}, "set_value vol"},
        {D::Select{"pick", 3}, "select", {{"id", "pick"}, {"index", 3}}, "select pick"},
        {D::Focus{"f"}, "focus", {{"id", "f"}}, "focus f"},
        {D::Submit{"form"}, "submit", {{"id", "form"}}, "submit form"},
        {D::Navigate{"/a/b"}, "navigate", {{"route", "/a/b"}}, "navigate /a/b"},
        {D::WaitIdle{}, "wait_idle", json::object(), "wait_idle"},
        {D::Pause{1.5}, "pause", {{"secs", 1.5}}, "pause"},
        {D::Shot{"start"}, "screenshot", {{"name", "start"}, {"in_process", true}}, "shot start"},
        {D::AssertText{"t", "Hi"}, "assert_text", {{"id", "t"}, {"text", "Hi"}}, "assert_text t"},
        {D::AssertVisible{"v"}, "assert_visible", {{"id", "v"}}, "assert_visible v"},
        {D::AssertMissing{"m"}, "assert_missing", {{"id", "m"}}, "assert_missing m"},
        {D::AssertHidden{"h"}, "assert_hidden", {{"id", "h"}}, "assert_hidden h"},
        {D::Hover{"card", zox_core::conformance::DrivePoint{0.25, 0.75}},
         "hover",
         {{"id", "card"}, {"at", {0.25, 0.75}}},
         "hover card"},
        {D::HoverLeave{"card"}, "hover", {{"id", "card"}, {"leave", true}}, "hover card"},
        {D::Pan{"map", 1, 2}, "pan", {{"id", "map"}, {"by", {1.0, 2.0}}}, "pan map"},
        {D::Pinch{"map", 2}, "pinch", {{"id", "map"}, {"scale", 2.0}}, "pinch map"},
        {D::Rotate{"map", 0.5}, "rotate", {{"id", "map"}, {"rotation", 0.5}}, "rotate map"},
        {D::Drag{"d", {0, 0}, {1, 1}},
         "drag",
         {{"id", "d"}, {"from", {0.0, 0.0}}, {"to", {1.0, 1.0}}},
         "drag d"},
        {D::TapAt{"b", {0.1, 0.2}}, "tap", {{"id", "b"}, {"at", {0.1, 0.2}}}, "tap b"},
        {D::Key{"Enter", std::string("f")}, "key", {{"key", "Enter"}, {"id", "f"}}, "key Enter"},
        {D::KeyWithPhase{"a", "down", std::nullopt}, "key", {{"key", "a"}, {"phase", "down"}}, "key a"},
        {D::Press{"b", false}, "press", {{"id", "b"}, {"release", true}}, "press b"},
        {D::LongPress{"b"}, "long_press", {{"id", "b"}}, "long_press b"},
        {D::DoubleTap{"b"}, "double_tap", {{"id", "b"}}, "double_tap b"},
        {D::Touches{"pad", {{1, 2}, {3, 4}}, "began"},
         "touches",
         {{"id", "pad"}, {"points", {{1.0, 2.0}, {3.0, 4.0}}}, {"phase", "began"}},
         "touches pad"},
        {D::Fling{"d", {0, 0}, {1, 0}, {900, 0}},
         "drag",
         {{"id", "d"}, {"from", {0.0, 0.0}}, {"to", {1.0, 0.0}}, {"velocity", {900.0, 0.0}}},
         "drag d"},
        {D::Pointer{"pen"}, "pointer", {{"kind", "pen"}}, "pointer pen"},
        {D::DropText{"zone", "hello", "drop"},
         "drop",
         {{"id", "zone"}, {"text", "hello"}, {"phase", "drop"}},
         "drop zone"},
        {D::DropFiles{"zone", {"/tmp/a", "/tmp/b"}},
         "drop",
         {{"id", "zone"}, {"files", {"/tmp/a", "/tmp/b"}}},
         "drop zone"},
        {D::AssertAnnounced{"Saved"}, "assert_announced", {{"text", "Saved"}}, "assert_announced Saved"},
        {D::AssertValue{"vol", 0.25}, "assert_value", {{"id", "vol"}, {"value", 0.25}}, "assert_value vol"},
        {D::AssertOn{"wifi", true}, "assert_value", {{"id", "wifi"}, {"value", true}}, "assert_value wifi"},
        {D::AssertFocused{"f", false},
         "assert_focused",
         {{"id", "f"}, {"focused", false}},
         "assert_focused f"},
        {D::AssertRoute{"/home"}, "assert_route", {{"route", "/home"}}, "assert_route /home"},
        {D::A11yAudit{std::string("form")}, "a11y_audit", {{"id", "form"}}, "a11y_audit"},
        {D::AssertNative{"c", native}, "assert_native", {{"id", "c"}, {"checked", true}}, "assert_native c"},
        {D::AssertFrame{"box", frame},
         "assert_frame",
         {{"id", "box"}, {"x", 4.0}, {"relative_to", "card"}},
         "assert_frame box"},
        {D::AssertDisplayed{"box", display},
         "assert_displayed",
         {{"id", "box"}, {"opacity", 0.5}},
         "assert_displayed box"},
        {D::SamplePixel{"px", "#102030", 0.5, 0.25},
         "sample_pixel",
         {{"id", "px"}, {"color", "#102030"}, {"x", 0.5}, {"y", 0.25}},
         "sample_pixel px"},
        {D::AssertOpenedUrl{"https://example.org"},
         "assert_opened_url",
         {{"url", "https://example.org"}},
         "assert_opened_url https://example.org"},
        {D::Activate{"rows", 2}, "activate", {{"id", "rows"}, {"index", 2}}, "activate rows"},
        {D::Reorder{"rows", 0, 3}, "reorder", {{"id", "rows"}, {"from", 0}, {"to", 3}}, "reorder rows"},
        {D::DeleteRow{"rows", 1}, "delete_row", {{"id", "rows"}, {"row", 1}}, "delete_row rows"},
        {D::SwipeRow{"rows", 1, false, 0},
         "swipe_row",
         {{"id", "rows"}, {"row", 1}, {"action", 0}, {"edge", "trailing"}},
         "swipe_row rows"},
        {D::ScrollTo{"list", "top"}, "scroll_to", {{"id", "list"}, {"edge", "top"}}, "scroll_to list"},
        {D::Expand{"tree", "r1", false},
         "expand",
         {{"id", "tree"}, {"row", "r1"}, {"expanded", false}},
         "expand tree r1"},
        {D::NavBack{}, "nav_back", json::object(), "nav_back"},
        {D::TreeMove{"tree", "r1", std::string("r2"), 0},
         "tree_move",
         {{"id", "tree"}, {"row", "r1"}, {"parent", "r2"}, {"index", 0}},
         "tree_move tree r1"},
        {D::ContextMenu{"row", "Copy"},
         "context_menu",
         {{"id", "row"}, {"item", "Copy"}},
         "context_menu row Copy"},
        {D::Menu{"file.save"}, "menu", {{"id", "file.save"}}, "menu file.save"},
        {D::ToolbarPress{"share"}, "toolbar", {{"item", "share"}}, "toolbar share"},
        {D::ToolbarToggle{"bold", true}, "toolbar", {{"item", "bold"}, {"on", true}}, "toolbar bold"},
        {D::DialogsScripted{true}, "dialog_mode", {{"mode", "scripted"}}, "dialog_mode"},
        {D::AssertPresented{std::string("Save?")},
         "assert_presented",
         {{"title", "Save?"}},
         "assert_presented"},
        {D::Respond{2}, "respond", {{"button", 2}}, "respond"},
        {D::RespondText{"Ada"}, "respond", {{"text", "Ada"}}, "respond"},
    };
    std::set<std::size_t> kinds; // every kind of operation has its row
    for (const Row &row : rows) {
        // The index is that of the alternative held by the variant, so further rows of the same
        // kind do not raise the count.
        kinds.insert(row.op.value.index());
        EXPECT_EQ(op_name(row.op), row.name);
        json got = written(row.op);
        EXPECT_EQ(got.value("op", json()), row.step) << row.name;
        for (const auto &[key, value] : row.keys.items())
            EXPECT_EQ(got.value(key, json()), value) << key << " of " << row.name << ": " << got.dump();
        EXPECT_TRUE(got.value("timeout_secs", json()).is_null()) << row.name << ": " << got.dump();
    }
    // Comparing with the size of the variant makes a newly added operation fail here until it gets
    // a row above.
    EXPECT_EQ(kinds.size(), std::variant_size_v<D::Variant>);
}

// A refusal has to begin with the operation's name and a colon, so that the message says which
// step went wrong. Only this prefix is compared; the rest of the text is free to change.
TEST(ConformanceSteps, RefusedTranslationsNameTheOperation) {
    const double nan = std::nan("");
    // error() may be read only when there is no step. An accepted operation gives a text that
    // matches none of the prefixes, so the check below fails instead of touching an error that is
    // not there.
    auto refused = [](const D &op) {
        auto step = step_for(op);
        return step ? std::string("(accepted)") : step.error();
    };
    EXPECT_TRUE(refused(D::SetValue{"vol", nan}).starts_with("set_value vol: "))
        << refused(D::SetValue{"vol", nan});
    // One NaN coordinate is enough to refuse the whole drag, even with the other three in order.
    EXPECT_TRUE(refused(D::Drag{"d", {nan, 0}, {1, 1}}).starts_with("drag d: "));
    // The largest size_t is refused as an index, while 3 is accepted in the table above.
    EXPECT_TRUE(
        refused(D::Select{"pick", std::numeric_limits<std::size_t>::max()}).starts_with("select pick: "));
}

// Optional parts do not show in a name: a TreeMove with neither parent nor index is named in the
// same way as one with both, and KeyWithPhase leaves out its phase and element.
TEST(ConformanceSteps, NamesOfOperations) {
    struct Row {
        D op;
        std::string name;
    };
    for (const Row &row :
         std::vector<Row>{{D::TapAt{"b", {1, 2}}, "tap b"},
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

// An empty pattern list lets the name through; otherwise one matching pattern is enough, as ab
// passes x and a* by the second. A pattern must cover the whole name, so ab does not take abc, and
// letter case counts.
TEST(ConformanceSteps, FilterPatterns) {
    struct Row {
        std::vector<std::string> patterns;
        std::string name;
        bool passes;
    };
    // The star may stand for nothing, which is why a*c takes ac. Each literal piece needs its own
    // characters: in a*b*b the single b of ab cannot serve for both, while abb has one for each.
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

// The two lists belong to the caller and are appended to, so the counts below include what the
// earlier calls left.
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
    // The list must still hold one shot afterwards: decoding has to succeed before anything is
    // appended.
    auto bad = record_success(D::Shot{"broken"}, shot, shots, unread);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error(), "capture is not valid Base64");
    EXPECT_EQ(shots.size(), 1u);
    // No capture at all records nothing and still succeeds.
    EXPECT_TRUE(record_success(D::Shot{"none"}, Reply::success(), shots, unread));
    EXPECT_EQ(shots.size(), 1u);

    Reply data = Reply::success();
    // The 3 is not a string and is skipped. The other two entries are kept with the id of the
    // element in front, as field text and field enabled, so that one list can serve several
    // elements.
    data.data = json{{"unread", {"text", 3, "enabled"}}};
    EXPECT_TRUE(record_success(D::AssertNative{"field", {}}, data, shots, unread));
    EXPECT_TRUE(record_success(D::Tap{"field"}, data, shots, unread)); // taps record nothing
    // Here unread is a bare string, not an array; the step still succeeds and the list stays as it
    // was.
    data.data = json{{"unread", "text"}};
    EXPECT_TRUE(record_success(D::SamplePixel{"px", "#ffffff", 0, 0}, data, shots, unread));
    EXPECT_EQ(unread, (UnreadList{"field text", "field enabled"}));
}

// Seconds become whole milliseconds, cut off rather than rounded: 0.0019 s is 1.9 ms and gives 1.
// Negative values and NaN give 0, and 1e12 s, or 1e15 ms, stops at the largest 32-bit value. The
// limits have to come before the conversion, since casting a double outside the target's range is
// undefined in C++.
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
    // The result is ready at once, so the context is unused and no wake-up is arranged. An
    // exception from f leaves through poll itself, and a second poll would call f again.
    zox_async::Poll<GuardResult> poll(zox_async::Context &) override {
        return zox_async::Poll<GuardResult>::ready(f());
    }
};

// An error returned by the body is passed on as it is, while a panic or exception is caught and
// its message put behind the word panicked.
TEST(ConformanceGuard, PanicsBecomeMessages) {
    struct Row {
        std::function<GuardResult()> body;
        std::optional<std::string> error;
    };
    // The return type is spelled out because it cannot be deduced from an empty brace, and a body
    // that just throws would otherwise return void. The thrown int has no text to read, hence the
    // fixed wording of the last row.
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
        // Success maps to nullopt, so a single comparison covers both outcomes and the text.
        EXPECT_EQ(got ? std::nullopt : std::optional(got.error()), row.error);
    }
    // A whole number of seconds has no decimal point: it reads as 30, not 30.0.
    EXPECT_EQ(seconds_text(30), "30");
    EXPECT_EQ(seconds_text(2.5), "2.5");
    EXPECT_EQ(seconds_text(0.25), "0.25");
}

} // namespace
} // namespace zox_script::conformance
