/*
 * Tests how a Document takes in reports, normalizes its first text and turns UTF-16 offsets into
 * character indices. Hand-written cases fix the rules of apply one by one, and a random test then
 * compares long runs of reports with a plain UTF-16 string edited alongside. Both rest on the same
 * contract: a list of transactions is applied completely or changes neither text nor revision. The
 * remaining tests cover line ends, malformed bytes and offsets inside surrogate pairs, in short
 * texts and across chunks.
 */
#include "zox_piece_document_editor/document/document.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zox_process/text/utf8.h"

namespace zox_piece_document_editor {
namespace {

// Used to check that revisions do not wrap around to 0 and that a huge offset finds no character.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// "a😀b": the emoji takes UTF-16 units 1 and 2.
const std::string kEmoji = "a\xF0\x9F\x98\x80"
                           "b";

// The document starts with the text at revision; expected_revision is what the caller tells apply
// the list should lead to, and it may be wrong on purpose.
struct ApplyCase {
    const char *name;
    std::string text;
    std::uint64_t revision;
    std::uint64_t expected_revision;
    std::vector<Transaction> transactions;
    bool applied;
    std::string result; // the text afterwards; on a refusal it must be the first text
};

// Each transaction must carry the revision directly after the one before it, and the last must
// equal the expected revision; an empty list fits only the current one. Offsets are UTF-16 units
// in the text before their transaction: in "hello world" the second edit still uses 6 to 11,
// although the first makes the text one unit longer. Edits must ascend without overlapping, but
// may touch or share a place.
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
        // Taken before apply so that the old version can be checked after the document has moved
        // on.
        Snapshot before = doc.snapshot();
        EXPECT_EQ(doc.apply(c.expected_revision, c.transactions), c.applied);
        EXPECT_EQ(doc.text(), c.result);
        if (c.applied) {
            EXPECT_EQ(doc.revision(), c.expected_revision);
        } else {
            EXPECT_EQ(doc.revision(), c.revision);
            // Stronger than comparing text: a refusal must leave the very same tree in place, not
            // an equal one built again.
            EXPECT_TRUE(doc.rope().same_tree(before.rope));
        }
        // Whatever happened, the snapshot taken before still reads the old text.
        EXPECT_EQ(before.rope.text(), c.text);
        EXPECT_EQ(before.revision, c.revision);
    }
}

