// Request lines: the two forms, the reader's messages and their positions,
// the nesting limit, number forms.
#include <gtest/gtest.h>

#include "test_support.h"
#include "zox_script_protocol/request/request.h"

namespace zox_script_protocol {
namespace {

// One request line that must be refused, with the exact message. The whole text is compared, so a
// column that shifts by one fails the case just as changed wording does.
struct LineCase {
    std::string line;
    const char *message; // full text with position
};

// Runs a table of refusals. A line that is accepted ends this helper at the ASSERT, so the cases
// after it do not run, while a wrong message is recorded and the loop goes on. An ASSERT leaves
// the helper alone, not the test that called it.
void expect_refused(const std::vector<LineCase> &cases) {
    for (auto &c : cases) {
        auto request = Request::from_text(c.line);
        // The error may be read once the result is known to hold no request, hence the ASSERT
        // before the comparison.
        ASSERT_FALSE(request.has_value()) << c.line;
        EXPECT_EQ(request.error(), c.message) << c.line;
    }
}

// The object form names its members and may give them in any order, here the step before the
// token. The array form goes by place: token first, then the step as an array led by its op. Both
// must build equal requests.
TEST(RequestLine, ReadsBothFormsInAnyMemberOrder) {
    auto object = Request::from_text(R"({"step":{"op":"assert_visible","id":"b1"},"token":"t"})");
    ASSERT_TRUE(object) << object.error();
    auto array = Request::from_text(R"(["t",["assert_visible","b1"]])");
    ASSERT_TRUE(array) << array.error();
    EXPECT_EQ(*object, *array);
    EXPECT_EQ(object->token, "t");
    EXPECT_EQ(object->step.op(), "assert_visible");

    // Lines that must be accepted: a foreign member after or between the known ones, blanks around
    // the object, a positional step inside an object request, and escapes in the token. The
    // carriage return stands in an ordinary literal because a raw string would hold a backslash
    // and an r instead of the byte.
    for (std::string line : {
             R"({"token":"t","step":{"op":"wait_idle"},"id":7})",
             R"(  {"token":"t","step":{"op":"undo"}}   )"
             "\r",
             R"({"token":"t","x":{"deep":[1,2,{"a":null}]},"step":["undo"]})",
             R"({"token":"t\u00e9\n","step":{"op":"undo"}})",
         }) {
        auto r = Request::from_text(line);
        // The error is read on the failing branch alone, since a result that holds a request has
        // no error to print.
        EXPECT_TRUE(r) << line << ": " << (r ? "" : r.error());
    }
    // Escapes must come out as UTF-8. U+00E9 becomes C3 A9. The surrogate pair D83D DE00 joins to
    // 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, which is the four bytes F0 9F 98 80, not two
    // separate three-byte sequences.
    EXPECT_EQ(Request::from_text(R"({"token":"t\u00e9\ud83d\ude00","step":{"op":"undo"}})")->token,
              "t\xC3\xA9\xF0\x9F\x98\x80");
}

// Columns count from 1, and the place depends on the fault. A missing member is found when its
// object closes, so it is placed at that closing brace: in the first case the step opens at column
// 21 and closes at 32. A wrong string value is placed at its closing quote, and a single-digit
// number at the digit.
TEST(RequestLine, StructureFaultsArePlaced) {
    // The length of a positional step leaves out its op, so an array holding just the op has
    // length 0, and one with two further texts has length 2. Too few elements are worded by the
    // struct variant, too many by the sequence. The list of ops is part of the message, so adding,
    // renaming or reordering an op means editing both cases that spell it out.
    expect_refused({
        {R"({"token":"t","step":{"op":"tap"}})", "missing field `id` at line 1 column 32"},
        {R"(["t",{"op":"tap"}])", "missing field `id` at line 1 column 17"},
        {R"(["t",["assert_visible"]])",
         "invalid length 0, expected struct variant Step::AssertVisible with 1 element at line 1 column 23"},
        {R"(["t",["assert_visible","a","b"]])",
         "invalid length 2, expected 1 element in sequence at line 1 column 31"},
        {R"({"step":{"op":"undo"}})", "missing field `token` at line 1 column 22"},
        {R"({"token":"t"})", "missing field `step` at line 1 column 13"},
        {R"({"token":5,"step":{"op":"undo"}})",
         "invalid type: integer `5`, expected a string at line 1 column 10"},
        {R"({"token":"t","token":"u"})", "duplicate field `token` at line 1 column 20"},
        {R"({"token":"t","step":{"op":"undo"},"step":1})", "duplicate field `step` at line 1 column 40"},
        // A repeated key is placed at its closing quote, whatever follows it.
        {R"({"token":"t","token"})", "duplicate field `token` at line 1 column 20"},
        {R"({"token":"t","token"  })", "duplicate field `token` at line 1 column 20"},
        {R"({"token":"t","step":{"op":"undo"},"step"})", "duplicate field `step` at line 1 column 40"},
        {R"({"token":"t","step":{"op":"undo"},"step" })", "duplicate field `step` at line 1 column 40"},
        {R"([])", "invalid length 0, expected struct Request with 2 elements at line 1 column 2"},
        {R"(["t"])", "invalid length 1, expected struct Request with 2 elements at line 1 column 5"},
        {R"(["t",{"op":"undo"},1])", "trailing characters at line 1 column 20"},
        {R"(["t",{"op":"undo"},])", "trailing comma at line 1 column 20"},
        {R"({"token":"t","step":{"op":"undo"}} x)", "trailing characters at line 1 column 36"},
        {R"({"token":"t","step":{"op":"undo"}}{})", "trailing characters at line 1 column 35"},
        {R"("abc")", R"(invalid type: string "abc", expected struct Request at line 1 column 5)"},
        {R"(5)", "invalid type: integer `5`, expected struct Request at line 1 column 1"},
        {R"({"token":"t","step":"undo"})",
         R"(invalid type: string "undo", expected internally tagged enum Step at line 1 column 26)"},
        {R"({"token":"t","step":{"op":"Tap"}})",
         "unknown variant `Tap`, expected one of `id_catalog`, `id_mounted`, `wait_for`, `wait_idle`, "
         "`memory_usage`, `memory_watch`, `scroll_to`, `tap`, `key`, `press`, `long_press`, `double_tap`, "
         "`touches`, `pointer`, `drop`, `drag`, `hover`, `pan`, `pinch`, `rotate`, `submit`, `input`, "
         "`set_value`, `toggle`, `activate`, `select`, `reorder`, `undo`, `redo`, `expand`, `tree_move`, "
         "`delete_row`, `swipe_row`, `web_eval`, `context_menu`, `menu`, `toolbar`, `assert_visible`, "
         "`assert_missing`, `assert_hidden`, `assert_text`, `assert_value`, `assert_frame`, "
         "`assert_displayed`, `sample_pixel`, `assert_opened_url`, `assert_announced`, `assert_native`, "
         "`assert_no_placeholders`, `close_window`, `screenshot`, `pause`, `deep_link`, `open_url`, "
         "`navigate`, `nav_back`, `assert_route`, `dialog_mode`, `assert_not_presented`, `assert_presented`, "
         "`respond`, `a11y_audit`, `tests`, `run_tests`, `focus`, `assert_focused`, `expect_exit`, "
         "`size_class`, `resize` at line 1 column 31"},
        {R"({"token":"t","step":{"op":5}})",
         "invalid type: integer `5`, expected variant identifier at line 1 column 27"},
        {R"({"token":"t","step":{"op":"tap","op":"key"}})", "duplicate field `op` at line 1 column 36"},
        {R"({"token":"t","step":{"op":"tap","op"}})", "duplicate field `op` at line 1 column 36"},
        {R"({"token":"t","step":{"op":"tap","op" }})", "duplicate field `op` at line 1 column 36"},
        {R"({"token":"t","step":{"id":"a"}})", "missing field `op` at line 1 column 30"},
        {R"({"token":"t","step":[]})", "missing field `op` at line 1 column 22"},
        {R"({"token":"t","step":{"op":"tap","id":"a","id":"b"}})",
         "duplicate field `id` at line 1 column 50"},
        // A misspelled tag is reported before a wrong field that follows it.
        {R"({"token":"t","step":{"op":"tapp","id":5}})",
         R"(unknown variant `tapp`, expected one of `id_catalog`, `id_mounted`, `wait_for`, `wait_idle`, `memory_usage`, `memory_watch`, `scroll_to`, `tap`, `key`, `press`, `long_press`, `double_tap`, `touches`, `pointer`, `drop`, `drag`, `hover`, `pan`, `pinch`, `rotate`, `submit`, `input`, `set_value`, `toggle`, `activate`, `select`, `reorder`, `undo`, `redo`, `expand`, `tree_move`, `delete_row`, `swipe_row`, `web_eval`, `context_menu`, `menu`, `toolbar`, `assert_visible`, `assert_missing`, `assert_hidden`, `assert_text`, `assert_value`, `assert_frame`, `assert_displayed`, `sample_pixel`, `assert_opened_url`, `assert_announced`, `assert_native`, `assert_no_placeholders`, `close_window`, `screenshot`, `pause`, `deep_link`, `open_url`, `navigate`, `nav_back`, `assert_route`, `dialog_mode`, `assert_not_presented`, `assert_presented`, `respond`, `a11y_audit`, `tests`, `run_tests`, `focus`, `assert_focused`, `expect_exit`, `size_class`, `resize` at line 1 column 32)"},
        // A fault inside the step comes before a missing token.
        {R"({"step":{"op":"tap"}})", "missing field `id` at line 1 column 20"},
    });
}

// At the end of input the column equals the number of bytes read: 0 for an empty line, 3 for three
// blanks. Other faults are mostly placed at the byte that broke the rule. In the number cases the
// value starts at column 42, so `01` fails at 43 on the second digit, and `1.` fails at 44 on the
// brace that follows.
TEST(RequestLine, SyntaxFaults) {
    // Two cases use ordinary literals because they need a real tab and a real FF byte, which a raw
    // string cannot spell. The FF byte stands at column 11 but is reported at 12, the closing
    // quote, whereas the tab is reported where it stands. The same `[1,]` gives "trailing comma"
    // inside a step's value and "expected value" inside a foreign member, so the two paths word
    // their faults differently.
    expect_refused({
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"{", "EOF while parsing an object at line 1 column 1"},
        {R"({"token")", "EOF while parsing an object at line 1 column 8"},
        {R"({"token" "t"})", "expected `:` at line 1 column 10"},
        {R"({"token":"t" "step":1})", "expected `,` or `}` at line 1 column 14"},
        {R"({1:2})", "key must be a string at line 1 column 2"},
        {R"({"token":"t",})", "trailing comma at line 1 column 14"},
        {R"({"token":"t","step":["assert_value","a",[1,]]})", "trailing comma at line 1 column 44"},
        {R"({"token":"t","step":["assert_value","a",[1 2]]})", "expected `,` or `]` at line 1 column 44"},
        {R"({"token":"t","step":["assert_value","a",[1)", "EOF while parsing a list at line 1 column 42"},
        {R"({"token":nul})", "expected ident at line 1 column 13"},
        {R"({"token":tru)", "EOF while parsing a value at line 1 column 12"},
        {R"({"token":"t","step":{"op":"pause","secs":01}})", "invalid number at line 1 column 43"},
        {R"({"token":"t","step":{"op":"pause","secs":-}})", "invalid number at line 1 column 43"},
        {R"({"token":"t","step":{"op":"pause","secs":1.}})", "invalid number at line 1 column 44"},
        {R"({"token":"t","step":{"op":"pause","secs":1e}})", "invalid number at line 1 column 44"},
        {R"({"token":"t","step":{"op":"pause","secs":1e400}})", "number out of range at line 1 column 46"},
        {R"({"token":"t","step":{"op":"pause","secs":x}})", "expected value at line 1 column 42"},
        {R"({"token":"a\qb"})", "invalid escape at line 1 column 13"},
        {R"({"token":"a)", "EOF while parsing a string at line 1 column 11"},
        {"{\"token\":\"a\tb\"}",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 12"},
        {R"({"token":"\ud800"})", "unexpected end of hex escape at line 1 column 17"},
        {"{\"token\":\"\xff\"}", "invalid unicode code point at line 1 column 12"},
        // Foreign values are checked for syntax although they are dropped.
        {R"({"token":"t","x":[1,],"step":["undo"]})", "expected value at line 1 column 21"},
        {R"({"token":"t","x":{"a" 1},"step":["undo"]})", "expected `:` at line 1 column 23"},
    });
}

TEST(RequestLine, NumberForms) {
    // Tiny magnitudes round to zero; a whole number written with a fraction stays a fraction.
    auto tiny = Step::from_text(R"({"op":"pause","secs":1e-400})");
    // Underflow and overflow are treated differently: 1e-400 is accepted and becomes 0.0, while
    // 1e400 is refused as out of range in the syntax cases.
    ASSERT_TRUE(tiny) << tiny.error();
    EXPECT_EQ(tiny->get_if<steps::Pause>()->secs, 0.0);
    // An exponent makes a number a fraction even when its value is whole, so 1E0 is reported as
    // `1.0` and does not fit a u32 field. The number fills columns 31 to 33 and the fault is
    // placed at 34, the step's closing brace, because the field's type is judged after the step
    // has been read.
    EXPECT_EQ(Step::from_text(R"({"op":"tap","id":"a","repeat":1E0})").error(),
              "invalid type: floating point `1.0`, expected u32 at line 1 column 34");
    // This is one below the smallest 64-bit signed integer, so it cannot be kept as an integer and
    // falls back to a double, printed in its shortest exact form. The 20 characters end at column
    // 50 and the brace is at 51.
    EXPECT_EQ(Step::from_text(R"({"op":"tap","id":"a","repeat":-9223372036854775809})").error(),
              "invalid type: floating point `-9.223372036854776e18`, expected u32 at line 1 column 51");
    // Kinds at the edges: `-0` must become a fraction because an integer has no negative zero, and
    // the 30-digit number exceeds 64 bits, so it becomes a fraction too.
    auto v =
        testing_support::parse(R"([0, -0, 1.5e300, 123456789012345678901234567890, 1e16, 0.0001, 1e-7])");
    std::vector<std::string> described;
    for (auto &item : v.items)
        described.push_back(describe_found(item));
    // The descriptions fix how numbers are quoted in messages. A fraction keeps a dot or an
    // exponent so that it cannot be mistaken for an integer: 1e16 stays in exponent form and
    // 0.0001 is written out, while 1e-7 goes back to an exponent.
    EXPECT_EQ(described,
              (std::vector<std::string>{"integer `0`", "floating point `-0.0`", "floating point `1.5e300`",
                                        "floating point `1.2345678901234568e29`", "floating point `1e16`",
                                        "floating point `0.0001`", "floating point `1e-7`"}));
}

// Wraps the inner text in the given number of arrays, so nested(2) is `[[1]]`. The count must not
// be negative, because the cast to size_t would turn it into a huge length.
std::string nested(int levels, const char *inner = "1") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner +
           std::string(static_cast<std::size_t>(levels), ']');
}

// The limit counts open containers from the request inwards: 127 levels pass and the 128th is
// refused.
TEST(RequestLine, NestingLimit) {
    // The request is level 1 and its step level 2: 125 arrays inside make 127.
    auto accepted = Request::from_text(R"({"token":"t","step":{"op":"assert_value","id":"a","value":)" +
                                       nested(125) + "}}");
    EXPECT_TRUE(accepted) << accepted.error();
    auto refused = Request::from_text(R"({"token":"t","step":{"op":"assert_value","id":"a","value":)" +
                                      nested(126) + "}}");
    ASSERT_FALSE(refused);
    // The text before the arrays is 58 bytes long, so the 126th bracket is at column 58 + 126 =
    // 184. With the request and the step it opens level 128, and the fault is placed at that
    // bracket.
    EXPECT_EQ(refused.error(), "recursion limit exceeded at line 1 column 184");

    // Far deeper input is refused the same way, never by exhausting the stack.
    auto deep = Request::from_text(R"({"token":"t","step":["assert_value","a",)" + nested(1000000) + "]}");
    ASSERT_FALSE(deep);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The column is left open here.
    EXPECT_EQ(deep.error().rfind("recursion limit exceeded", 0), 0u);
    // With no closing brackets at all, the limit has to be noticed on the way in. A reader that
    // checked it on closing would report the end of input instead.
    auto unclosed =
        Request::from_text(R"({"token":"t","step":["assert_value","a",)" + std::string(1000000, '['));
    ASSERT_FALSE(unclosed);
    EXPECT_EQ(unclosed.error().rfind("recursion limit exceeded", 0), 0u);

    // A foreign member is skipped without the limit, and without recursion.
    auto foreign = Request::from_text(R"({"token":"t","x":)" + nested(1000000) + R"(,"step":["undo"]})");
    EXPECT_TRUE(foreign) << foreign.error();
    // The skipping path must still notice that the input ends inside a list. The prefix is 17
    // bytes and a million brackets follow, hence column 1000017.
    auto foreign_unclosed = Request::from_text(R"({"token":"t","x":)" + std::string(1000000, '['));
    ASSERT_FALSE(foreign_unclosed);
    EXPECT_EQ(foreign_unclosed.error(), "EOF while parsing a list at line 1 column 1000017");

    // Values handed in already parsed are held to the same limit.
    nlohmann::json value = 1;
    // Each pass puts the former value into a new one-element array, giving 200 levels around the
    // number, well past the limit of 127.
    for (int i = 0; i < 200; ++i)
        value = nlohmann::json::array({value});
    auto from_json = Step::from_json({{"op", "assert_value"}, {"id", "a"}, {"value", value}});
    ASSERT_FALSE(from_json);
    // There is no text to point into when the step comes from a parsed value, so the message
    // carries no line or column.
    EXPECT_EQ(from_json.error(), "recursion limit exceeded");
}

} // namespace
} // namespace zox_script_protocol
