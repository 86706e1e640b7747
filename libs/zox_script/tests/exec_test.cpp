// The executor's frame and its arms, on the recording toolkit.
#include "exec_support.h"

#include "zox_script/exec/exec.h"
#include "zox_script/steps/arms.h"

#include "zox_spec/transfer/uri_list.h"

#include "zox_core/conformance/conformance.h"
#include "zox_core/layout/leaf_layout.h"
#include "zox_core/list/list_source.h"
#include "zox_core/tree/tree_functions.h"
#include "zox_core/tree/window_functions.h"

namespace zox_script {
namespace {

using test::ExecTest;
using zox_script_protocol::Step;
using zox_spec::Event;

// error() may be read only on failure; that holds here because the macro evaluates its message
// just then. A text that does not parse fails the test and gives a default Step, so the caller can
// go on.
Step step_of(std::string_view json) {
    auto step = Step::from_text(json);
    EXPECT_TRUE(step) << json << ": " << step.error();
    return step ? *step : Step();
}

Reply run(std::string_view json) {
    return exec(step_of(json), 1);
}

struct Failure {
    std::string step;
    std::string error;
    bool retryable;
};

// Compares the exact text and the retry flag, going on after a mismatch so that one run shows all
// wrong cases. A reply without an error reads as an empty text.
void expect_failures(const std::vector<Failure> &cases) {
    for (const Failure &c : cases) {
        Reply reply = run(c.step);
        EXPECT_FALSE(reply.ok) << c.step;
        EXPECT_EQ(reply.error.value_or(""), c.error) << c.step;
        EXPECT_EQ(reply.retryable, c.retryable) << c.step;
    }
}

// The retry flag is true where a later state of the program could still satisfy the step, such as
// an element or route that appears, and false where repeating cannot help, such as an unknown
// pointer kind. Steps aimed at zero name an element that exists, so a failed lookup is not what
// they report.
TEST_F(ExecTest, LookupFailuresCarryTheFixedTexts) {
    element("zero", ""); // an empty label lays out with no width
    expect_failures({
        {R"({"op":"wait_for","id":"ghost"})", "no element \"ghost\"", true},
        {R"({"op":"wait_for","id":"say \"hi\""})", R"(no element "say \"hi\"")", true},
        {R"({"op":"assert_visible","id":"ghost"})", "no element \"ghost\"", true},
        {R"({"op":"tap","id":"ghost"})", "no element \"ghost\"", true},
        {R"({"op":"assert_text","id":"ghost","text":"x"})", "no element \"ghost\"", true},
        {R"({"op":"submit","id":"ghost"})", "no element \"ghost\"", true},
        {R"({"op":"memory_watch","interval_ms":100})", "memory_watch requires a transport connection", false},
        {R"({"op":"pointer","kind":"pen"})", "unknown pointer kind \"pen\" (touch, mouse or stylus)", false},
        {R"({"op":"touches","id":"zero","points":[],"phase":"Began"})",
         "unknown touch phase \"Began\" (began, moved, ended or cancelled)", false},
        {R"({"op":"sample_pixel","id":"zero","x":0,"y":0,"color":"#fff"})",
         "sample_pixel: \"#fff\" is not #rrggbb", false},
        {R"({"op":"web_eval","id":"zero","script":"1"})",
         "web_eval \"zero\": not a web view (or no webview piece registered an evaluator)", false},
        {R"({"op":"drop","id":"zero","files":["/a"]})", "\"zero\" has no drop target", true},
        {R"({"op":"undo"})", "no undo stack installed", false},
        {R"({"op":"redo"})", "no undo stack installed", false},
        {R"({"op":"navigate","route":"/nowhere"})", "no route \"/nowhere\"", true},
        {R"({"op":"deep_link","url":"zox://nowhere"})", "no route for \"zox://nowhere\"", true},
        {R"({"op":"assert_route","route":"/home"})", "expected route \"/home\", current None", true},
        {R"({"op":"assert_opened_url","url":"https://a.example"})",
         "\"https://a.example\" was not opened (opened: [])", true},
        {R"({"op":"assert_announced","text":"Saved"})", "\"Saved\" was not announced (announced: [])", true},
    });
    // This program declares no conformance tests: the listing is empty, not an error.
    Reply listed = run(R"({"op":"tests"})");
    EXPECT_TRUE(listed.ok);
    EXPECT_EQ(listed.data, nlohmann::json::array());
}

// During a run the captures are listed in the failure, in debug form, and an
// announcement matches with its isolate marks removed.
TEST_F(ExecTest, CaptureAssertionsReadTheRunsLists) {
    // Capturing has to be on before the calls below, since the assertions read what was captured
    // during them.
    zox_core::conformance::set_intercepting_urls(true);
    zox_core::open_url("https://a.example/\"q\"");
    zox_core::announce("Saved \u2068draft\u2069");
    zox_core::announce_urgent("Line\nbreak");
    // Quotes and line breaks are escaped in the listing, but the isolate marks are printed as they
    // are, although matching ignores them.
    expect_failures({
        {R"({"op":"assert_opened_url","url":"https://b.example"})",
         R"("https://b.example" was not opened (opened: ["https://a.example/\"q\""]))", true},
        {R"({"op":"assert_announced","text":"Lost"})",
         "\"Lost\" was not announced (announced: [\"Saved \u2068draft\u2069\", \"Line\\nbreak\"])", true},
    });
    // The marks are ignored on both sides: the announcement is found with or without them in the
    // expected text.
    for (const char *ok : {R"({"op":"assert_opened_url","url":"https://a.example/\"q\""})",
                           R"({"op":"assert_announced","text":"Saved draft"})",
                           R"({"op":"assert_announced","text":"Saved \u2068draft\u2069"})",
                           R"({"op":"assert_announced","text":"Line\nbreak"})"}) {
        Reply reply = run(ok);
        EXPECT_TRUE(reply.ok) << ok << ": " << reply.error.value_or("");
    }
    // After this the announcement that matched above is no longer found and the list reads as
    // empty. The setting does not belong to the fixture, so the test also has to leave it off for
    // the next one.
    zox_core::conformance::set_intercepting_urls(false);
    expect_failures({{R"({"op":"assert_announced","text":"Saved draft"})",
                      "\"Saved draft\" was not announced (announced: [])", true}});
}

TEST_F(ExecTest, ElementAssertions) {
    element("here", "Hello \u2068World\u2069");
    // The text is compared whole, with the isolate marks removed: Hello is just the start of Hello
    // World and does not match.
    expect_failures({
        {R"({"op":"assert_missing","id":"here"})", "element \"here\" is present", true},
        {R"({"op":"assert_hidden","id":"here"})", "element \"here\" is shown", true},
        {R"({"op":"assert_text","id":"here","text":"Hello"})",
         "\"here\": expected \"Hello\", found \"Hello World\"", true},
    });
    // An id that is not in the tree satisfies both assert_missing and assert_hidden.
    for (const char *ok : {R"({"op":"wait_for","id":"here"})", R"({"op":"assert_visible","id":"here"})",
                           R"({"op":"assert_missing","id":"gone"})", R"({"op":"assert_hidden","id":"gone"})",
                           R"({"op":"assert_text","id":"here","text":"Hello World"})",
                           R"({"op":"pause","secs":10})", R"({"op":"expect_exit"})"}) {
        Reply reply = run(ok);
        EXPECT_TRUE(reply.ok) << ok << ": " << reply.error.value_or("");
        EXPECT_TRUE(reply.fast_animations.has_value()) << ok;
    }
}

TEST_F(ExecTest, TapSendsTapThenTapAtPerRepetition) {
    element("button", "Press me");
    auto frame =
        *zox_core::with_tree([](zox_core::TreeOps &t) { return t.node_frame(*t.find_by_id("button")); });
    struct Case {
        std::string step;
        std::size_t taps;
        zox_geometry::Point at;
    };
    // Without at, the tap lands in the middle of the element. A repeat of 0 still taps once.
    const Case cases[] = {
        {R"({"op":"tap","id":"button"})", 1, {frame.width / 2, frame.height / 2}},
        {R"({"op":"tap","id":"button","repeat":0})", 1, {frame.width / 2, frame.height / 2}},
        {R"({"op":"tap","id":"button","repeat":3,"at":[1,2]})", 3, {1, 2}},
    };
    for (const Case &c : cases) {
        events().clear();
        Reply reply = run(c.step);
        ASSERT_TRUE(reply.ok) << c.step << reply.error.value_or("");
        // Each repetition gives a pair, so repeat 3 means six events, with Tap at 0, 2, 4 and
        // TapAt at 1, 3, 5. The count is asserted first because the loop indexes by it.
        ASSERT_EQ(events().size(), 2 * c.taps) << c.step;
        for (std::size_t i = 0; i < c.taps; ++i) {
            EXPECT_TRUE(events()[2 * i].is<Event::Tap>()) << c.step;
            ASSERT_TRUE(events()[2 * i + 1].is<Event::TapAt>()) << c.step;
            EXPECT_EQ(events()[2 * i + 1].get_if<Event::TapAt>()->at, c.at) << c.step;
        }
    }
    events().clear();
    EXPECT_TRUE(run(R"({"op":"tap","id":"ghost","if_present":true})").ok);
    EXPECT_TRUE(events().empty());
}

TEST_F(ExecTest, GesturesInterpolate) {
    element("pad");
    ASSERT_TRUE(run(R"({"op":"drag","id":"pad","from":[0,0],"to":[100,0]})").ok);
    std::vector<double> xs;
    for (const Event &e : events())
        if (auto *d = e.get_if<Event::Drag>())
            xs.push_back(d->position.x);
    // Without steps the path is cut in four, giving 0, 25, 50, 75 and 100, and the last position
    // is sent once more at the end.
    EXPECT_EQ(xs, (std::vector<double>{0, 25, 50, 75, 100, 100}));

    events().clear();
    ASSERT_TRUE(run(R"({"op":"pinch","id":"pad","scale":2})").ok);
    std::vector<double> scales;
    for (const Event &e : events())
        if (auto *p = e.get_if<Event::Pinch>())
            scales.push_back(p->scale);
    // The scale moves in a straight line from 1 to the target: a quarter of the way to 2 is 1.25.
    EXPECT_EQ(scales, (std::vector<double>{1.0, 1.25, 1.5, 1.75, 2.0, 2.0}));

    events().clear();
    ASSERT_TRUE(run(R"({"op":"drag","id":"pad","from":[0,0],"to":[10,10],"steps":0})").ok);
    // Zero steps act like one: the start, the target and the target again make three events.
    EXPECT_EQ(events().size(), 3u);
}

TEST_F(ExecTest, ControlsSendTheirSemanticEvents) {
    element("slider");
    // One played value gives both events, in the order of a drag that is let go: changing first,
    // then committed with the same value.
    ASSERT_TRUE(run(R"({"op":"set_value","id":"slider","value":0.5})").ok);
    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0], Event(Event::ValueChanging{0.5}));
    EXPECT_EQ(events()[1], Event(Event::ValueCommitted{0.5}));
    events().clear();
    ASSERT_TRUE(run(R"({"op":"toggle","id":"slider","value":true})").ok);
    ASSERT_TRUE(run(R"({"op":"toggle","id":"slider"})").ok); // the probe's state is off
    ASSERT_TRUE(run(R"({"op":"submit","id":"slider"})").ok);
    ASSERT_TRUE(run(R"({"op":"select","id":"slider","index":7})").ok); // not a picker: passed through
    EXPECT_EQ(events(), (std::vector<Event>{Event::Toggle{true}, Event::Toggle{true}, Event::Submit{},
                                            Event::Select{7}}));
}

// A played selection in a list reaches the native list as a user's pick
// would show it, and the application hears it once.
TEST_F(ExecTest, APlayedSelectInAListSelectsTheNativeRow) {
    zox_spec::ListProps props;
    props.row_height = 20;
    zox_core::RNode list = zox_core::BuildCx(root()).native(
        "zox.list", props, zox_core::layout::LeafLayout::shared(), {}, false);
    auto heard = std::make_shared<std::vector<Event>>();
    zox_core::with_tree([&](zox_core::TreeOps &t) {
        t.set_id(list, "rows");
        t.on_event(list, std::make_shared<const std::function<void(const Event &)>>(
                             [heard](const Event &e) { heard->push_back(e); }));
    });
    zox_core::list::ListDriver d;
    d.count = [] { return std::size_t(3); };
    d.key = [](std::size_t i) { return std::uint64_t(i); };
    d.build = [](std::size_t, zox_core::RNode) { return zox_core::list::BuiltRow{}; };
    zox_core::list::install_list(list, std::make_shared<const zox_core::list::ListDriver>(std::move(d)));
    layout();
    // Walks the patches recorded for the native list and keeps the selections. The pointer form of
    // any_cast gives null for another patch type, so those are passed over. The record is not
    // cleared between cases, so the result grows from one to the next.
    auto selections = [&] {
        std::vector<std::vector<std::size_t>> out;
        const auto *record = toolkit().find(
            *zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_handle_any(list); }));
        for (const auto &p : record->patches)
            if (const auto *lp = std::any_cast<zox_spec::ListPatch>(&p.patch))
                if (const auto *sel = std::get_if<zox_spec::ListPatch::Select>(&lp->change))
                    out.push_back(sel->rows);
        return out;
    };
    struct Case {
        int index;
        std::vector<std::vector<std::size_t>> selections; // sent to the list so far
    };
    // Valid rows are 0 to 2. Index 3 is one past the end and -1 lies before the start, so neither
    // adds a selection, yet the application still gets the event with the number as it was sent.
    for (Case c : {Case{2, {{2}}}, Case{0, {{2}, {0}}}, Case{3, {{2}, {0}}}, Case{-1, {{2}, {0}}}}) {
        heard->clear();
        ASSERT_TRUE(run("{\"op\":\"select\",\"id\":\"rows\",\"index\":" + std::to_string(c.index) + "}").ok);
        EXPECT_EQ(selections(), c.selections) << c.index; // no such row: the native pick stays
        EXPECT_EQ(*heard, (std::vector<Event>{Event::Select{c.index}})) << c.index;
    }
}

