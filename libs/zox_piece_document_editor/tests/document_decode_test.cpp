/*
 * Checks the JSON form of transaction lists in both directions: reading it from text or from a
 * value in memory, with the exact error messages, and writing it out again. The table and the
 * surrogate test cover what is accepted and refused, and the last test carries a decoded list on
 * into a Document, where its offsets take effect.
 */
#include "zox_piece_document_editor/document/document.h"
#include "zox_piece_document_editor/document/transaction.h"

#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zox_piece_document_editor {
namespace {

using Expected = std::variant<std::vector<Transaction>, std::string>; // the list, or the error message

// The alternative held in the variant says whether the text must decode or fail, so a case needs
// no separate flag.
struct Case {
    const char *text;
    Expected expected;
};

// A transaction or an edit may be an object with named members in any order or an array read by
// position, and the two forms may be mixed at each level. An array must have exactly the right
// length, while an object may carry extra members. 18446744073709551616 is one more than a u64
// holds, so the parser stores it as a double and the message speaks of floating point.
TEST(TransactionDecodeTest, ObjectAndSequenceForms) {
    const std::vector<Case> cases = {
        {R"([])", std::vector<Transaction>{}},
        {R"([{"revision":3,"edits":[{"from":1,"to":2,"text":"x"}]}])",
         std::vector<Transaction>{{3, {{1, 2, "x"}}}}},
        {R"([[3,[[1,2,"x"]]]])", std::vector<Transaction>{{3, {{1, 2, "x"}}}}},
        {R"([[3,[{"text":"x","to":2,"from":1}]], {"edits":[[0,0,""]],"revision":4}])",
         std::vector<Transaction>{{3, {{1, 2, "x"}}}, {4, {{0, 0, ""}}}}},
        // Members the model does not know are skipped.
        {R"([{"revision":1,"edits":[],"origin":"input.type"}])", std::vector<Transaction>{{1, {}}}},
        {R"([{"revision":1,"edits":[{"from":0,"to":0,"text":"a","kind":1}]}])",
         std::vector<Transaction>{{1, {{0, 0, "a"}}}}},
        {R"([[18446744073709551615,[]]])", std::vector<Transaction>{{18446744073709551615ull, {}}}},
        // A pair of escapes is one emoji.
        {R"([[1,[[0,0,"\ud83d\ude00"]]]])", std::vector<Transaction>{{1, {{0, 0, "\xF0\x9F\x98\x80"}}}}},

        {R"({})", std::string("invalid type: map, expected a sequence")},
        {R"(["x"])", std::string(R"(invalid type: string "x", expected struct Transaction)")},
        {R"([7])", std::string("invalid type: integer `7`, expected struct Transaction")},
        {R"([null])", std::string("invalid type: null, expected struct Transaction")},
        {R"([[]])", std::string("invalid length 0, expected Transaction with 2 elements")},
        {R"([[1]])", std::string("invalid length 1, expected Transaction with 2 elements")},
        {R"([[1,[],2]])", std::string("invalid length 3, expected fewer elements in array")},
        {R"([{"edits":[]}])", std::string("missing field `revision`")},
        {R"([{"revision":1}])", std::string("missing field `edits`")},
        {R"([[-1,[]]])", std::string("invalid value: integer `-1`, expected u64")},
        {R"([[1.5,[]]])", std::string("invalid type: floating point `1.5`, expected u64")},
        {R"([["1",[]]])", std::string(R"(invalid type: string "1", expected u64)")},
        {R"([[18446744073709551616,[]]])",
         std::string("invalid type: floating point `1.8446744073709552e+19`, expected u64")},
        {R"([[1,{}]])", std::string("invalid type: map, expected a sequence")},
        {R"([[1,[true]]])", std::string("invalid type: boolean `true`, expected struct Edit")},
        {R"([[1,[[0,0]]]])", std::string("invalid length 2, expected struct Edit with 3 elements")},
        {R"([[1,[[0,0,"a",1]]]])", std::string("invalid length 4, expected fewer elements in array")},
        {R"([[1,[{"from":0,"text":"a"}]]])", std::string("missing field `to`")},
        {R"([[1,[[0,0,5]]]])", std::string("invalid type: integer `5`, expected a string")},
        {R"([[1,[[0,null,""]]]])", std::string("invalid type: null, expected u64")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto got = read_transactions(c.text);
        // A null pointer here means that the case holds an error message instead of a list.
        if (const auto *list = std::get_if<std::vector<Transaction>>(&c.expected)) {
            // This has to be an ASSERT, since the next line dereferences the result; a failure
            // ends the whole test, so later cases do not run.
            ASSERT_TRUE(got.has_value()) << got.error().message;
            EXPECT_EQ(*got, *list);
        } else {
            ASSERT_FALSE(got.has_value());
            EXPECT_EQ(got.error().message, std::get<std::string>(c.expected));
        }
    }
}

// JavaScript strings may hold a lone surrogate; its escape makes the report
// unreadable, so it is refused whole and never reaches the rope.
TEST(TransactionDecodeTest, LoneSurrogatesAreRefusedWhole) {
    // The third text starts with a good transaction, which must not come back on its own when a
    // later one is unreadable.
    for (const char *text : {
             R"([[1,[[0,0,"\ud83d"]]]])", R"([[1,[[0,0,"\ude00x"]]]])",
             R"([[1,[[0,0,"ok"]]],[2,[[0,0,"a\ud83db"]]]])",
             "[[1,[[0,0,\"\xED\xA0\xBD\"]]]]", // the same surrogate written as raw bytes
         }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read_transactions(text).has_value());
    }
    // A value built in memory that holds malformed UTF-8 is refused as well.
    nlohmann::json built =
        nlohmann::json::array({nlohmann::json::array({1, nlohmann::json::array({
                                                             nlohmann::json::array({0, 0, "\xED\xA0\xBD"}),
                                                         })})});
    // No parser has looked at this value, so decoding has to find the bad bytes itself. The
    // literals 1 and 0 are also stored as signed integers here, unlike numbers parsed from text,
    // and must pass for the message to be about the string.
    auto decoded = decode_transactions(built);
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error().message, "invalid value: malformed UTF-8, expected a string");
}

