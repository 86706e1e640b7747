#include "zox_piece_document_editor/document/document.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zox_piece_document_editor {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// "a😀b": the emoji takes UTF-16 units 1 and 2.
const std::string kEmoji = "a\xF0\x9F\x98\x80"
                           "b";

struct ApplyCase {
    const char *name;
    std::string text;
    std::uint64_t revision;
    std::uint64_t expected_revision;
    std::vector<Transaction> transactions;
    bool applied;
    std::string result; // the text afterwards; on a refusal it must be the first text
};

TEST(DocumentApplyTest, Cases) {
    const std::vector<ApplyCase> cases = {
        {"empty list at the current revision", "abc", 4, 4, {}, true, "abc"},
        {"empty list at another revision", "abc", 4, 5, {}, false, "abc"},
        {"empty list below the current revision", "abc", 4, 3, {}, false, "abc"},
        {"r+1", "abc", 0, 1, {{1, {{1, 2, "X"}}}}, true, "aXc"},
        {"r+1 then r+2, the second on the first's text",
         "abc",
         7,
         9,
         {{8, {{3, 3, "d"}}}, {9, {{3, 4, "D"}}}},
         true,
         "abcD"},
        {"a skipped revision keeps the earlier good one out too",
         "abc",
         0,
         3,
         {{1, {{0, 0, "x"}}}, {3, {{0, 0, "y"}}}},
         false,
         "abc"},
        {"a repeated revision", "abc", 2, 2, {{2, {{0, 0, "x"}}}}, false, "abc"},
        {"fits, but the expected revision is another", "abc", 0, 2, {{1, {{0, 1, ""}}}}, false, "abc"},
        {"from inside a surrogate pair", kEmoji, 0, 1, {{1, {{2, 3, ""}}}}, false, kEmoji},
        {"to inside a surrogate pair", kEmoji, 0, 1, {{1, {{0, 2, ""}}}}, false, kEmoji},
        {"around the whole pair", kEmoji, 0, 1, {{1, {{1, 3, "x"}}}}, true, "axb"},
        {"after the pair",
         kEmoji,
         0,
         1,
         {{1, {{3, 4, "B"}}}},
         true,
         "a\xF0\x9F\x98\x80"
         "B"},
        {"overlapping edits", "abcdef", 0, 1, {{1, {{0, 3, "x"}, {2, 4, "y"}}}}, false, "abcdef"},
        {"edits out of order", "abcdef", 0, 1, {{1, {{4, 5, "x"}, {0, 1, "y"}}}}, false, "abcdef"},
        {"edits that touch", "abcdef", 0, 1, {{1, {{0, 2, "x"}, {2, 4, "y"}}}}, true, "xyef"},
        {"two inserts at one place keep their order",
         "ab",
         0,
         1,
         {{1, {{1, 1, "x"}, {1, 1, "y"}}}},
         true,
         "axyb"},
        {"every edit counts in the text before the transaction",
         "hello world",
         0,
         1,
         {{1, {{0, 5, "HELLO!"}, {6, 11, "there"}}}},
         true,
         "HELLO! there"},
        {"append at the end", "abc", 0, 1, {{1, {{3, 3, "d"}}}}, true, "abcd"},
        {"append to an empty text", "", 0, 1, {{1, {{0, 0, "new"}}}}, true, "new"},
        {"past the end", "abc", 0, 1, {{1, {{4, 4, "d"}}}}, false, "abc"},
        {"from after to", "abc", 0, 1, {{1, {{2, 1, ""}}}}, false, "abc"},
        {"a later transaction that does not fit undoes the whole list",
         "abc",
         0,
         2,
         {{1, {{0, 3, "xyz"}}}, {2, {{9, 9, "!"}}}},
         false,
         "abc"},
        {"delete everything", kEmoji, 0, 1, {{1, {{0, 4, ""}}}}, true, ""},
        {"a transaction without edits", "abc", 0, 1, {{1, {}}}, true, "abc"},
        // A text with a lone surrogate, encoded as UTF-8 would be.
        {"malformed UTF-8 in an edit", "abc", 0, 1, {{1, {{0, 0, "\xED\xA0\xBD"}}}}, false, "abc"},
        {"malformed UTF-8 in an edit after a good one",
         "abc",
         0,
         1,
         {{1, {{0, 0, "ok"}, {3, 3, "\xFF"}}}},
         false,
         "abc"},
        {"the largest revision is reached", "abc", kMax - 1, kMax, {{kMax, {{0, 0, "z"}}}}, true, "zabc"},
        {"nothing follows the largest revision", "abc", kMax, 0, {{0, {{0, 0, "z"}}}}, false, "abc"},
        {"nothing follows it even when expected to wrap",
         "abc",
         kMax - 1,
         0,
         {{kMax, {}}, {0, {{0, 0, "z"}}}},
         false,
         "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Document doc(c.text, c.revision);
        Snapshot before = doc.snapshot();
        EXPECT_EQ(doc.apply(c.expected_revision, c.transactions), c.applied);
        EXPECT_EQ(doc.text(), c.result);
        if (c.applied) {
            EXPECT_EQ(doc.revision(), c.expected_revision);
        } else {
            EXPECT_EQ(doc.revision(), c.revision);
            EXPECT_TRUE(doc.rope().same_tree(before.rope));
        }
        // Whatever happened, the snapshot taken before still reads the old text.
        EXPECT_EQ(before.rope.text(), c.text);
        EXPECT_EQ(before.revision, c.revision);
    }
}

TEST(DocumentNewTest, LineEndsBecomeLineFeeds) {
    struct Case {
        std::string text;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"a\r\nb", "a\nb"},
        {"a\rb", "a\nb"},
        {"a\r\r\nb", "a\n\nb"},
        {"a\n\rb", "a\n\nb"},
        {"\r", "\n"},
        {"\r\n", "\n"},
        {"x\r\n\r\n\ry\r", "x\n\n\ny\n"},
        {"no carriage return\n", "no carriage return\n"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Document doc(c.text);
        EXPECT_EQ(doc.text(), c.result);
        EXPECT_EQ(doc.revision(), 0u);
        EXPECT_EQ(normalize_line_ends(c.text), c.result);
    }
}

TEST(DocumentNewTest, LineEndsAcrossChunksAndMalformedText) {
    // A CR LF pair on a chunk boundary of the source text still becomes one LF.
    std::string text(Rope::kMaxChunk - 1, 'a');
    text += "\r\n";
    text += std::string(Rope::kMaxChunk, 'b');
    Document doc(text);
    EXPECT_EQ(doc.rope().bytes(), text.size() - 1);
    EXPECT_EQ(doc.text().find('\r'), std::string::npos);
    EXPECT_EQ(doc.text()[Rope::kMaxChunk - 1], '\n');

    // The rope only ever holds UTF-8; a malformed byte reads as U+FFFD.
    Document bad("a\xFF"
                 "b\r");
    EXPECT_EQ(bad.text(), "a\xEF\xBF\xBD"
                          "b\n");
    EXPECT_EQ(bad.rope().chars(), 4u);
}

TEST(DocumentIndexTest, Utf16OffsetsToCharacters) {
    // "a😀é𝄞" : units a=0, 😀=1..2, é=3, 𝄞=4..5, end=6.
    Document doc("a\xF0\x9F\x98\x80\xC3\xA9\xF0\x9D\x84\x9E");
    struct Case {
        std::uint64_t offset;
        std::optional<std::uint64_t> index;
    };
    const std::vector<Case> cases = {
        {0, 0},
        {1, 1},
        {2, std::nullopt},
        {3, 2},
        {4, 3},
        {5, std::nullopt},
        {6, 4},
        {7, std::nullopt},
        {kMax, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(doc.index(c.offset), c.index);
    }
    EXPECT_EQ(Document().index(0), std::optional<std::uint64_t>(0));
    EXPECT_EQ(Document().index(1), std::nullopt);
}

TEST(DocumentIndexTest, ManyChunksOfPairs) {
    // Only emoji, across many chunks: every odd offset is inside a pair.
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "\xF0\x9F\x98\x80";
    Document doc(text);
    ASSERT_GT(doc.rope().height(), 0u);
    for (std::uint64_t offset = 0; offset <= 10000; ++offset) {
        auto index = doc.index(offset);
        if (offset % 2 == 1)
            ASSERT_FALSE(index) << offset;
        else
            ASSERT_EQ(index, std::optional<std::uint64_t>(offset / 2)) << offset;
    }
}

} // namespace
} // namespace zox_piece_document_editor
