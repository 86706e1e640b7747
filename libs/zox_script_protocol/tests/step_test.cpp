// Steps: every operation's fields, defaults, messages and written form.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.h"
#include "zox_script_protocol/format/script.h"
#include "zox_script_protocol/request/request.h"
#include "zox_script_protocol/step/step.h"

namespace zox_script_protocol {
namespace {

using testing_support::read_step;

// Pairs one JSON text with the full message its refusal must carry. The tables in the tests below
// go through two helpers: both read the text with read_step, then one compares the error and the
// other compares the step's written form. A row is therefore all that is needed to pin one more
// rule of the reader or writer.
struct ErrorCase {
    const char *input;
    const char *message;
};

// Returns void because the ASSERT macros leave the function with a plain return. That return ends
// only this helper: an input that unexpectedly reads as a step skips the rest of its table, while
// the calling test goes on. A wrong message only records a failure, so the later rows are still
// checked.
void expect_errors(const std::vector<ErrorCase> &cases) {
    for (auto &c : cases) {
        auto step = read_step(c.input);
        // The text after << is evaluated only when the assertion fails, which here means that a
        // step is present, so step-> is reached only with a value to show.
        ASSERT_FALSE(step.has_value()) << c.input << " read as " << step->to_json().dump();
        // Compares the whole message, not a part of it, so changing a single word or backquote in
        // the reader's wording shows up here.
        EXPECT_EQ(step.error(), c.message) << c.input;
    }
}

// Each pair is an input and the compact JSON it must be written as. The expected texts list
// members in alphabetical order, whatever order the input used, because the JSON object sorts its
// keys. That is why "op" often stands in the middle of a line instead of first.
void expect_written(const std::vector<std::pair<const char *, const char *>> &cases) {
    for (auto &[input, written] : cases) {
        auto step = read_step(input);
        // Here the failure text needs the error, which exists only when there is no step. The
        // assertion also guards the step-> on the next line.
        ASSERT_TRUE(step.has_value()) << input << ": " << step.error();
        EXPECT_EQ(step->to_json().dump(), written) << input;
    }
}

// Pins the two ways to spell a step. In an object, "op" may stand anywhere and members the
// operation does not know are dropped, including ones that differ only in case, such as "ID"
// beside "id". In a sequence, the first element is the operation and the rest fill its fields in
// declared order.
TEST(StepTag, ObjectAndSequenceForms) {
    // For example, ["tap","a"] gives only the id, so the other four fields take their defaults: at
    // and repeat are written as null, if_present as false and modifiers as an empty list. The
    // object form with just an id must produce the same text.
    expect_written({
        {R"({"op":"undo","id":"x"})", R"({"op":"undo"})"},
        {R"(["undo"])", R"({"op":"undo"})"},
        {R"({"id":"a","op":"tap"})",
         R"({"at":null,"id":"a","if_present":false,"modifiers":[],"op":"tap","repeat":null})"},
        {R"(["tap","a"])",
         R"({"at":null,"id":"a","if_present":false,"modifiers":[],"op":"tap","repeat":null})"},
        {R"({"op":"tap","id":"b1","ID":"x","note":[1,{"a":null}]})",
         R"({"at":null,"id":"b1","if_present":false,"modifiers":[],"op":"tap","repeat":null})"},
        {R"({"op":"id_catalog","anything":1})", R"({"op":"id_catalog"})"},
        {R"({"op":"tests","filter":["x"]})", R"({"op":"tests"})"},
        {R"({"op":"assert_not_presented","title":"x"})", R"({"op":"assert_not_presented"})"},
    });
}

// The operation name must match exactly: neither a trailing space nor a capital letter is
// forgiven. A known field given twice is refused, while a misspelt one is ignored and so surfaces
// as a missing field, as "Id" does for tap. An empty object and an empty sequence both report a
// missing `op`.
TEST(StepTag, Refusals) {
    // Lengths count the elements after the operation name, so ["undo",1] has length 1. The long
    // message lists the operations in their declared order, so adding, renaming or moving one
    // means changing this text too.
    expect_errors({
        {R"(["undo",1])", "invalid length 1, expected 0 elements in sequence"},
        {R"(["wait_idle",0])", "invalid length 1, expected 0 elements in sequence"},
        {R"({"op":5})", "invalid type: integer `5`, expected variant identifier"},
        {R"({"op":null})", "invalid type: null, expected variant identifier"},
        {R"(["tap "])", "unknown variant `tap `, expected one of `id_catalog`, `id_mounted`, `wait_for`, "
                        "`wait_idle`, `memory_usage`, `memory_watch`, `scroll_to`, `tap`, `key`, `press`, "
                        "`long_press`, `double_tap`, `touches`, `pointer`, `drop`, `drag`, `hover`, `pan`, "
                        "`pinch`, `rotate`, `submit`, `input`, `set_value`, `toggle`, `activate`, `select`, "
                        "`reorder`, `undo`, `redo`, `expand`, `tree_move`, `delete_row`, `swipe_row`, "
                        "`web_eval`, `context_menu`, `menu`, `toolbar`, `assert_visible`, `assert_missing`, "
                        "`assert_hidden`, `assert_text`, `assert_value`, `assert_frame`, `assert_displayed`, "
                        "`sample_pixel`, `assert_opened_url`, `assert_announced`, `assert_native`, "
                        "`assert_no_placeholders`, `close_window`, `screenshot`, `pause`, `deep_link`, "
                        "`open_url`, `navigate`, `nav_back`, `assert_route`, `dialog_mode`, "
                        "`assert_not_presented`, `assert_presented`, `respond`, `a11y_audit`, `tests`, "
                        "`run_tests`, `focus`, `assert_focused`, `expect_exit`, `size_class`, `resize`"},
        {R"({"op":"tap","op":"key","key":"a"})", "duplicate field `op`"},
        {R"({"op":"tap","id":"a","id":"b"})", "duplicate field `id`"},
        {R"({})", "missing field `op`"},
        {R"([])", "missing field `op`"},
        {R"("undo")", R"(invalid type: string "undo", expected internally tagged enum Step)"},
        {R"(5)", "invalid type: integer `5`, expected internally tagged enum Step"},
        {R"(null)", "invalid type: null, expected internally tagged enum Step"},
        {R"({"op":"tap","Id":"a"})", "missing field `id`"},
        // The first missing required field in declared order is reported.
        {R"({"op":"drag"})", "missing field `id`"},
        {R"({"op":"drag","id":"a"})", "missing field `from`"},
        {R"({"op":"tap","id":null})", "invalid type: null, expected a string"},
    });
    auto tapped = read_step(R"({"op":"Tap","id":"a"})");
    ASSERT_FALSE(tapped);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the message begins with this text. The prefix is enough because the full list is already
    // compared in the table above.
    EXPECT_EQ(tapped.error().rfind("unknown variant `Tap`, expected one of `id_catalog`, ", 0), 0u);
}

// Integer fields take only JSON integers: 2.0 and 1e2 are refused although they are whole, and -0
// is read as the floating point number -0.0. "invalid type" means the wrong kind of value, while
// "invalid value" means an integer outside the field's range, such as 4294967296 (2^32) for a u32
// or 256 for a u8.
TEST(StepFieldKinds, NumbersAndIntegers) {
    // An integer too large for 64 unsigned bits is turned into a floating point number before the
    // field sees it. That is why 18446744073709551616 (2^64) is reported as a wrong type and not
    // as out of range. Text is not converted to a number, even when it holds digits, and a
    // required number does not accept null.
    expect_errors({
        {R"({"op":"tap","id":"a","repeat":2.0})", "invalid type: floating point `2.0`, expected u32"},
        {R"({"op":"tap","id":"a","repeat":1.5})", "invalid type: floating point `1.5`, expected u32"},
        {R"({"op":"tap","id":"a","repeat":1e2})", "invalid type: floating point `100.0`, expected u32"},
        {R"({"op":"tap","id":"a","repeat":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"op":"tap","id":"a","repeat":-0})", "invalid type: floating point `-0.0`, expected u32"},
        {R"({"op":"tap","id":"a","repeat":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"op":"drag","id":"a","from":[0,0],"to":[1,1],"steps":2.5})",
         "invalid type: floating point `2.5`, expected u32"},
        {R"({"op":"memory_watch","interval_ms":100.0})",
         "invalid type: floating point `100.0`, expected usize"},
        {R"({"op":"memory_watch","interval_ms":-1})", "invalid value: integer `-1`, expected usize"},
        {R"({"op":"memory_watch","interval_ms":18446744073709551616})",
         "invalid type: floating point `1.8446744073709552e19`, expected usize"},
        {R"({"op":"activate","id":"files","index":-1})", "invalid value: integer `-1`, expected usize"},
        {R"({"op":"activate","id":"files","index":2.0})",
         "invalid type: floating point `2.0`, expected usize"},
        {R"({"op":"delete_row","id":"l","row":1.0})", "invalid type: floating point `1.0`, expected usize"},
        {R"({"op":"delete_row","id":"l","row":"1"})", R"(invalid type: string "1", expected usize)"},
        {R"({"op":"reorder","id":"l","from":-1,"to":0})", "invalid value: integer `-1`, expected usize"},
        {R"({"op":"select","id":"t","index":9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {R"({"op":"respond","button":1.5})", "invalid type: floating point `1.5`, expected i64"},
        {R"({"op":"sample_pixel","id":"v","x":1,"y":1,"color":"#bbbbbb","tolerance":256})",
         "invalid value: integer `256`, expected u8"},
        {R"({"op":"sample_pixel","id":"v","x":1,"y":1,"color":"#bbbbbb","tolerance":-1})",
         "invalid value: integer `-1`, expected u8"},
        {R"({"op":"sample_pixel","id":"v","x":1,"y":1,"color":"#bbbbbb","tolerance":1.5})",
         "invalid type: floating point `1.5`, expected u8"},
        {R"({"op":"sample_pixel","id":"v","x":null,"y":1,"color":"c"})", "invalid type: null, expected f64"},
        {R"({"op":"pinch","id":"a","scale":"2"})", R"(invalid type: string "2", expected f64)"},
        {R"({"op":"set_value","id":"volume","value":"3"})", R"(invalid type: string "3", expected f64)"},
        {R"({"op":"pause","secs":"1"})", R"(invalid type: string "1", expected f64)"},
        {R"({"op":"web_eval","id":"w","script":"s","timeout_secs":"x"})",
         R"(invalid type: string "x", expected f64)"},
        {R"({"op":"assert_displayed","id":"a","opacity":"1"})", R"(invalid type: string "1", expected f64)"},
    });
    // The accepted limits follow. This row is 2^64 - 1, one below the value refused above, and it
    // must arrive exactly; passing through a double on the way would round it to 2^64.
    auto big = read_step(R"({"op":"delete_row","id":"l","row":18446744073709551615})");
    ASSERT_TRUE(big) << big.error();
    EXPECT_EQ(big->get_if<steps::DeleteRow>()->row, UINT64_MAX);
    // 4294967295 is 2^32 - 1, the last value that fits a u32; the table above refuses the next
    // one.
    auto steps = read_step(R"({"op":"pan","id":"a","by":[1,2],"steps":4294967295})");
    ASSERT_TRUE(steps) << steps.error();
    EXPECT_EQ(steps->get_if<steps::Pan>()->steps, 4294967295u);
    // The index of select is signed, unlike that of activate, which refuses -1. The lowest 64-bit
    // value is accepted here, while 9223372036854775808, one more than the highest, is refused
    // above.
    auto signed_index = read_step(R"({"op":"select","id":"tabs","index":-9223372036854775808})");
    ASSERT_TRUE(signed_index) << signed_index.error();
    EXPECT_EQ(signed_index->get_if<steps::Select>()->index, INT64_MIN);
    // The leniency goes one way only: a floating point field accepts an integer, so 2 becomes 2.0,
    // but an integer field does not accept 2.0.
    auto scale = read_step(R"({"op":"pinch","id":"a","scale":2})");
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->get_if<steps::Pinch>()->scale, 2.0);
}

// Leaving a member out and giving it as null are different things. A flag or list with a default
// refuses null, although it may be absent, whereas an optional field such as the "at" of tap takes
// null as no value. Booleans are not converted from 1, "on" or "true".
TEST(StepFieldKinds, FlagsTextsAndLists) {
    // List elements are checked one by one, so [1] fails on the integer and not on the list. For
    // args, even an empty sequence is not taken as an empty map. A null counts as a use of the
    // field: "at":null followed by "at":[1,2] is a duplicate, and the later value does not win.
    expect_errors({
        {R"({"op":"tap","id":"a","if_present":null})", "invalid type: null, expected a boolean"},
        {R"({"op":"select","id":"t","index":1,"if_present":null})", "invalid type: null, expected a boolean"},
        {R"({"op":"screenshot","name":"s","in_process":null})", "invalid type: null, expected a boolean"},
        {R"({"op":"resize","restore":null})", "invalid type: null, expected a boolean"},
        {R"({"op":"hover","id":"a","leave":"no"})", R"(invalid type: string "no", expected a boolean)"},
        {R"({"op":"press","id":"a","release":"yes"})", R"(invalid type: string "yes", expected a boolean)"},
        {R"({"op":"toggle","id":"wifi","value":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"op":"toggle","id":"wifi","value":"on"})", R"(invalid type: string "on", expected a boolean)"},
        {R"({"op":"expand","id":"t","row":"r","expanded":1})",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"op":"assert_native","id":"a","checked":"true"})",
         R"(invalid type: string "true", expected a boolean)"},
        {R"({"op":"pointer","kind":5})", "invalid type: integer `5`, expected a string"},
        {R"({"op":"expand","id":"t","row":5})", "invalid type: integer `5`, expected a string"},
        {R"({"op":"tap","id":"a","modifiers":"shift"})",
         R"(invalid type: string "shift", expected a sequence)"},
        {R"({"op":"tap","id":"a","modifiers":[1]})", "invalid type: integer `1`, expected a string"},
        {R"({"op":"drop","id":"a","files":null})", "invalid type: null, expected a sequence"},
        {R"({"op":"drop","id":"a","files":"f"})", R"(invalid type: string "f", expected a sequence)"},
        {R"({"op":"context_menu","id":"a","path":[1]})", "invalid type: integer `1`, expected a string"},
        {R"({"op":"context_menu","id":"a","if_present":null})", "invalid type: null, expected a boolean"},
        {R"({"op":"assert_no_placeholders","allow":null})", "invalid type: null, expected a sequence"},
        {R"({"op":"assert_no_placeholders","allow":[1]})", "invalid type: integer `1`, expected a string"},
        {R"({"op":"input","id":"name","args":"x"})", R"(invalid type: string "x", expected a map)"},
        {R"({"op":"assert_text","id":"a","args":[1]})", "invalid type: sequence, expected a map"},
        {R"({"op":"toolbar","item":"i","args":[]})", "invalid type: sequence, expected a map"},
        {R"({"op":"toolbar","item":"i","index":-1})", "invalid value: integer `-1`, expected usize"},
        {R"({"op":"tap","id":"a","modifiers":["a"],"modifiers":[]})", "duplicate field `modifiers`"},
        {R"({"op":"tap","id":"a","at":null,"at":[1,2]})", "duplicate field `at`"},
        {R"({"op":"respond","path":"a.txt","path":"b.txt"})", "duplicate field `path`"},
    });
}