// Characters above U+FFFF become a surrogate pair. For U+1F600 the remainder after subtracting
// 0x10000 is 0xF600; its upper bits give 0x3D and so 0xD83D, its lower ten bits give 0x200 and so
// 0xDE00.
std::u16string utf16_of(const std::string &utf8) {
    std::u16string out;
    for (char32_t c : zox_process::utf8::decode(utf8)) {
        if (c > 0xFFFF) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

// True when the unit at the offset is the second half of a pair, which is enough because the text
// is well formed. In a, emoji, b only offset 2 qualifies; the start, the end and offsets past the
// end do not.
bool inside_pair(const std::u16string &text, std::size_t offset) {
    return offset > 0 && offset < text.size() && text[offset] >= 0xDC00 && text[offset] <= 0xDFFF;
}

// Random reports against the page's own model, a UTF-16 string: each
// transaction's edits go in ascending order and all count in the text before
// it; some land inside a pair, overlap or skip a revision and must change nothing.
TEST(DocumentApplyTest, RandomReportsAgainstAUtf16Model) {
    // The pieces take one to four bytes per character. The empty one turns an edit into a pure
    // deletion, or into nothing when its range is empty too.
    const char *typed[] = {
        "a", "\n", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "", "xy\xF0\x9D\x84\x9Ez"};
    for (std::uint64_t seed : {3u, 17u, 99u}) {
        // The seed fixes the whole run, so the trace is enough to repeat a failure.
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed);
        std::string start;
        for (int i = 0; i < 20000; ++i)
            start += typed[rng() % std::size(typed)];
        Document doc(start);
        std::u16string model = utf16_of(start);
        int accepted = 0;
        for (int step = 0; step < 400; ++step) {
            std::vector<Transaction> list;
            // A working copy that moves forward with each transaction; the model takes it over
            // only if the whole list is accepted.
            std::u16string expected = model;
            // Once false it stays false for the rest of the list, since one bad transaction
            // refuses all of them.
            bool fits = true;
            std::uint64_t revision = doc.revision();
            int count = 1 + static_cast<int>(rng() % 3);
            for (int t = 0; t < count; ++t) {
                // Ascending cut points over the text before this transaction.
                std::size_t edits = 1 + rng() % 4;
                std::vector<std::size_t> starts;
                // Mostly on whole characters, now and then inside a pair.
                auto place = [&](std::size_t at) {
                    // An offset inside a pair is moved back to the pair's start seven times out of
                    // eight; otherwise nearly every list would be refused.
                    return inside_pair(expected, at) && rng() % 8 != 0 ? at - 1 : at;
                };
                for (std::size_t i = 0; i < edits; ++i)
                    starts.push_back(place(rng() % (expected.size() + 1)));
                // The places are drawn in any order, but a valid transaction lists its edits in
                // ascending order.
                std::sort(starts.begin(), starts.end());
                Transaction tx{++revision, {}};
                for (std::size_t i = 0; i < edits; ++i) {
                    // Short ranges, as typing and small selections make them.
                    std::size_t limit = i + 1 < edits ? starts[i + 1] : expected.size();
                    // Capping at the next start keeps neighbours from overlapping. Stepping back
                    // out of a pair could put the end before the start: with start 2 inside a pair
                    // and a draw of 0, place may return 1, and the maximum restores 2.
                    std::size_t to = std::max(starts[i], place(std::min(limit, starts[i] + rng() % 4)));
                    tx.edits.push_back({starts[i], to, typed[rng() % std::size(typed)]});
                }
                switch (rng() % 10) {
                case 0: // out of order
                    // Edits that start at the same place are left alone, because swapping them
                    // would not put their starts out of order.
                    if (tx.edits.size() > 1 && tx.edits[0].from < tx.edits.back().from) {
                        std::swap(tx.edits[0], tx.edits.back());
                        fits = false;
                    }
                    break;
                case 1: // a skipped revision
                    // The counter moves on as well, so apply is later given the revision that the
                    // list really ends on, and the gap alone is the reason for the refusal.
                    tx.revision = ++revision;
                    fits = false;
                    break;
                case 2: // past the end
                    // The end of the text is itself a valid offset, so the first invalid one is
                    // the size plus one.
                    tx.edits.back().to = expected.size() + 1;
                    fits = false;
                    break;
                default:
                    break;
                }
                // Looks at the offsets as finally set, after any swap or change above; inside_pair
                // checks the bounds, so an end past the text is not read.
                for (const auto &e : tx.edits)
                    fits = fits && !inside_pair(expected, e.from) && !inside_pair(expected, e.to);
                if (fits) {
                    // Going from the last edit to the first keeps the earlier offsets valid, as
                    // all count in the old text. With x for 0 to 2 and y for 2 to 4, "abcdef"
                    // becomes "abyef" and then "xyef". Two inserts at one place also end up in
                    // list order.
                    for (auto e = tx.edits.rbegin(); e != tx.edits.rend(); ++e)
                        expected.replace(e->from, e->to - e->from, utf16_of(e->text));
                }
                list.push_back(std::move(tx));
            }
            std::uint64_t before = doc.revision();
            ASSERT_EQ(doc.apply(revision, list), fits) << "step " << step;
            if (fits) {
                ++accepted;
                model = std::move(expected);
                ASSERT_EQ(doc.revision(), revision);
            } else {
                ASSERT_EQ(doc.revision(), before);
            }
            // The length is compared after every step, while the full text, which has to be
            // converted as a whole, is compared only every twentieth.
            ASSERT_EQ(doc.rope().utf16(), model.size());
            if (step % 20 == 0) {
                ASSERT_EQ(utf16_of(doc.text()), model) << "step " << step;
            }
        }
        // Covers the steps after the last sampled one, 380.
        EXPECT_EQ(utf16_of(doc.text()), model);
        // Both roads were taken often.
        EXPECT_GT(accepted, 40);
        // Out of 400 steps, more than 40 must be accepted and more than 40 refused; without these
        // bounds a generator that made only one kind of list would go unnoticed.
        EXPECT_LT(accepted, 360);
    }
}

// CR LF counts as one line end and a CR on its own as another. In "a\r\r\nb" the first CR stands
// alone and the second belongs to the LF, which makes two line feeds; in "a\n\rb" the order is
// reversed, so both count.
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
        // The free function must agree with what the constructor does to the same text.
        EXPECT_EQ(normalize_line_ends(c.text), c.result);
    }
}

TEST(DocumentNewTest, LineEndsAcrossChunksAndMalformedText) {
    // A CR LF pair on a chunk boundary of the source text still becomes one LF.
    std::string text(Rope::kMaxChunk - 1, 'a');
    // After kMaxChunk - 1 letters the CR is the last byte that fits in a full chunk, and the LF
    // would open the next one.
    text += "\r\n";
    text += std::string(Rope::kMaxChunk, 'b');
    Document doc(text);
    // Exactly one byte goes, the pair's second; the line feed then stands where the CR was.
    EXPECT_EQ(doc.rope().bytes(), text.size() - 1);
    EXPECT_EQ(doc.text().find('\r'), std::string::npos);
    EXPECT_EQ(doc.text()[Rope::kMaxChunk - 1], '\n');

    // The rope only ever holds UTF-8; a malformed byte reads as U+FFFD.
    Document bad("a\xFF"
                 "b\r");
    EXPECT_EQ(bad.text(), "a\xEF\xBF\xBD"
                          "b\n");
    // a, the replacement character, b and the line feed: the replacement takes three bytes but
    // counts as one character.
    EXPECT_EQ(bad.rope().chars(), 4u);
}

// An offset on a character's first unit gives that character's index, the end gives the character
// count, and an offset inside a pair or past the end gives nothing.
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
    // An empty document still has one valid offset, 0, which is both its start and its end.
    EXPECT_EQ(Document().index(0), std::optional<std::uint64_t>(0));
    EXPECT_EQ(Document().index(1), std::nullopt);
}

TEST(DocumentIndexTest, ManyChunksOfPairs) {
    // Only emoji, across many chunks: every odd offset is inside a pair.
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "\xF0\x9F\x98\x80";
    Document doc(text);
    // Makes sure the lookups below go through a tree with some depth and not a single chunk.
    ASSERT_GT(doc.rope().height(), 0u);
    // 5000 emoji make 10000 units, and the loop includes 10000 itself, the end, which must give
    // index 5000.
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