TEST(TransactionDecodeTest, WrittenFormReadsBack) {
    const std::vector<Transaction> list = {{1, {{0, 3, "\xF0\x9F\x98\x80\n"}, {5, 5, ""}}}, {2, {}}};
    nlohmann::json written = list;
    // The library keeps object members sorted by name, which is why edits precede revision and
    // text precedes to. By default it writes non-ASCII characters as they are and escapes only the
    // line feed.
    EXPECT_EQ(written.dump(),
              R"([{"edits":[{"from":0,"text":"😀\n","to":3},{"from":5,"text":"","to":5}],"revision":1},)"
              R"({"edits":[],"revision":2}])");
    auto back = decode_transactions(written);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, list);
}

// From the page's text to the document: an emoji typed, then a line break before it.
TEST(TransactionDecodeTest, ReportAppliesToTheDocument) {
    // The document starts at revision 0. The first edit puts the emoji at unit 1, giving a, emoji,
    // b; it takes units 1 and 2, so the second edit's offset 3 lies between the emoji and b.
    Document doc("ab");
    auto list = read_transactions(
        R"([[1,[[1,1,"\ud83d\ude00"]]],{"revision":2,"edits":[{"from":3,"to":3,"text":"\n"}]}])");
    ASSERT_TRUE(list.has_value());
    ASSERT_TRUE(doc.apply(2, *list));
    EXPECT_EQ(doc.text(), "a\xF0\x9F\x98\x80\nb");
    // One unit each for a, the line feed and b, and two for the emoji.
    EXPECT_EQ(doc.rope().utf16(), 5u);
}

} // namespace
} // namespace zox_piece_document_editor