// A point is an array of exactly two numbers; an object with x and y is refused. Too few and too
// many elements are worded differently: [1] expects "an array of length 2", while [1,2,3] expects
// "2 elements in sequence". Keep both wordings when changing how points are read.
TEST(StepFieldKinds, Points) {
    // In a list of points the message comes from the faulty point alone and does not give its
    // position: [[1,2],[3]] reports just the length 1 of the second entry.
    expect_errors({
        {R"({"op":"tap","id":"a","at":{"x":1,"y":2}})", "invalid type: map, expected an array of length 2"},
        {R"({"op":"tap","id":"a","at":[1]})", "invalid length 1, expected an array of length 2"},
        {R"({"op":"tap","id":"a","at":[]})", "invalid length 0, expected an array of length 2"},
        {R"({"op":"tap","id":"a","at":[1,2,3]})", "invalid length 3, expected 2 elements in sequence"},
        {R"({"op":"tap","id":"a","at":["1",2]})", R"(invalid type: string "1", expected f64)"},
        {R"({"op":"drag","id":"a","from":null,"to":[1,1]})",
         "invalid type: null, expected an array of length 2"},
        {R"({"op":"drag","id":"a","from":[0,0],"to":[1]})",
         "invalid length 1, expected an array of length 2"},
        {R"({"op":"touches","id":"a","points":[[1,2],[3]]})",
         "invalid length 1, expected an array of length 2"},
        {R"({"op":"touches","id":"a","points":null})", "invalid type: null, expected a sequence"},
    });
    // Mixes integers and fractions, since both are valid coordinates, and gives a velocity of
    // [0,0], which must come back as a real point at zero.
    auto drag = read_step(R"({"op":"drag","id":"a","from":[10,20],"to":[1.5,2],"velocity":[0,0]})");
    ASSERT_TRUE(drag) << drag.error();
    auto *d = drag->get_if<steps::Drag>();
    // The extra parentheses keep the comma inside the braces from being taken as a separator
    // between macro arguments.
    EXPECT_EQ(d->from, (Point{10.0, 20.0}));
    EXPECT_EQ(d->velocity, (Point{0, 0}));
}

