// Script files: reading, the failure policy and options, short forms, the
// block writer and round trips.
#include <gtest/gtest.h>

#include "zox_script_protocol/format/script.h"
#include "zox_script_protocol/format/yaml_reader.h"
#include "zox_script_protocol/format/yaml_writer.h"

namespace zox_script_protocol::format {
namespace {

// A script text and its whole error. Both are strings, so long or joined texts can be used as
// cases.
struct FailCase {
    std::string text;
    std::string message;
};

// Besides the wording, the table fixes which fault is reported when more than one check could
// speak.
TEST(ScriptFile, RefusesWithTheDocumentedMessages) {
    // Steps are counted from 1 and the first bad one is reported, so the two-key entry hides the
    // `bogus` step after it. Non-finite numbers are refused for the script as a whole, even in a
    // mapping key or a member outside the flow, without naming a step. The rule that expect_exit
    // comes last is applied after the steps are converted: followed by a good undo it gives that
    // message, followed by a bad tap it gives the fault of step 2. A pause of 18446744073709551616
    // seconds is 2^64, too long to represent.
    std::vector<FailCase> cases = {
        {"", "script must be a mapping"},
        {"42", "script must be a mapping"},
        {"- undo:", "script must be a mapping"},
        {"flow: []\non_failure: null", "on_failure must be stop or continue"},
        {"flow: []\non_failure: halt", "on_failure must be stop or continue"},
        {"flow: []\non_failure: {stop: 1}", "on_failure must be stop or continue"},
        {"on_failure: stop", "script has no `flow:` sequence"},
        {"flow: {tap: {id: a}}", "script has no `flow:` sequence"},
        {"flow:\n- pause: .inf", "script contains a non-finite number"},
        {"flow: []\nnotes: {.nan: 1}", "script contains a non-finite number"},
        {"flow:\n- tap: {id: a, weight: -.Inf}", "script contains a non-finite number"},
        {"flow: []\nbig: 1e999", "script contains a non-finite number"},
        {"flow:\n- {tap: {id: a}, undo: null}\n- bogus:", "flow step 1: entries must be single-key mappings"},
        {"flow:\n- undo:\n- 5", "flow step 2: entries must be single-key mappings"},
        {"flow:\n- pause: '2'", "flow step 1: step pause: unsupported params \"2\""},
        {"flow:\n- resize: big", "flow step 1: step resize: unsupported params \"big\""},
        {"flow:\n- tap: [a]", "flow step 1: step tap: unsupported params [\"a\"]"},
        {"flow:\n- tap: {op: key}", "flow step 1: step tap: params cannot override `op`"},
        {"flow:\n- op: tap", "flow step 1: step op: unsupported params \"tap\""},
        {"flow:\n- tap: {}", "flow step 1: missing field `id`"},
        {"flow:\n- tap: {id: a, repeat: 2.0}",
         "flow step 1: invalid type: floating point `2.0`, expected u32"},
        {"flow:\n- tap: {id: 5}", "flow step 1: invalid type: integer `5`, expected a string"},
        {"flow:\n- tap: {id: '5', at: [1, '2']}", "flow step 1: invalid type: string \"2\", expected f64"},
        {"flow:\n- pause: -1", "flow step 1: pause: duration must be finite, non-negative and representable"},
        {"flow:\n- pause: 18446744073709551616",
         "flow step 1: pause: duration must be finite, non-negative and representable"},
        {"flow:\n- expect_exit: {within: -1}",
         "flow step 1: expect_exit: duration must be finite, non-negative and representable"},
        {"flow:\n- expect_exit:\n- undo:", "expect_exit must be the last step"},
        {"flow:\n- expect_exit:\n- tap: {}", "flow step 2: missing field `id`"},
        {"flow:\n- tap: {id: a, skip_on: appkit}", "flow step 1: skip_on must be a sequence of strings"},
        {"flow:\n- tap: {id: a, only_on: [1]}", "flow step 1: only_on must be a sequence of strings"},
        {"flow:\n- tap: {id: a, animation: 'yes'}", "flow step 1: animation must be a boolean"},
        {"flow:\n- memory_watch: {interval_ms: 1.5}",
         "flow step 1: invalid type: floating point `1.5`, expected usize"},
    };
    for (auto &c : cases) {
        auto script = Script::from_yaml(c.text);
        ASSERT_FALSE(script.has_value()) << c.text;
        EXPECT_EQ(script.error().text(), c.message) << c.text;
    }
}

TEST(ScriptFile, ReaderAndConverterFaults) {
    struct Case {
        std::string text;
        // The start of the expected message. An empty prefix matches whatever text comes, so that
        // case checks the refusal and leaves the wording open.
        std::string prefix;
    };
    std::vector<Case> cases = {
        {"flow: [", "end of sequence flow not found"},
        {"flow:\n  - a\n - b", ""},
        {"flow: []\nflow: []", "duplicate mapping key \"flow\" at line 2 column 1"},
        {"flow: []\n? [a]\n: b", "mapping keys must be scalars"},
        {"flow: []\nx: !custom 1", "unsupported YAML tag !custom"},
        {"flow: []\n---\nflow: []", "a script holds one YAML document, not several"},
        {"flow: []\nx: " + std::string(500, '[') + std::string(500, ']'),
         "recursion limit exceeded at line 2 column"},
    };
    for (auto &c : cases) {
        auto script = Script::from_yaml(c.text);
        ASSERT_FALSE(script.has_value()) << c.text;
        // A search from position 0 backwards matches at the start alone, so wording that follows
        // the prefix may change freely.
        EXPECT_EQ(script.error().text().rfind(c.prefix, 0), 0u)
            << c.text << " gave " << script.error().text();
    }
    // Aliases expand, within a budget.
    auto aliased = Script::from_yaml("base: &b {id: a}\nflow:\n- tap: *b\n- assert_visible: *b");
    ASSERT_TRUE(aliased) << aliased.error().text();
    // One anchored mapping serves two steps, so the expansion must leave the anchor's value intact
    // for the second use.
    EXPECT_EQ(aliased->flow.size(), 2u);
    // The first list holds ten scalars, and each of the nine that follow names the one before it
    // ten times. Fully expanded, the last list would hold 10^10 scalars from a text of well under
    // a kilobyte or so, which is why the budget has to count expanded nodes and not input bytes.
    std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    for (char c = 'b'; c <= 'j'; ++c) {
        // The letter before the current one, so `b` refers to `a` and `j` to `i`.
        std::string prev(1, static_cast<char>(c - 1));
        bomb += std::string(1, c) + ": &" + c + " [*" + prev + ", *" + prev + ", *" + prev + ", *" + prev +
                ", *" + prev + ", *" + prev + ", *" + prev + ", *" + prev + ", *" + prev + ", *" + prev +
                "]\n";
    }
    // An empty flow makes the script otherwise valid, so the refusal must come from the expansion.
    bomb += "flow: []\n";
    auto exploded = Script::from_yaml(bomb);
    ASSERT_FALSE(exploded);
    EXPECT_EQ(exploded.error().text().rfind("aliases expand to more than", 0), 0u) << exploded.error().text();
}

// Plain scalars get their kind from their spelling, and the kind later decides whether a step
// field accepts them: `2.0` is a fraction and is refused for a u32 field.
TEST(ScriptFile, ScalarsAreTypedByTheCoreSchema) {
    struct Case {
        const char *text;
        JsonValue::Kind kind;
    };
    // A text that fits none of the core forms stays a string, as `yes`, `1_000`, `0b101` and
    // `12:30` do. A plus sign still gives an unsigned number. Twenty nines exceed 64 bits, so that
    // integer becomes a fraction instead of an error.
    std::vector<Case> cases = {
        {"~", JsonValue::Kind::Null},
        {"Null", JsonValue::Kind::Null},
        {"true", JsonValue::Kind::Bool},
        {"FALSE", JsonValue::Kind::Bool},
        {"yes", JsonValue::Kind::String},
        {"42", JsonValue::Kind::Unsigned},
        {"+7", JsonValue::Kind::Unsigned},
        {"-3", JsonValue::Kind::Negative},
        {"0x1F", JsonValue::Kind::Unsigned},
        {"0o17", JsonValue::Kind::Unsigned},
        {"2.0", JsonValue::Kind::Fraction},
        {"1e3", JsonValue::Kind::Fraction},
        {".5", JsonValue::Kind::Fraction},
        {"1.", JsonValue::Kind::Fraction},
        {".inf", JsonValue::Kind::Fraction},
        {"1_000", JsonValue::Kind::String},
        {"0b101", JsonValue::Kind::String},
        {"12:30", JsonValue::Kind::String},
        {"99999999999999999999", JsonValue::Kind::Fraction},
    };
    for (auto &c : cases)
        EXPECT_EQ(type_plain_scalar(c.text).kind, c.kind) << c.text;
    // Quoting makes a scalar a string whatever it spells, and a tag overrides the spelling: `!!str
    // 7` is the text 7, and `!!float 3` is a fraction although it has no dot.
    auto doc = read_yaml("a: '42'\nb: \"true\"\nc: 42\nd: !!str 7\ne: !!float 3");
    ASSERT_TRUE(doc) << doc.error();
    EXPECT_EQ(doc->find("a")->kind, JsonValue::Kind::String);
    EXPECT_EQ(doc->find("b")->kind, JsonValue::Kind::String);
    EXPECT_EQ(doc->find("c")->kind, JsonValue::Kind::Unsigned);
    EXPECT_EQ(doc->find("d")->text, "7");
    EXPECT_EQ(doc->find("e")->kind, JsonValue::Kind::Fraction);
    // The line-break and space escapes come out as UTF-8.
    auto escapes = read_yaml(R"(a: "x\Ny\_z\Lw")");
    ASSERT_TRUE(escapes) << escapes.error();
    // The raw string leaves the escapes for the YAML reader to decode: \N is U+0085, \_ is U+00A0
    // and \L is U+2028.
    EXPECT_EQ(escapes->find("a")->text, "x\xC2\x85y\xC2\xA0z\xE2\x80\xA8w");
}

TEST(ScriptFile, ShortFormsPolicyAndOptions) {
    // Two byte order marks in a row and a comment must not disturb the reading. A bare value fills
    // the step's main field: the seconds of a pause, the name of a screenshot, and `auto` the
    // restore flag of a resize. The policy may be a word or a mapping with a null value.
    auto script = Script::from_yaml("\xEF\xBB\xBF\xEF\xBB\xBF"
                                    "# a comment\n"
                                    "title: smoke\n"
                                    "on_failure: {stop: null}\n"
                                    "flow:\n"
                                    "- undo:\n"
                                    "- redo: {}\n"
                                    "- pause: 2\n"
                                    "- resize: auto\n"
                                    "- screenshot: home\n"
                                    "- tap: {id: a, note: hello, skip_on: [appkit], animation: false}\n"
                                    "- select: {id: tabs, index: 1, if_present: false}\n"
                                    "- nav_back: {native: false}\n"
                                    "- pause: -0.0\n"
                                    "- expect_exit: {within: 3}\n");
    ASSERT_TRUE(script) << script.error().text();
    EXPECT_EQ(script->on_failure, FailurePolicy::Stop);
    // Top-level members other than the flow and the policy are kept here, so writing the script
    // does not lose them.
    EXPECT_EQ(script->extra, (Options{{"title", "smoke"}}));
    ASSERT_EQ(script->flow.size(), 10u);
    EXPECT_EQ(script->flow[0].step, Step(steps::Undo{}));
    EXPECT_EQ(script->flow[1].step, Step(steps::Redo{}));
    EXPECT_EQ(script->flow[2].step, Step(steps::Pause{2.0}));
    EXPECT_EQ(script->flow[3].step, Step(steps::Resize{std::nullopt, std::nullopt, true}));
    EXPECT_EQ(script->flow[4].step, Step(steps::Screenshot{"home", std::nullopt, std::nullopt, true}));
    // Parameters that are not fields of the step become its options. The id is taken by the tap
    // itself and does not appear here.
    EXPECT_EQ(
        script->flow[5].options,
        (Options{{"animation", false}, {"note", "hello"}, {"skip_on", nlohmann::json::array({"appkit"})}}));
    // The same name can be a field of one step and an option of another: select has no if_present
    // field, so it is kept as an option, while tap writes it as its own.
    EXPECT_EQ(script->flow[6].options, (Options{{"if_present", false}}));
    // Here `native` is a field of the step, so nothing is left over for the options.
    EXPECT_TRUE(script->flow[7].options.empty());

    // The writer gives the long form with sorted keys, at the top level and within each step, with
    // options mixed among the fields. A step with nothing to write becomes null, as does nav_back
    // when its native flag is false. The tap shows defaults that were not in the input,
    // `if_present: false` and an empty modifier list. Negative zero keeps its sign, and the
    // comment line is not kept.
    EXPECT_EQ(script->to_yaml(), "flow:\n"
                                 "- undo: null\n"
                                 "- redo: null\n"
                                 "- pause:\n"
                                 "    secs: 2.0\n"
                                 "- resize:\n"
                                 "    restore: true\n"
                                 "- screenshot:\n"
                                 "    in_process: true\n"
                                 "    name: home\n"
                                 "- tap:\n"
                                 "    animation: false\n"
                                 "    id: a\n"
                                 "    if_present: false\n"
                                 "    modifiers: []\n"
                                 "    note: hello\n"
                                 "    skip_on:\n"
                                 "      - appkit\n"
                                 "- select:\n"
                                 "    id: tabs\n"
                                 "    if_present: false\n"
                                 "    index: 1\n"
                                 "- nav_back: null\n"
                                 "- pause:\n"
                                 "    secs: -0.0\n"
                                 "- expect_exit:\n"
                                 "    within: 3.0\n"
                                 "on_failure: stop\n"
                                 "title: smoke\n");
    auto again = Script::from_yaml(script->to_yaml());
    ASSERT_TRUE(again) << again.error().text();
    EXPECT_EQ(*again, *script);

    auto cont = Script::from_yaml("on_failure: continue\nflow: []");
    ASSERT_TRUE(cont);
    EXPECT_EQ(cont->on_failure, FailurePolicy::Continue);
    // The continue policy is left out when writing, so a script that spells it out does not come
    // back letter for letter.
    EXPECT_EQ(cont->to_yaml(), "flow: []\n");
}

TEST(ScriptFile, StepConversions) {
    // A step is accepted as an entry keyed by its op or as a flat object with an `op` member. The
    // unknown `x` ends up as an option in the first shape, and both must give the same step.
    auto from_entry = ScriptStep::from_json({{"tap", {{"id", "a"}, {"x", 1}}}});
    ASSERT_TRUE(from_entry) << from_entry.error().text();
    EXPECT_EQ(from_entry->options, (Options{{"x", 1}}));
    auto with_op = ScriptStep::from_json({{"op", "tap"}, {"id", "a"}});
    ASSERT_TRUE(with_op);
    EXPECT_EQ(with_op->step, from_entry->step);
    EXPECT_EQ(ScriptStep::from_json(5).error().text(), "step must be a mapping");
    // Without an `op` member the object must have one key, since two would leave it open which of
    // them names the step.
    EXPECT_EQ(ScriptStep::from_json({{"tap", nullptr}, {"undo", nullptr}}).error().text(),
              "step must be a single-key mapping");
    // A written field wins over an option of the same name.
    ScriptStep s(steps::Submit{"f"}, Options{{"id", "shadow"}, {"note", 1}});
    EXPECT_EQ(s.to_value().dump(), R"({"id":"f","note":1,"op":"submit"})");
    // The step leaves out `native` when it is false. The option of that name must be dropped all
    // the same, because writing it would make the step read back with native set to true.
    ScriptStep back(steps::NavBack{false}, Options{{"native", true}});
    EXPECT_EQ(back.to_value().dump(), R"({"op":"nav_back"})");
}

TEST(ScriptFile, WriterQuotesWhatWouldReadAsAnotherKind) {
    // Values picked to trip a writer that leaves too much unquoted: texts that spell a boolean,
    // null or number, an empty text, a lone dash, a leading dash and blank, a line break character
    // outside ASCII, a leading byte order mark, and lists and mappings nested in each other.
    std::vector<Step> steps = {
        steps::Input{"name", "true", "null", Args{{"n", "42"}, {"m", "1.5"}, {"k", "~"}, {"e", ""}}},
        steps::AssertText{"label", "line one\nline \"two\"\t#3: x", std::nullopt, std::nullopt, std::nullopt},
        steps::Key{"-", std::nullopt, {}, std::nullopt},
        steps::Drop{"z",
                    {"/tmp/a b.txt", "- dash", "caf\xC3\xA9", "\xC2\x85", ".inf"},
                    "\xEF\xBB\xBFx",
                    std::nullopt,
                    std::nullopt},
        steps::Touches{"t", {{1, 2}, {3.5, -4}}, std::nullopt},
        steps::AssertValue{
            "v", nlohmann::json{{"nested", {{"deep", {1, {2, 3}}}}}, {"empty", nlohmann::json::object()}}},
        steps::Navigate{"settings/general"},
        steps::AssertValue{"n", nullptr},
        steps::ExpectExit{std::nullopt},
    };
    auto text = steps_to_yaml(steps);
    auto back = steps_from_yaml(text);
    ASSERT_TRUE(back) << back.error() << "\n" << text;
    // Comparing the steps catches a text that came back as another kind, which a check of the
    // written form alone could miss.
    EXPECT_EQ(*back, steps) << text;
    // Each flow entry, and nothing else, begins a line with "- ".
    std::size_t entries = 0, pos = 0;
    // Walks the text line by line. It relies on a final newline, as each round moves to the byte
    // after the break it found.
    while (pos < text.size()) {
        auto end = text.find('\n', pos);
        auto line = text.substr(pos, end - pos);
        // Sequences inside a step are indented, so a dash in the first column marks a flow entry.
        // A tool that splits the file by lines can count on that.
        if (line.rfind("- ", 0) == 0)
            ++entries;
        pos = end + 1;
    }
    EXPECT_EQ(entries, steps.size()) << text;
    // Ordinary texts stay bare and `"true"` is quoted, so quoting is applied where it changes the
    // kind. A null value of assert_value is written out, because it is the value to compare with
    // and not an absent one.
    EXPECT_NE(text.find("    id: name\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    route: settings/general\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    text: \"true\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("- assert_value:\n    id: n\n    value: null\n"), std::string::npos) << text;
}

// Exponent forms carry a dot and a signed exponent: YAML 1.1 readers (PyYAML
// among them) read a bare "1e-7" as a text.
TEST(ScriptFile, WriterGivesExponentNumbersAFormEveryReaderTakesAsANumber) {
    // A double and the exact text expected for it. The set covers the smallest subnormal, values
    // near the largest, and both sides of the switch between plain and exponent form: 1e15 is
    // written out, 1e17 is not.
    struct Case {
        double value;
        std::string text;
    } cases[] = {
        {1e-7, "1.0e-7"},    {1e21, "1.0e+21"},    {5e-324, "5.0e-324"},
        {1e308, "1.0e+308"}, {-2.5e-9, "-2.5e-9"}, {1.5e300, "1.5e+300"},
        {-1e17, "-1.0e+17"}, {0.1, "0.1"},         {1e15, "1000000000000000.0"},
        {0.0001, "0.0001"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(yaml_scalar(c.value), c.text) << c.value;
        // Reading the text back must give a fraction even for a whole value, which is why 1e15
        // ends in `.0`. The comparison is exact, so the digits written must be enough to restore
        // the same double.
        JsonValue back = type_plain_scalar(yaml_scalar(c.value));
        EXPECT_EQ(back.kind, JsonValue::Kind::Fraction) << c.text;
        EXPECT_EQ(back.fraction, c.value) << c.text;
    }
}

// The writer's escapes; a text built in code may also hold malformed bytes,
// mended as every decoder of the libraries reads them, one U+FFFD per sequence.
TEST(ScriptFile, WriterEscapesAndMendsText) {
    // The first input is split into two literals because a hex escape takes as many hex digits as
    // follow, and the `b` would become part of it. E2 82 is the start of one sequence cut short
    // and gives one mark, with the `b` kept. C0 cannot begin a sequence, so C0 AF gives two marks.
    // A0 cannot follow ED, so those three bytes give three.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\xE2\x82"
         "b",
         R"("a\uFFFDb")"},
        {"\xC0\xAF", R"("\uFFFD\uFFFD")"},
        {"\xED\xA0\x80", R"("\uFFFD\uFFFD\uFFFD")"},
        {"\xC2\x85\xE2\x80\xA8", R"("\u0085\u2028")"},
        {"q\"b\\n\nt\tr\r\x01\x7F", R"("q\"b\\n\nt\tr\r\x01\x7F")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(yaml_scalar(c.in), c.out) << c.out;
}

TEST(ScriptFile, EmptyFlowAndDocumentsRoundTrip) {
    // An empty flow needs the explicit `[]`: a bare `flow:` would read back as null, which is not
    // a sequence.
    EXPECT_EQ(steps_to_yaml({}), "flow: []\n");
    auto none = steps_from_yaml("flow: []");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_EQ(steps_from_yaml("flow: 1").error(), "script has no `flow:` sequence");
    Script script;
    // Two awkward names: `on_failure` belongs to the policy, so the writer must not take it from
    // here, and a bare `...` at the start of a line would end the YAML document, so it has to be
    // quoted.
    script.extra = {{"zeta", {1, 2}}, {"alpha", {{"k", "v"}}}, {"on_failure", "ignored"}, {"...", "..."}};
    script.flow.emplace_back(Step(steps::Tap{"b", false, std::nullopt, std::nullopt, {}}),
                             Options{{"note", nullptr}});
    auto text = script.to_yaml();
    // Top-level keys are sorted by byte, which puts the dots before the letters and the flow
    // between `alpha` and `zeta`. An option whose value is null is still written.
    EXPECT_EQ(text, "\"...\": \"...\"\nalpha:\n  k: v\nflow:\n- tap:\n    id: b\n    if_present: false\n    "
                    "modifiers: []\n"
                    "    note: null\nzeta:\n  - 1\n  - 2\n");
    auto back = Script::from_yaml(text);
    ASSERT_TRUE(back) << back.error().text();
    // The entry was not written, so it has to be removed before the two scripts can be equal.
    script.extra.erase("on_failure");
    EXPECT_EQ(*back, script);

    // Keys too long to stand before their value are written in the explicit form.
    Script long_keys;
    // YAML limits a key written before its colon to 1024 characters. The lengths 2000, 1500 and
    // 1200 all pass that limit, at the top level, in a nested mapping and among a step's options.
    long_keys.extra = {{std::string(2000, 'k'), {{std::string(1500, 'n'), {1, 2}}}}};
    long_keys.flow.emplace_back(Step(steps::Undo{}), Options{{std::string(1200, 'o'), "v"}});
    auto long_back = Script::from_yaml(long_keys.to_yaml());
    ASSERT_TRUE(long_back) << long_back.error().text();
    // Equality shows that the long keys came back whole and still belong to their own values.
    EXPECT_EQ(*long_back, long_keys);
}

} // namespace
} // namespace zox_script_protocol::format
