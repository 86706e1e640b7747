// The action recorder on the recording toolkit: events become steps, merged
// where they refine each other, published as YAML with label comments.
#include "exec_support.h"

#include "zox_script/record/recorder.h"

#include "zox_script_protocol/format/script.h"

#include "zox_core/events/event_pump.h"
#include "zox_core/nav/nav.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/toolkit/view_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace zox_script::record {
namespace {

using zox_script_protocol::Step;
using zox_spec::Event;
namespace s = zox_script_protocol::steps;

// A file that is missing or cannot be opened reads as the empty string rather than failing, so a
// comparison against the expected document reports it as a difference.
std::string read_text(const std::filesystem::path &path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Expected and recorded steps go through the same formatter, so a failed comparison prints two
// readable documents. No labels are passed here, which keeps these comparisons independent of the
// comments that annotate_yaml adds.
std::string yaml_of(const std::vector<Step> &steps) {
    return zox_script_protocol::format::steps_to_yaml(steps);
}

// The recorder is driven through free functions without a handle, so its steps, log switch and
// excluded prefix would outlive a test. This fixture gives each test an empty recording that is
// already running; tests that need another state call stop() or clear() first.
class Recording : public test::ExecTest {
protected:
    void SetUp() override {
        test::ExecTest::SetUp();
        clear();
        start();
    }
    // Stopping is not enough on its own, because logging also keeps the recorder observing, so
    // both are switched off. The empty prefix lifts any exclusion a test left behind, and the base
    // fixture goes last, mirroring SetUp.
    void TearDown() override {
        stop();
        log_actions(false);
        exclude_prefix("");
        clear();
        test::ExecTest::TearDown();
    }
    // Sends events as the backend would and lets the tree pump them.
    void send(zox_core::RNode node, Event event) {
        // The tests read steps, log output and files right after this returns, so they depend on
        // the event having been handled by then.
        zox_core::enqueue_event(node.node_id(), std::move(event));
    }
    // The recording as steps written out, one line per step for easy comparison.
    std::string recorded() { return yaml_of(steps()); }
};

// The repeat count is filled in because expected steps are compared as whole steps written out; a
// field that differs from what the recorder produces would show up in the text.
Step tap(std::string id) {
    s::Tap t;
    t.id = std::move(id);
    t.repeat = 1;
    return t;
}
Step input(std::string id, std::string text) {
    s::Input i;
    i.id = std::move(id);
    i.text = std::move(text);
    return i;
}
Step select(std::string id, std::int64_t index) {
    s::Select x;
    x.id = std::move(id);
    x.index = index;
    return x;
}
Step toggle(std::string id, bool on) {
    s::Toggle x;
    x.id = std::move(id);
    x.value = on;
    return x;
}
Step navigate(std::string route) {
    s::Navigate n;
    n.route = std::move(route);
    return n;
}

// Fifteen events leave nine steps. A step is refined only by the event that directly follows it on
// the same element with the same kind of action, so the order of the sends below is what is being
// tested.
TEST_F(Recording, EventsBecomeStepsAndRefinementsMerge) {
    auto a = element("field_a", "A");
    auto b = element("field_b", "B");
    auto list = element("list", "List");
    auto other = element("other_list", "Other");
    auto check = element("check", "Check");
    auto button = element("button", "Go");
    element("unnamed"); // ids are required; this one has one but gets no events
    send(a, Event::Input{"h"});
    send(a, Event::Input{"he"});
    send(a, Event::Input{"hel"});
    // Input on another field closes the run on field_a: "h", "he" and "hel" have become one step
    // holding "hel", and the later "help" starts a new step instead of changing the earlier one.
    send(b, Event::Input{"x"});
    send(a, Event::Input{"help"});
    send(list, Event::Select{1});
    send(list, Event::Select{3});
    // Same kind of action but a different id, so the selection of 3 on the first list stays and
    // this becomes a step of its own.
    send(other, Event::Select{0});
    send(check, Event::Toggle{true});
    send(check, Event::Toggle{false}); // a toggle stays a toggle: a select would replay as a selection
    send(button, Event::Tap{});
    send(button, Event::TapAt{{1, 2}});    // one click reported twice
    send(check, Event::TapAt{{1, 2}});     // a positioned tap elsewhere is its own tap
    send(list, Event::ValueChanging{0.5}); // not an action
    // The expected step is built by hand with the committed value 0.25; the 0.5 reported while the
    // value was changing must not appear anywhere in the recording.
    s::SetValue v;
    v.id = "list";
    v.value = 0.25;
    send(list, Event::ValueCommitted{0.25});
    EXPECT_EQ(recorded(), yaml_of({input("field_a", "hel"), input("field_b", "x"), input("field_a", "help"),
                                   select("list", 3), select("other_list", 0), toggle("check", false),
                                   tap("button"), tap("check"), v}));
}

TEST_F(Recording, TheTapThatNavigatesIsRecordedAsTheNavigation) {
    auto button = element("button", "Open settings");
    send(button, Event::Tap{});
    // The route is reported by hand with no pump pass since the tap, which is what lets the
    // recorder treat the tap as its cause and put the navigation in the tap's place.
    on_nav("/settings", "Settings");
    EXPECT_EQ(recorded(), yaml_of({navigate("/settings")}));
    on_nav("/settings/sound", "Sound"); // a chain of routes leaves the last
    EXPECT_EQ(recorded(), yaml_of({navigate("/settings/sound")}));

    clear();
    send(button, Event::Tap{});
    // This pass and the two application events push the pump onwards between the tap and the
    // route. The dismissals leave no step themselves, so the expected result is just the tap
    // followed by the navigation.
    zox_core::pump_events(); // two passes later the route is its own step
    zox_core::enqueue_event(zox_spec::NodeId::application(), Event::PopoverDismissed{});
    zox_core::enqueue_event(zox_spec::NodeId::application(), Event::PopoverDismissed{});
    on_nav("/later", std::nullopt);
    EXPECT_EQ(recorded(), yaml_of({tap("button"), navigate("/later")}));
}

// Secure text and values that are not numbers never reach the recording; the
// log says what was left out.
TEST_F(Recording, SecretsAndNonFiniteValuesAreNotRecorded) {
    auto password = element("password", "Password");
    auto pin = element("pin", "PIN");
    auto slider = element("slider", "Volume");
    zox_core::with_tree([&](zox_core::TreeOps &t) {
        // The two fields are refused for different reasons: the password has the first trait set,
        // while the pin leaves it false and depends on the third value alone. Dropping either case
        // would leave one of the rules untested.
        t.set_node_input_traits(password, zox_spec::TextInputTraits{true, false, 0});
        t.set_node_input_traits(pin, zox_spec::TextInputTraits{false, false, 10}); // one-time code
    });
    // Logging is on because the refusals are visible only in the log; the steps stay empty whether
    // an event was refused or simply lost.
    log_actions(true);
    ::testing::internal::CaptureStdout();
    send(password, Event::Input{"hunter2"});
    send(pin, Event::Input{"123456"});
    // NaN and infinity are sent separately since a check for one does not catch the other. Neither
    // has a JSON number form, so a step holding one could not be written and loaded again
    // faithfully.
    send(slider, Event::ValueCommitted{std::nan("")});
    send(slider, Event::ValueCommitted{INFINITY});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(steps().empty()) << recorded();
    // The typed text has to stay out of the log as well as out of the steps, so both secrets are
    // searched for in everything that was printed.
    EXPECT_EQ(out.find("hunter2"), std::string::npos) << out;
    EXPECT_EQ(out.find("123456"), std::string::npos) << out;
    EXPECT_NE(out.find("zox record \u25B8 input password (secure text not recorded)\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("input pin (secure text not recorded)"), std::string::npos) << out;
    EXPECT_NE(out.find("set_value slider (a value that is not a finite number is not recorded)"),
              std::string::npos)
        << out;
    // Whatever was recorded still loads.
    EXPECT_TRUE(zox_script_protocol::format::steps_from_yaml(script()));
}

TEST_F(Recording, ExcludedElementsLeaveNoStepButCountAsAChange) {
    auto dev = element("dev::panel", "Debug");
    auto kept = element("kept", "Kept");
    exclude_prefix("dev::");
    // The version is read before the tap so that the later comparison isolates this one event: it
    // must rise although no step was added and nothing was logged.
    const std::uint64_t before = version().get();
    log_actions(true);
    ::testing::internal::CaptureStdout();
    send(dev, Event::Tap{});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(steps().empty());
    EXPECT_EQ(out, "");
    EXPECT_GT(version().get(), before);
    // Every id begins with an empty string, so the empty prefix has to mean that nothing is
    // excluded. The next tap on the dev element proves it.
    exclude_prefix("");
    send(dev, Event::Tap{});
    send(kept, Event::Tap{});
    // Only the two taps sent after the exclusion was lifted count; the one swallowed earlier is
    // not brought back.
    EXPECT_EQ(steps().size(), 2u);
}

// Logging alone prints every action and records nothing; while recording, a
// tap replaced by the route it opened still leaves both lines in the log.
TEST_F(Recording, TheActionLogFollowsLoggingAndRecording) {
    auto button = element("button", "Open");
    // The fixture has already started a recording, so it is stopped and emptied to reach the state
    // where logging is the only reason to observe.
    stop();
    clear();
    log_actions(true);
    EXPECT_TRUE(is_observing());
    const std::uint64_t before = version().get();
    ::testing::internal::CaptureStdout();
    send(button, Event::Tap{});
    on_nav("", std::nullopt);
    std::string out = ::testing::internal::GetCapturedStdout();
    // An empty route is printed as "/", and without a label nothing follows it. The tap line takes
    // its label from the element's text.
    EXPECT_EQ(out, "zoxscript \u25B8 tap button  \"Open\"\nzoxscript \u25B8 navigate \u2192 /\n");
    EXPECT_TRUE(steps().empty());
    // Each logged action raises the version by one even though nothing is recorded: one for the
    // tap and one for the navigation.
    EXPECT_EQ(version().get(), before + 2);

    start();
    ::testing::internal::CaptureStdout();
    send(button, Event::Tap{});
    on_nav("/open", "Opened");
    out = ::testing::internal::GetCapturedStdout();
    // The log is written as actions happen, so the tap's line is already out when the route
    // replaces its step. The prefix has changed too, because recording is now on.
    EXPECT_EQ(
        out, "zox record \u25B8 tap button  \"Open\"\nzox record \u25B8 navigate \u2192 /open  \"Opened\"\n");
    EXPECT_EQ(recorded(), yaml_of({navigate("/open")}));

    // Logging off while recording keeps the observers; stopping then removes them.
    log_actions(false);
    EXPECT_TRUE(is_observing());
    stop();
    EXPECT_FALSE(is_observing());
    ::testing::internal::CaptureStdout();
    send(button, Event::Tap{});
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

// action_line works from its arguments alone, so these cases need neither a tree nor a running
// recorder.
TEST(ActionLines, PrefixesQuotingNumbersAndLabels) {
    s::SetValue one;
    one.id = "gain";
    one.value = 1.0;
    s::Activate row;
    row.id = "rows";
    row.index = 4;
    struct Case {
        Step step;
        std::optional<std::string> label;
        bool recording;
        std::string line;
    };
    // Labels and typed text are treated differently. In a label a run of whitespace becomes one
    // space, so "Save\n  file" prints as "Save file", and inner quotes stay bare; typed text is
    // escaped, so its line break prints as \n and the entry stays on one line. A step with no log
    // form, here Submit, yields an empty string.
    const Case cases[] = {
        {tap("ok"), std::nullopt, false, "zoxscript \u25B8 tap ok\n"},
        {tap("ok"), std::string("Save\n  file"), true, "zox record \u25B8 tap ok  \"Save file\"\n"},
        {tap("ok"), std::string("say \"hi\""), true, "zox record \u25B8 tap ok  \"say \"hi\"\"\n"},
        {input("name", "a\"b\n"), std::nullopt, true, "zox record \u25B8 input name = \"a\\\"b\\n\"\n"},
        {one, std::nullopt, true, "zox record \u25B8 set_value gain = 1\n"},
        {row, std::nullopt, true, "zox record \u25B8 activate rows = 4\n"},
        {select("list", -1), std::nullopt, true, "zox record \u25B8 select list = -1\n"},
        {navigate(""), std::nullopt, true, "zox record \u25B8 navigate \u2192 /\n"},
        {Step(s::Submit{"form"}), std::nullopt, true, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(action_line(c.step, c.label, c.recording), c.line) << c.line;
}

TEST(AnnotatedYaml, LabelsBecomeCommentsOnTheKeyLine) {
    s::SetValue v;
    v.id = "volume";
    v.value = 3;
    const std::vector<Step> steps = {tap("save"), v, navigate("/home"), input("name", "x")};
    // Labels are matched to steps by position, so both lists need the same order; nullopt marks a
    // step without a label.
    const std::vector<std::optional<std::string>> labels = {
        std::string("Save\n  \"file\""), std::string("Volume"), std::string("Home"), std::nullopt};
    const std::string text = annotate_yaml(steps, labels);
    // The line break and the spaces after it collapse into one space, and the quotes inside the
    // label are dropped, so the comment remains a single quoted phrase on the line of the id. The
    // log line, by contrast, keeps inner quotes.
    EXPECT_NE(text.find("id: save # \"Save file\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("route: /home # \"Home\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("Volume"), std::string::npos) << text; // set_value has no key to carry it
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // The comments do not change what the file says.
    auto back = zox_script_protocol::format::steps_from_yaml(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(yaml_of(*back), yaml_of(steps));
}

TEST_F(Recording, TheFileFollowsEveryChangeAndIsReplacedWhole) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zox-record-test";
    // Remnants of an interrupted run would upset the entry counts below, so the folder is emptied
    // before it is created.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "session.yaml";
    auto button = element("button", "Go");
    send(button, Event::Tap{});
    start_to_file(file); // already recording: keeps the step, writes it at once
    auto read = [&] {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    EXPECT_NE(read().find("id: button # \"Go\""), std::string::npos) << read();
    send(button, Event::Tap{});
    auto back = zox_script_protocol::format::steps_from_yaml(read());
    ASSERT_TRUE(back);
    // Two separate taps on one button stay two steps; unlike inputs, repeated taps are not
    // refinements of each other.
    EXPECT_EQ(back->size(), 2u);
    std::size_t entries = 0;
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u); // no temporary file left beside it

    // Stopping keeps the recording; starting again begins an empty one and writes it.
    stop();
    EXPECT_EQ(steps().size(), 2u);
    EXPECT_FALSE(is_recording());
    const std::filesystem::path saved = folder / "saved.yaml";
    ASSERT_TRUE(save(saved));
    EXPECT_TRUE(is_playable([&] {
        std::ifstream in(saved);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }()));
    // Called after stop(), this begins a new recording and overwrites the session file, whereas
    // the earlier call joined a running one and kept its step. The file written for an empty
    // recording exists but does not count as playable.
    start_to_file(file);
    EXPECT_TRUE(steps().empty());
    EXPECT_FALSE(is_playable(read()));
    // Saving does not create missing parent folders; it reports failure instead.
    EXPECT_FALSE(save(folder / "missing" / "x.yaml"));
    // A save that cannot replace its target says why and leaves no temporary file.
    std::filesystem::create_directory(folder / "taken");
    auto refused = save(folder / "taken");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), std::error_code(EISDIR, std::generic_category()));
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        left.push_back(e.path().filename().string());
    // A directory iterator gives no guaranteed order, so the names are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"saved.yaml", "session.yaml", "taken"}));
    std::filesystem::remove_all(folder);
}

// After every action the file and the sink hold the whole annotated document
// of the steps so far, byte for byte, while only the steps the action changed
// are formatted again: merged inputs, a tap replaced by its route, entries that
// shrink, a clear, a restart, and a file changed or removed behind the recorder.
TEST_F(Recording, TheFileIsTheWholeRecordingAfterEveryActionAndOnlyChangesAreFormatted) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zox-record-tail-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "session.yaml";
    auto a = element("field_a", "Name");
    auto b = element("field_b", "Say \"hi\"\n  there");
    auto button = element("button", "Open");
    auto check = element("check", "Remember");
    auto sink = zox_reactive::Signal<std::string>::global("");
    // Keyed by element id or by route, these repeat the labels given to element() and on_nav(). A
    // step whose key is absent makes at() throw, so a new element or route in the cases needs an
    // entry here.
    const std::map<std::string, std::optional<std::string>> labels = {
        {"field_a", "Name"},   {"field_b", "Say \"hi\"\n  there"}, {"button", "Open"},
        {"check", "Remember"}, {"/settings", "Settings"},          {"/s", std::nullopt}};
    // Formats all the steps from scratch in one go, as the reference for what the recorder built
    // up piece by piece.
    auto whole = [&] {
        std::vector<std::optional<std::string>> wanted;
        for (const Step &step : steps()) {
            // A navigation has no id, so its route serves as the key; other steps are looked up
            // through their JSON form, which avoids a branch for each kind.
            const std::string key = step.get_if<s::Navigate>() ? step.get_if<s::Navigate>()->route
                                                               : step.to_json().value("id", "");
            wanted.push_back(labels.at(key));
        }
        return annotate_yaml(steps(), wanted);
    };
    // Stopping first matters because only a fresh start drops the old steps. The second start call
    // then joins the recording begun by the first, so the sink and the file follow the same
    // session.
    auto restart = [&] {
        stop();
        start_into(sink);
        start_to_file(file);
    };
    // Long enough that replacing it with "x" makes the document much shorter; any old bytes left
    // at the end of the file would break the comparison.
    const std::string long_text(300, 'w');
    struct Case {
        std::string what;
        std::function<void()> act;
        std::uint64_t formats; // entries formatted again
        std::size_t steps;
    };
    // The cases form one continuous session and cannot be reordered, since each builds on the
    // steps left by the one before. For example, the route case stays at 4 steps because it takes
    // the place of the tap that made the fourth.
    const Case cases[] = {
        {"start", [&] { restart(); }, 0, 0},
        {"first input", [&] { send(a, Event::Input{"h"}); }, 1, 1},
        {"merged input", [&] { send(a, Event::Input{"he"}); }, 1, 1},
        {"input elsewhere", [&] { send(b, Event::Input{long_text}); }, 1, 2},
        {"merged input that shrinks", [&] { send(b, Event::Input{"x"}); }, 1, 2},
        {"toggle", [&] { send(check, Event::Toggle{true}); }, 1, 3},
        {"merged toggle", [&] { send(check, Event::Toggle{false}); }, 1, 3},
        {"tap", [&] { send(button, Event::Tap{}); }, 1, 4},
        {"the tap becomes its route", [&] { on_nav("/settings", "Settings"); }, 1, 4},
        {"a shorter route merges", [&] { on_nav("/s", std::nullopt); }, 1, 4},
        {"input after the route", [&] { send(a, Event::Input{"again"}); }, 1, 5},
        {"the file replaced behind the recorder",
         [&] {
             std::ofstream(folder / "other.yaml") << "flow: []\n# someone else's\n";
             // Renaming puts a different file under the same path, so anything the recorder still
             // knows about the old one no longer applies. The next action must restore the whole
             // document while formatting just its own entry.
             std::filesystem::rename(folder / "other.yaml", file);
             send(b, Event::Input{"y"});
         },
         1, 6},
        {"the file cut short behind the recorder",
         [&] {
             std::filesystem::resize_file(file, 10);
             send(a, Event::Input{"third"});
         },
         1, 7},
        {"the file removed behind the recorder",
         [&] {
             std::filesystem::remove(file);
             // This refines the "third" typed just before, so the count stays at 7; the file is
             // gone, yet it has to return with all seven entries after a single one is formatted.
             send(a, Event::Input{"third time"});
         },
         1, 7},
        {"clear", [&] { clear(); }, 0, 0},
        {"input after the clear", [&] { send(b, Event::Input{"z"}); }, 1, 1},
        {"restart", [&] { restart(); }, 0, 0},
        {"input after the restart", [&] { send(a, Event::Input{"new"}); }, 1, 1},
    };
    for (const Case &c : cases) {
        // The counter is a running total, so only its growth across one action says how many
        // entries that action formatted.
        const std::uint64_t before = formatted_entries();
        c.act();
        EXPECT_EQ(formatted_entries() - before, c.formats) << c.what;
        EXPECT_EQ(steps().size(), c.steps) << c.what;
        EXPECT_EQ(read_text(file), whole()) << c.what;
        EXPECT_EQ(sink.get(), whole()) << c.what;
    }
    // A file that cannot be written is written whole once it can be.
    stop();
    // The parent folder does not exist yet, so neither the start nor the first input can reach the
    // disk. Once the folder is there, the next action must write both inputs, not just its own.
    start_to_file(folder / "later" / "session.yaml");
    send(a, Event::Input{"lost"});
    std::filesystem::create_directory(folder / "later");
    send(b, Event::Input{"found"});
    EXPECT_EQ(read_text(folder / "later" / "session.yaml"), whole());
    std::filesystem::remove_all(folder);
}

// The file as PyYAML reads it, written out as JSON; empty when the reader failed.
std::string pyyaml_as_json(const std::filesystem::path &file) {
    // PyYAML resolves unquoted text by YAML 1.1 rules: yes becomes true and 12:30 becomes 750. An
    // unquoted date becomes a date object that json.dumps rejects, so the command fails and the
    // result is empty.
    const std::string command =
        "python3 -c 'import json, sys, yaml; print(json.dumps(yaml.safe_load(open(sys.argv[1]))))' " +
        file.string();
    FILE *pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return "";
    std::string out;
    char buf[4096];
    // A line longer than the buffer arrives in several pieces, which are joined again here.
    while (std::fgets(buf, sizeof buf, pipe))
        out += buf;
    // Output from a reader that exited with an error is discarded, so callers need only check for
    // an empty string.
    return ::pclose(pipe) == 0 ? out : "";
}

// The published file as another YAML reader sees it: texts that YAML would
// read as something else, and labels that look like comments or quotes,
// come back exactly as typed.
TEST_F(Recording, TheFileReadsBackTheSameInAnotherYamlReader) {
    if (std::system("python3 -c 'import yaml' 2>/dev/null") != 0)
        GTEST_SKIP() << "no PyYAML";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "zox-record-pyyaml.yaml";
    auto field = element("field", "Note # not a comment \"quoted\"");
    auto slider = element("slider", "Level: high");
    const std::vector<std::string> typed = {"yes",
                                            "null",
                                            "a: b # c",
                                            "  leading and trailing  ",
                                            "\"quoted\"",
                                            "two\nlines",
                                            "caf\u00e9 \u2068x\u2069",
                                            "- dash",
                                            "~",
                                            "0x1F",
                                            "'",
                                            "No",
                                            "ON",
                                            "=",
                                            "1_000",
                                            "0b101",
                                            "2024-01-31",
                                            "12:30",
                                            "3 apples"};
    start_to_file(file);
    for (const std::string &text : typed) {
        send(field, Event::Input{text});
        // Without a different action in between, the 19 texts would merge into the last one. The
        // inputs in turn keep the equal slider values apart, giving 38 steps.
        send(slider, Event::ValueCommitted{0.1}); // keeps each input its own step
    }
    stop();
    const std::string out = pyyaml_as_json(file);
    ASSERT_FALSE(out.empty());
    nlohmann::json read = nlohmann::json::parse(out);
    nlohmann::json want = nlohmann::json::array();
    for (const std::string &text : typed) {
        // The expected document is built independently of the project's own formatter and parser,
        // so an error shared by those two cannot hide here.
        want.push_back({{"input", {{"id", "field"}, {"text", text}}}});
        want.push_back({{"set_value", {{"id", "slider"}, {"value", 0.1}}}});
    }
    EXPECT_EQ(read["flow"], want) << out;
    auto back = zox_script_protocol::format::steps_from_yaml(read_text(file));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(yaml_of(*back), yaml_of(steps()));
    std::filesystem::remove(file);
}

// Numbers in exponent form stay numbers there too, so a replay through it sends numbers.
TEST_F(Recording, RecordedExponentNumbersReadBackAsNumbersInAnotherYamlReader) {
    if (std::system("python3 -c 'import yaml' 2>/dev/null") != 0)
        GTEST_SKIP() << "no PyYAML";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "zox-record-numbers.yaml";
    const zox_core::RNode sliders[] = {element("slider", "Level"), element("dial", "Gain")};
    // The values range from the smallest positive double, 5e-324, to near the largest. PyYAML
    // takes a number in exponent form as a float only with a decimal point and a signed exponent,
    // so a bare 1e21 would come back as a string.
    const double values[] = {1e-7, 1e21, 5e-324, 1e308, -2.5e-9, 1.5e300, 0.1, 1e16};
    start_to_file(file);
    for (std::size_t i = 0; i < std::size(values); ++i)
        send(sliders[i % 2], Event::ValueCommitted{values[i]}); // alternating, so none merge
    stop();
    const std::string out = pyyaml_as_json(file);
    ASSERT_FALSE(out.empty()) << read_text(file);
    nlohmann::json flow = nlohmann::json::parse(out)["flow"];
    ASSERT_EQ(flow.size(), std::size(values)) << read_text(file);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        const nlohmann::json &value = flow[i]["set_value"]["value"];
        EXPECT_TRUE(value.is_number_float()) << values[i] << " reads back as " << value << "\n"
                                             << read_text(file);
        // Reading a double out of a string value would throw and end the test, so a wrong type is
        // reported above and the remaining values are still checked.
        if (value.is_number_float()) {
            // Exact equality is intended: the digits written must identify the same double, not
            // merely a close one.
            EXPECT_EQ(value.get<double>(), values[i]);
        }
    }
    auto back = zox_script_protocol::format::steps_from_yaml(read_text(file));
    ASSERT_TRUE(back) << back.error();
    // Steps are compared directly here rather than as YAML, so a number altered by formatting
    // cannot be masked by formatting both sides again.
    EXPECT_EQ(*back, steps());
    std::filesystem::remove(file);
}

TEST_F(Recording, TheSinkAndTheFlagFollowTheRecording) {
    auto sink = zox_reactive::Signal<std::string>::global("");
    // The fixture is already recording, so this attaches the sink to the running session.
    start_into(sink);
    EXPECT_TRUE(recording_signal().get());
    auto button = element("button", "Go");
    send(button, Event::Tap{});
    EXPECT_NE(sink.get().find("id: button"), std::string::npos);
    stop();
    EXPECT_FALSE(recording_signal().get());
    EXPECT_FALSE(is_observing());
    send(button, Event::Tap{});
    // The tap sent after stopping adds nothing, while the step recorded earlier is still there to
    // be read.
    EXPECT_EQ(steps().size(), 1u);
}

} // namespace
} // namespace zox_script::record

namespace zox_script::record {
namespace {

// What the user did, recorded, written out and read back, replays the same
// events on the same elements.
TEST_F(Recording, ARecordedSessionPlaysBackTheSameEvents) {
    auto button = element("button", "Go");
    auto field = element("field", "Name");
    auto check = element("check", "Remember");
    auto slider = element("slider", "Volume");
    auto list = element("list", "Items");
    const std::vector<std::pair<zox_core::RNode, Event>> session = {
        {button, Event::Tap{}},       {field, Event::Input{"Ada"}},
        {check, Event::Toggle{true}}, {slider, Event::ValueCommitted{0.75}},
        {list, Event::Select{2}},     {list, Event::Activate{4}},
    };
    for (const auto &[node, event] : session)
        send(node, event);
    // Recording ends before playback, so the replayed events cannot be added to the steps that are
    // being replayed.
    stop();
    auto played = zox_script_protocol::format::steps_from_yaml(annotate_yaml(steps(), {}));
    ASSERT_TRUE(played) << played.error();
    // The events of the original session are dropped, leaving only what the replay produces to be
    // compared.
    events().clear();
    for (const Step &step : *played) {
        Reply reply = exec(step, 1);
        EXPECT_TRUE(reply.ok) << step.to_json().dump() << ": " << reply.error.value_or("");
    }
    // The semantic events come back in order; a tap replays as the tap and its position.
    std::vector<Event> wanted;
    // Replaying a set_value reports the value as changing and then as committed, so the single
    // slider commit is expected as two events and the six session events become seven.
    for (const auto &[node, event] : session) {
        if (event.is<Event::ValueCommitted>())
            wanted.push_back(Event::ValueChanging{0.75});
        wanted.push_back(event);
    }
    // Typing also reports the editing around it; only the kinds recorded are compared.
    auto recorded_kind = [](const Event &e) {
        // A positioned tap is not in this list, so the extra event that a replayed tap produces
        // drops out. Changing values are kept, as they are part of what is expected.
        return e.is<Event::Tap>() || e.is<Event::Input>() || e.is<Event::Toggle>() ||
               e.is<Event::ValueChanging>() || e.is<Event::ValueCommitted>() || e.is<Event::Select>() ||
               e.is<Event::Activate>();
    };
    std::vector<Event> got;
    for (const Event &e : events())
        if (recorded_kind(e))
            got.push_back(e);
    EXPECT_EQ(got, wanted);
}

} // namespace
} // namespace zox_script::record