// An enumerated value can be given as its name or as a map whose single key is the name and whose
// value is empty. Both an empty map and one with two keys are refused with the same message. Names
// are case-sensitive, so "Native" is unknown.
TEST(StepFieldKinds, EnumerationsByName) {
    // The wording depends on how many names exist: two are joined with "or", while three are
    // listed after "one of". A third dialog mode would therefore change the messages for the first
    // two as well.
    expect_errors({
        {R"({"op":"dialog_mode","mode":"Native"})",
         "unknown variant `Native`, expected `native` or `scripted`"},
        {R"({"op":"dialog_mode","mode":{}})", "invalid value: map, expected map with a single key"},
        {R"({"op":"dialog_mode","mode":{"native":null,"scripted":null}})",
         "invalid value: map, expected map with a single key"},
        {R"({"op":"dialog_mode","mode":{"scripted":5}})", "invalid type: integer `5`, expected unit"},
        {R"({"op":"dialog_mode","mode":{"bogus":null}})",
         "unknown variant `bogus`, expected `native` or `scripted`"},
        {R"({"op":"dialog_mode","mode":5})", "invalid type: integer `5`, expected string or map"},
        {R"({"op":"dialog_mode","mode":null})", "invalid type: null, expected string or map"},
        {R"({"op":"run_tests","shots":"sometimes"})",
         "unknown variant `sometimes`, expected one of `never`, `on-failure`, `always`"},
        {R"({"op":"run_tests","shots":null})", "invalid type: null, expected string or map"},
    });
    // Whichever spelling was read, the plain name is written. Both null and {} count as an empty
    // value, so {"scripted":null} and {"native":{}} are accepted, while {"scripted":5} is refused
    // above.
    expect_written({
        {R"({"op":"dialog_mode","mode":"scripted"})", R"({"mode":"scripted","op":"dialog_mode"})"},
        {R"({"op":"dialog_mode","mode":{"scripted":null}})", R"({"mode":"scripted","op":"dialog_mode"})"},
        {R"({"op":"dialog_mode","mode":{"native":{}}})", R"({"mode":"native","op":"dialog_mode"})"},
        {R"({"op":"run_tests","shots":{"always":null}})",
         R"({"case_timeout_secs":null,"filter":[],"op":"run_tests","shots":"always","timeout_secs":null})"},
    });
}