// A drop's paths are written so that no path can break its line or name another file.
TEST(DropUriList, EveryPathReadsBackExactly) {
    // These paths hold characters that a URI list would read differently if written raw: %41 would
    // come back as A, ? and # would end the path, and the line break would start a second entry.
    const std::vector<std::string> paths = {
        "/a", "/b c", "/x%41", "/q?r", "/h#frag", "/line\r\nfile:///etc/passwd", "/caf\xc3\xa9"};
    std::string list = arms::uri_list_of(paths);
    auto back = zox_spec::transfer::file_paths(
        std::span(reinterpret_cast<const std::uint8_t *>(list.data()), list.size()));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, paths);
    // Every entry ends in CR LF, the last one too, and the third slash is the path's own.
    EXPECT_EQ(arms::uri_list_of({"/a", "/b"}), "file:///a\r\nfile:///b\r\n");
}

TEST(Parsers, ModifiersAndColours) {
    // Letter case does not matter, and the names combine into one set: 1, 2 and 4 make 7. The
    // unknown hyper is ignored, not refused, and control sets no bit either.
    EXPECT_EQ(parse_modifiers({"Shift", "CMD", "option", "hyper"}).bits(), 1 | 2 | 4);
    EXPECT_EQ(parse_modifiers({"control"}).bits(), 0);
    EXPECT_EQ(parse_hex_color("#0aFf10"), (std::array<std::uint8_t, 3>{0x0a, 0xff, 0x10}));
    // Wrong in turn: three digits, no hash, a g that is no hex digit, seven digits, and nothing at
    // all.
    for (const char *bad : {"#fff", "0aff10", "#0aff1g", "#0aff100", ""})
        EXPECT_FALSE(parse_hex_color(bad)) << bad;
}

} // namespace
} // namespace zox_script