// A size is either a whole number of bytes or text with a unit. Text that does not come to a whole
// number of bytes gets the message about sizes, and a JSON value of another kind gets the general
// message about variants.
TEST(StepFieldKinds, ByteSizes) {
    // A fraction is wrong only if the result is not whole: "1.5b" would be one and a half bytes
    // and is refused, while "1.5k" is accepted below. The bare number 1.5 is refused for its kind,
    // before any unit is considered.
    expect_errors({
        {R"({"op":"memory_usage","fail_if_above":"1.5b"})",
         "memory size must be a non-negative whole byte count within u64, e.g. 500MB, 1G, or 512MiB"},
        {R"({"op":"memory_usage","fail_if_above":1.5})",
         "data did not match any variant of untagged enum Input"},
        {R"({"op":"memory_usage","fail_if_above":-1})",
         "data did not match any variant of untagged enum Input"},
        {R"({"op":"memory_usage","fail_if_above":true})",
         "data did not match any variant of untagged enum Input"},
        {R"(["memory_usage",1,2])", "invalid length 2, expected 1 element in sequence"},
    });
    // Sizes are written as plain byte counts, so the unit used in the input is not kept. Units
    // without an "i" are decimal: "1.5k" is 1.5 x 1000 = 1500, and "500MB" is 500 x 1000000. The
    // largest 64-bit count passes through unchanged.
    expect_written({
        {R"({"op":"memory_usage"})", R"({"fail_if_above":null,"op":"memory_usage"})"},
        {R"({"op":"memory_usage","fail_if_above":"1.5k"})", R"({"fail_if_above":1500,"op":"memory_usage"})"},
        {R"({"op":"memory_usage","fail_if_above":"500MB"})",
         R"({"fail_if_above":500000000,"op":"memory_usage"})"},
        {R"(["memory_usage",18446744073709551615])",
         R"({"fail_if_above":18446744073709551615,"op":"memory_usage"})"},
    });
}

// Too short and too long are reported differently. A sequence that ends before a required field
// names the operation and its full number of fields; one with elements left over gives only the
// expected number. Ending early is fine once the remaining fields all have defaults, so
// ["tap","a"] reads but ["tap"] does not.
TEST(StepSequenceForm, LengthMessages) {
    // Elements are checked from left to right and the surplus last. ["rotate","a",1,"x",3] has
    // four elements where three are allowed, yet the error is about "x", the third. Position
    // decides meaning: in ["tap","a",null] the null lands on if_present, a flag, so it is refused.
    // Reordering an operation's fields changes what existing sequences mean.
    expect_errors({
        {R"(["wait_for"])", "invalid length 0, expected struct variant Step::WaitFor with 2 elements"},
        {R"(["wait_for","a",1,2])", "invalid length 3, expected 2 elements in sequence"},
        {R"(["tap"])", "invalid length 0, expected struct variant Step::Tap with 5 elements"},
        {R"(["tap","a",null])", "invalid type: null, expected a boolean"},
        {R"(["touches","a"])", "invalid length 1, expected struct variant Step::Touches with 3 elements"},
        {R"(["double_tap","a",null,1])", "invalid length 3, expected 2 elements in sequence"},
        {R"(["pointer","mouse",1])", "invalid length 2, expected 1 element in sequence"},
        {R"(["drag","a",[0,0]])", "invalid length 2, expected struct variant Step::Drag with 6 elements"},
        {R"(["pan","a"])", "invalid length 1, expected struct variant Step::Pan with 3 elements"},
        {R"(["rotate","a",1,2,3])", "invalid length 4, expected 3 elements in sequence"},
        {R"(["rotate","a",1,"x",3])", R"(invalid type: string "x", expected u32)"},
        {R"(["submit"])", "invalid length 0, expected struct variant Step::Submit with 1 element"},
        {R"(["submit","field","extra"])", "invalid length 2, expected 1 element in sequence"},
        {R"(["input"])", "invalid length 0, expected struct variant Step::Input with 4 elements"},
        {R"(["set_value","volume"])",
         "invalid length 1, expected struct variant Step::SetValue with 2 elements"},
        {R"(["expand","t"])", "invalid length 1, expected struct variant Step::Expand with 3 elements"},
        {R"(["delete_row","l",1,2])", "invalid length 3, expected 2 elements in sequence"},
        {R"(["toolbar"])", "invalid length 0, expected struct variant Step::Toolbar with 7 elements"},
        {R"(["menu",null,null,null,null,null])", "invalid length 5, expected 4 elements in sequence"},
        {R"(["assert_visible"])",
         "invalid length 0, expected struct variant Step::AssertVisible with 1 element"},
        {R"(["assert_value","a"])",
         "invalid length 1, expected struct variant Step::AssertValue with 2 elements"},
        {R"(["sample_pixel","a",1,2])",
         "invalid length 3, expected struct variant Step::SamplePixel with 5 elements"},
        {R"(["assert_frame","a",null,null,null,null,null,null,null,null,null])",
         "invalid length 10, expected 7 elements in sequence"},
        {R"(["assert_no_placeholders",[],[]])", "invalid length 2, expected 1 element in sequence"},
        {R"(["screenshot"])", "invalid length 0, expected struct variant Step::Screenshot with 4 elements"},
        {R"(["screenshot","s",null,null,true,1])", "invalid length 5, expected 4 elements in sequence"},
        {R"(["pause"])", "invalid length 0, expected struct variant Step::Pause with 1 element"},
        {R"(["dialog_mode"])", "invalid length 0, expected struct variant Step::DialogMode with 1 element"},
        {R"(["close_window","main","extra"])", "invalid length 2, expected 1 element in sequence"},
        {R"(["focus"])", "invalid length 0, expected struct variant Step::Focus with 2 elements"},
        {R"(["assert_focused"])",
         "invalid length 0, expected struct variant Step::AssertFocused with 2 elements"},
        {R"(["size_class"])", "invalid length 0, expected struct variant Step::SizeClass with 2 elements"},
    });
    // A null holds the place of an optional field so that a later one can be given:
    // ["input","name",null,"greeting"] leaves text empty and sets key. Zero is not the same as
    // absent, as the two tree_move rows show with index 0 and null.
    expect_written({
        {R"(["wait_for","a"])", R"({"id":"a","op":"wait_for","timeout_secs":null})"},
        {R"(["pointer","mouse"])", R"({"kind":"mouse","op":"pointer"})"},
        {R"(["input","name",null,"greeting"])",
         R"({"args":null,"id":"name","key":"greeting","op":"input","text":null})"},
        {R"(["tree_move","t","r",null,0])",
         R"({"id":"t","index":0,"op":"tree_move","parent":null,"row":"r"})"},
        {R"(["tree_move","t","r"])", R"({"id":"t","index":null,"op":"tree_move","parent":null,"row":"r"})"},
        {R"(["menu"])", R"({"id":null,"item":null,"key":null,"op":"menu","path":null})"},
        {R"(["assert_no_placeholders"])", R"({"allow":[],"op":"assert_no_placeholders"})"},
        {R"(["assert_no_placeholders",["zox.picker"]])",
         R"({"allow":["zox.picker"],"op":"assert_no_placeholders"})"},
        {R"(["screenshot","s",2])",
         R"({"in_process":true,"name":"s","op":"screenshot","timeout_secs":2.0,"window":null})"},
        {R"(["screenshot","s",null,null,false])",
         R"({"in_process":false,"name":"s","op":"screenshot","window":null})"},
        {R"(["toolbar","i"])",
         R"({"args":null,"index":null,"item":"i","key":null,"on":null,"op":"toolbar","submit":false,"text":null})"},
    });
}

// Only one missing field is reported, the first in declared order, however many are absent and
// whatever order the input uses. With neither field given, pinch names id; once id is there, it
// names scale.
TEST(StepMissingFields, FirstRequiredInDeclaredOrder) {
    // A duplicate is found while the members are being read, before missing ones are looked for.
    // That is why reorder with two ids reports the duplicate, although from and to are absent too.
    // A misspelt member does not fill its field: "By" still leaves `by` missing.
    expect_errors({
        {R"({"op":"wait_for"})", "missing field `id`"},
        {R"({"op":"memory_watch"})", "missing field `interval_ms`"},
        {R"({"op":"key","id":"a"})", "missing field `key`"},
        {R"({"op":"touches","id":"a"})", "missing field `points`"},
        {R"({"op":"touches"})", "missing field `id`"},
        {R"({"op":"pointer"})", "missing field `kind`"},
        {R"({"op":"pan","id":"a","By":[1,2]})", "missing field `by`"},
        {R"({"op":"pinch","id":"a"})", "missing field `scale`"},
        {R"({"op":"pinch"})", "missing field `id`"},
        {R"({"op":"rotate","id":"a"})", "missing field `rotation`"},
        {R"({"op":"set_value","id":"a"})", "missing field `value`"},
        {R"({"op":"activate","id":"a"})", "missing field `index`"},
        {R"({"op":"reorder","id":"a"})", "missing field `from`"},
        {R"({"op":"reorder","id":"a","id":"b"})", "duplicate field `id`"},
        {R"({"op":"expand","id":"a"})", "missing field `row`"},
        {R"({"op":"web_eval","id":"a"})", "missing field `script`"},
        {R"({"op":"web_eval"})", "missing field `id`"},
        {R"({"op":"toolbar"})", "missing field `item`"},
        {R"({"op":"assert_value","id":"a"})", "missing field `value`"},
        {R"({"op":"assert_value","value":1})", "missing field `id`"},
        {R"({"op":"sample_pixel","id":"a","y":1})", "missing field `x`"},
        {R"({"op":"screenshot"})", "missing field `name`"},
        {R"({"op":"pause"})", "missing field `secs`"},
        {R"({"op":"deep_link"})", "missing field `url`"},
        {R"({"op":"navigate"})", "missing field `route`"},
        {R"({"op":"dialog_mode"})", "missing field `mode`"},
        {R"({"op":"focus"})", "missing field `id`"},
        {R"({"op":"size_class"})", "missing field `width`"},
        {R"({"op":"assert_announced"})", "missing field `text`"},
    });
}

// Fields without a value are treated in one of two ways, fixed for each operation. Most appear as
// null or as their default, so the written step is complete; a few are left out, such as
// timeout_secs of screenshot and native of nav_back. Changing a field from one way to the other
// alters the text that consumers receive.
TEST(StepWriting, AbsentValuesAndLeftOutMembers) {
    // The same name can differ between operations: a false if_present is written for tap but left
    // out for select. For assert_value, null is a value like any other and does not count as
    // missing. Inside args a repeated key is allowed and the last one wins, so {"n":1,"n":2} keeps
    // 2; the duplicate check covers only the step's own fields.
    expect_written({
        {R"({"op":"wait_for","id":"app::list","timeout_secs":null})",
         R"({"id":"app::list","op":"wait_for","timeout_secs":null})"},
        {R"({"op":"select","id":"tabs","index":1})", R"({"id":"tabs","index":1,"op":"select"})"},
        {R"({"op":"select","id":"tabs","index":1,"if_present":true})",
         R"({"id":"tabs","if_present":true,"index":1,"op":"select"})"},
        {R"({"op":"screenshot","name":"s"})",
         R"({"in_process":true,"name":"s","op":"screenshot","window":null})"},
        {R"({"op":"nav_back"})", R"({"op":"nav_back"})"},
        {R"({"op":"nav_back","native":true})", R"({"native":true,"op":"nav_back"})"},
        {R"({"op":"close_window","window":null})", R"({"op":"close_window","window":null})"},
        {R"({"op":"drop","id":"a"})",
         R"({"at":null,"files":[],"id":"a","op":"drop","phase":null,"text":null})"},
        {R"({"op":"input","id":"name"})", R"({"args":null,"id":"name","key":null,"op":"input","text":null})"},
        {R"({"op":"swipe_row","id":"l","row":2})",
         R"({"action":0,"edge":null,"id":"l","key":null,"label":null,"op":"swipe_row","row":2})"},
        {R"({"op":"expand","id":"t","row":"r"})", R"({"expanded":true,"id":"t","op":"expand","row":"r"})"},
        {R"({"op":"run_tests"})",
         R"({"case_timeout_secs":null,"filter":[],"op":"run_tests","shots":"on-failure","timeout_secs":null})"},
        {R"({"op":"resize"})", R"({"height":null,"op":"resize","restore":false,"width":null})"},
        {R"({"op":"respond"})", R"({"button":null,"dismiss":false,"op":"respond","path":null,"text":null})"},
        {R"({"op":"respond","button":-1})",
         R"({"button":-1,"dismiss":false,"op":"respond","path":null,"text":null})"},
        {R"({"op":"a11y_audit","id":null})", R"({"id":null,"op":"a11y_audit"})"},
        {R"({"op":"assert_frame","id":"a"})",
         R"({"height":null,"id":"a","op":"assert_frame","relative_to":null,"tolerance":null,"width":null,"x":null,"y":null})"},
        {R"({"op":"assert_value","id":"f","value":null})", R"({"id":"f","op":"assert_value","value":null})"},
        {R"({"op":"assert_value","id":"f","value":{"b":[1,2.5],"a":true}})",
         R"({"id":"f","op":"assert_value","value":{"a":true,"b":[1,2.5]}})"},
        {R"({"op":"toolbar","item":"i","args":{"n":1,"n":2}})",
         R"({"args":{"n":2},"index":null,"item":"i","key":null,"on":null,"op":"toolbar","submit":false,"text":null})"},
        {R"({"op":"pause","secs":2})", R"({"op":"pause","secs":2.0})"},
        {R"({"op":"size_class","width":"huge"})", R"({"height":null,"op":"size_class","width":"huge"})"},
        {R"({"op":"expect_exit","within":-1})", R"({"op":"expect_exit","within":-1.0})"},
    });
    // A number that is not finite is written as null.
    Step pause = steps::Pause{std::numeric_limits<double>::infinity()};
    // The step is built directly in C++ because JSON text has no way to write infinity, so reading
    // could not produce this case.
    EXPECT_EQ(pause.to_json().dump(), R"({"op":"pause","secs":null})");
}

// Pins which fields count as references to elements: ids and the fields that point to a second
// element, including the item of toolbar, but not a key or a route.
TEST(StepQueries, ElementReferencesAndOpNames) {
    struct Case {
        const char *input;
        // Compared as a whole list, so order counts: the step's own id comes before relative_to or
        // item_id. An optional id that was left out adds nothing, which is why a bare menu gives
        // an empty list.
        std::vector<std::string> references;
    };
    std::vector<Case> cases = {
        {R"({"op":"menu"})", {}},
        {R"({"op":"menu","id":"app::menu::save"})", {"app::menu::save"}},
        {R"({"op":"toolbar","item":"tb::search"})", {"tb::search"}},
        {R"({"op":"assert_frame","id":"a","relative_to":"b"})", {"a", "b"}},
        {R"({"op":"context_menu","id":"a","item_id":"c"})", {"a", "c"}},
        {R"({"op":"key","key":"Enter"})", {}},
        {R"({"op":"navigate","route":"settings"})", {}},
        {R"({"op":"undo"})", {}},
    };
    for (auto &c : cases) {
        auto step = read_step(c.input);
        ASSERT_TRUE(step) << step.error();
        EXPECT_EQ(step->element_references(), c.references) << c.input;
    }
    auto names = operation_names();
    // Ties the list of names to the number of operations, so the two cannot drift apart. The
    // checks of the first and last names then pin both ends of the order.
    ASSERT_EQ(names.size(), Step::kOperationCount);
    EXPECT_EQ(names.front(), "id_catalog");
    EXPECT_EQ(names.back(), "resize");
    // The name depends only on which operation is held, so an empty SwipeRow with no id or row is
    // enough.
    EXPECT_EQ(Step(steps::SwipeRow{}).op(), "swipe_row");
}

// One step of every operation with fields away from their defaults: each
// must read back from its written form as the same step.
std::vector<Step> sample_of_every_operation() {
    // Mixes an integer, text and a nested object whose list holds an integer, a fraction and null,
    // so the round trips also prove that deeper values keep their kinds.
    Args args{{"n", 3}, {"who", "Ada"}, {"nested", {{"a", {1, 2.5, nullptr}}}}};
    // Values are given by position, in each struct's declared field order, so a field inserted in
    // the middle shifts those after it. Several entries are chosen to tell an empty or zero value
    // from an absent one: pan has 0 steps, tree_move has index 0 and menu has an empty path.
    // Activate uses the largest 64-bit index to catch any loss of precision.
    return {
        steps::IdCatalog{},
        steps::IdMounted{},
        steps::WaitFor{"app::list", 2.5},
        steps::WaitIdle{},
        steps::MemoryUsage{memory::MemorySize{500000000}},
        steps::MemoryWatch{250},
        steps::ScrollTo{"s", "top", 1.0, -2.5},
        steps::Tap{"b", true, 3u, Point{1, 2}, {"shift", "cmd"}},
        steps::Key{"Enter", "f", {"alt"}, "up"},
        steps::Press{"p", Point{0.5, 0.25}, true},
        steps::LongPress{"l", Point{3, 4}},
        steps::DoubleTap{"d", std::nullopt},
        steps::Touches{"t", {{1, 2}, {3, 4}}, "moved"},
        steps::Pointer{"stylus"},
        steps::Drop{"z", {"/tmp/a b.txt"}, "hello", Point{5, 6}, "enter"},
        steps::Drag{"g", {0, 0}, {10, 20}, 7u, {"shift"}, Point{0, 0}},
        steps::Hover{"h", Point{1, 1}, true},
        steps::Pan{"p", {3, -4}, 0u},
        steps::Pinch{"p", 0.5, 2u},
        steps::Rotate{"r", -1.25, std::nullopt},
        steps::Submit{"f"},
        steps::Input{"name", "Ada", "greeting", args},
        steps::SetValue{"volume", 0.75},
        steps::Toggle{"wifi", false},
        steps::Activate{"files", 18446744073709551615ull},
        steps::Select{"tabs", -3, true},
        steps::Reorder{"l", 1, 4},
        steps::Undo{},
        steps::Redo{},
        steps::Expand{"t", "row:1", false},
        steps::TreeMove{"t", "a", "b", 0u},
        steps::DeleteRow{"l", 9},
        steps::SwipeRow{"l", 2, "leading", 1, "Delete", "delete_key"},
        steps::WebEval{"w", "document.title", "Zox", "Zox Editor", 1.5},
        steps::ContextMenu{"c", true, "menu::copy", "Copy", "copy", std::vector<std::string>{"Edit", "More"}},
        steps::Menu{"m::save", "Save", "save", std::vector<std::string>{}},
        steps::Toolbar{"tb::search", "find", "search_key", args, true, 2u, true},
        steps::AssertVisible{"v"},
        steps::AssertMissing{"m"},
        steps::AssertHidden{"h"},
        steps::AssertText{"t", "Hello", "hello", args, 3.0},
        steps::AssertValue{"v", nlohmann::json{{"k", {1, "two", false}}}},
        steps::AssertFrame{"f", 100, 50.5, 0, -1, "parent", 0.5},
        steps::AssertDisplayed{"d", 1, 2, 3, 4, 5, "#aabbcc", 0.1},
        steps::SamplePixel{"s", 0.5, 0.25, "#ffffff", std::uint8_t{255}},
        steps::AssertOpenedUrl{"https://example.invalid/x?y=1"},
        steps::AssertAnnounced{"Saved"},
        steps::AssertNative{"n", "txt", 42.0, true, false, true},
        steps::AssertNoPlaceholders{{"zox.picker", "zox.map"}},
        steps::CloseWindow{"settings"},
        steps::Screenshot{"shot", 10.0, "main", false},
        steps::Pause{0.25},
        steps::DeepLink{"zox://open/doc"},
        steps::OpenUrl{"https://example.invalid"},
        steps::Navigate{"settings/general"},
        steps::NavBack{true},
        steps::AssertRoute{"home"},
        steps::DialogMode{DialogMode::Scripted},
        steps::AssertNotPresented{},
        steps::AssertPresented{"Save changes?"},
        steps::Respond{1, "name.txt", "out/a.txt", true},
        steps::A11yAudit{"root"},
        steps::Tests{},
        steps::RunTests{{"case_a", "case_b"}, ShotPolicy::Always, 60.0, 5.0},
        steps::Focus{"f", false},
        steps::AssertFocused{"f", true},
        steps::ExpectExit{3.0},
        steps::SizeClass{"compact", "medium"},
        steps::Resize{800, 600, true},
    };
}

// Works without expected texts: writing and reading only have to agree with each other. The exact
// texts are pinned by the tables above, so a change made to both sides at once passes here but
// fails there.
TEST(StepRoundTrip, EveryOperationReadsBackFromItsWrittenForm) {
    auto samples = sample_of_every_operation();
    // One mark per operation, set from the position of the held alternative. It catches an
    // operation that was added without a sample, which the loop over the samples alone would not
    // notice.
    std::vector<bool> covered(Step::kOperationCount, false);
    for (auto &step : samples) {
        covered[step.value.index()] = true;
        auto written = step.to_json();
        // Reads from the JSON value first, without any text in between, so a failure here lies in
        // the step's own reading or writing and not in parsing.
        auto back = Step::from_json(written);
        ASSERT_TRUE(back) << written.dump() << ": " << back.error();
        EXPECT_EQ(*back, step) << written.dump();
        // And through the text reader, from the written text.
        auto from_text = Step::from_text(written.dump());
        ASSERT_TRUE(from_text) << from_text.error();
        EXPECT_EQ(*from_text, step) << written.dump();
    }
    // The position in the variant is also used to look up the name, so the message is right only
    // while operation_names() lists the operations in the variant's order.
    for (std::size_t i = 0; i < covered.size(); ++i)
        EXPECT_TRUE(covered[i]) << "no sample for " << operation_names()[i];
}

// The same steps carried by a request line and by a script file, the two
// roads by which steps reach the executor.
TEST(StepRoundTrip, EveryOperationSurvivesARequestLineAndAScriptFile) {
    auto samples = sample_of_every_operation();
    for (auto &step : samples) {
        // A request line is a two-element array holding the token and then the step in its written
        // form.
        const std::string line = nlohmann::json::array({"token", step.to_json()}).dump();
        auto request = Request::from_text(line);
        ASSERT_TRUE(request) << line << ": " << request.error();
        EXPECT_EQ(request->step, step) << line;

        // A script entry carries the step together with options of its own. The trip through
        // to_value and from_json must give back both parts unchanged.
        auto entry = format::ScriptStep::from_json(format::ScriptStep(step).to_value());
        ASSERT_TRUE(entry) << step.to_json().dump() << ": " << entry.error().text();
        EXPECT_EQ(entry->step, step) << step.to_json().dump();
        // No options were set, so none may appear after reading. A field of the step mistaken for
        // an option of the script would show up here.
        EXPECT_TRUE(entry->options.empty()) << nlohmann::json(entry->options).dump();
    }
    // A script may end with "expect_exit" only.
    std::stable_partition(samples.begin(), samples.end(),
                          [](const Step &s) { return s.get_if<steps::ExpectExit>() == nullptr; });
    // The partition puts expect_exit last and leaves the others in their order. It changes samples
    // itself, so the comparison below runs against the same order that is written here.
    const std::string text = format::steps_to_yaml(samples);
    auto back = format::steps_from_yaml(text);
    ASSERT_TRUE(back) << back.error() << "\n" << text;
    // The lengths must match before the loop, which uses one index for both lists; a lost step
    // would otherwise lead to reading past the end of the shorter one.
    ASSERT_EQ(back->size(), samples.size()) << text;
    for (std::size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ((*back)[i], samples[i]) << samples[i].to_json().dump() << "\n" << text;
}

// A writer that keeps each step's entry must arrive at the document itself,
// for no steps, one, and a sample of every operation in turn.
TEST(StepRoundTrip, TheDocumentIsItsHeadAndOneEntryPerStep) {
    std::vector<Step> steps;
    // Captures the growing list by reference, so each call rebuilds the text from the steps
    // present at that moment. The head is told only whether the list is empty, so a writer that
    // keeps its entries needs a new head only when the first step arrives.
    auto parts = [&] {
        std::string text = format::flow_head_yaml(steps.empty());
        for (const Step &step : steps)
            text += format::flow_entry_yaml(step);
        return text;
    };
    // The case of no steps is checked before the loop, since the loop compares only after adding
    // one.
    EXPECT_EQ(parts(), format::steps_to_yaml(steps));
    // The returned list lives until the loop ends, so its steps can be moved out one at a time.
    // The samples stay in their usual order, with expect_exit ahead of two others, because this
    // test only writes and does not read the script back.
    for (Step &step : sample_of_every_operation()) {
        steps.push_back(std::move(step));
        // The whole document is compared after each added step, so the first mismatch points to
        // the entry just appended. Stopping there is deliberate, as each longer document would
        // contain the same difference. The message uses steps.back() because the loop variable has
        // been moved from.
        ASSERT_EQ(parts(), format::steps_to_yaml(steps)) << steps.back().to_json().dump();
    }
}

} // namespace
} // namespace zox_script_protocol
