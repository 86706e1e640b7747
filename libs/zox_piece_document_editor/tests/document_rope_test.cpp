#include "zox_piece_document_editor/document/rope.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zox_process/text/utf8.h"

namespace zox_piece_document_editor {
namespace {

std::size_t utf8_width(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// The model: the text as scalars, from which UTF-8 and UTF-16 positions are counted the slow way.
struct Model {
    std::u32string scalars;

    static std::string encode(const std::u32string &scalars) {
        std::string out;
        out.reserve(scalars.size() * 4);
        for (char32_t c : scalars)
            zox_process::utf8::append(out, c);
        return out;
    }
    std::string utf8() const { return encode(scalars); }
    void replace(std::size_t from, std::size_t to, const std::u32string &with) {
        scalars.replace(from, to - from, with);
    }
    std::size_t utf16_of(std::size_t chars) const {
        std::size_t units = 0;
        for (std::size_t i = 0; i < chars; ++i)
            units += scalars[i] > 0xFFFF ? 2 : 1;
        return units;
    }
    std::size_t bytes_of(std::size_t chars) const {
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < chars; ++i)
            bytes += utf8_width(scalars[i]);
        return bytes;
    }
};

// Letters, line feeds and characters of two, three and four bytes.
std::u32string random_scalars(std::mt19937_64 &rng, std::size_t count) {
    static const char32_t kinds[] = {U'a', U'z', U'\n', U'\u00e9', U'\u4e2d', U'\U0001F600', U'\U0001D11E'};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kinds) - 1);
    std::u32string out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(kinds[pick(rng)]);
    return out;
}

std::string utf8_of(const std::u32string &scalars) {
    return Model::encode(scalars);
}

// What every rope must keep: chunks of whole characters within their bounds, and counts that add up.
void expect_sound(const Rope &rope, const Model &model) {
    std::string joined;
    std::size_t chunks = 0;
    std::size_t small = 0;
    for (std::string_view chunk : rope) {
        ++chunks;
        small += chunk.size() < Rope::kMinChunk;
        ASSERT_FALSE(chunk.empty());
        ASSERT_LE(chunk.size(), Rope::kMaxChunk);
        ASSERT_TRUE(zox_process::utf8::is_valid(chunk));
        joined.append(chunk);
    }
    // Chunks stay a few KiB: only those at the two ends of the text may be smaller.
    ASSERT_LE(small, 2u) << chunks;
    ASSERT_EQ(joined, model.utf8());
    ASSERT_EQ(rope.chars(), model.scalars.size());
    ASSERT_EQ(rope.bytes(), joined.size());
    ASSERT_EQ(rope.utf16(), model.utf16_of(model.scalars.size()));
    // Balanced: the depth grows with the logarithm of the chunk count.
    if (chunks > 1) {
        ASSERT_LE(rope.height(), std::ceil(std::log2(static_cast<double>(chunks))) + 1) << chunks;
    }
}

TEST(RopeTest, RandomEditsAgainstAModel) {
    for (std::uint64_t seed : {1u, 2u, 3u, 42u}) {
        SCOPED_TRACE(seed);
        std::mt19937_64 rng(seed);
        Model model{random_scalars(rng, 20000)};
        Rope rope(model.utf8());
        expect_sound(rope, model);

        struct Kept {
            Rope rope;
            std::string text;
        };
        std::vector<Kept> kept;
        for (int step = 0; step < 600; ++step) {
            std::size_t n = model.scalars.size();
            std::uniform_int_distribution<std::size_t> at(0, n);
            std::size_t from = at(rng);
            std::size_t to = from;
            std::size_t inserted = 0;
            switch (step % 6) {
            case 0: // typing
            case 1:
                inserted = 1;
                break;
            case 2: // a deletion
                to = std::min(n, from + std::uniform_int_distribution<std::size_t>(0, 40)(rng));
                break;
            case 3: // a replacement
                to = std::min(n, from + std::uniform_int_distribution<std::size_t>(0, 300)(rng));
                inserted = std::uniform_int_distribution<std::size_t>(0, 300)(rng);
                break;
            case 4: // a paste of several chunks
                inserted = std::uniform_int_distribution<std::size_t>(1000, 12000)(rng);
                break;
            case 5: // a large cut, as large as the pastes on average
                to = std::min(n, from + std::uniform_int_distribution<std::size_t>(0, 14000)(rng));
                break;
            }
            std::u32string text = random_scalars(rng, inserted);
            Rope before = rope;
            rope.replace(from, to, utf8_of(text));
            model.replace(from, to, text);
            if (step % 50 == 0)
                kept.push_back({before, before.text()});
            ASSERT_NO_FATAL_FAILURE(expect_sound(rope, model)) << "step " << step;

            // Conversions at a few places, against the model.
            for (int probe = 0; probe < 4; ++probe) {
                std::size_t c = std::uniform_int_distribution<std::size_t>(0, model.scalars.size())(rng);
                std::size_t units = model.utf16_of(c);
                ASSERT_EQ(rope.utf16_of_char(c), units);
                ASSERT_EQ(rope.byte_of_char(c), model.bytes_of(c));
                ASSERT_EQ(rope.char_of_utf16(units), std::optional<std::size_t>(c));
                if (c < model.scalars.size() && model.scalars[c] > 0xFFFF) {
                    ASSERT_EQ(rope.char_of_utf16(units + 1), std::nullopt);
                }
            }
        }
        // Every earlier version still reads as it did.
        for (const auto &k : kept)
            EXPECT_EQ(k.rope.text(), k.text);
    }
}

// Long runs of one kind of edit at one place, the patterns of a person
// typing or holding a key down, must keep the tree balanced and sound.
TEST(RopeTest, RunsOfEditsAtOnePlace) {
    struct Case {
        const char *name;
        std::size_t length; // scalars in the first text
        int steps;
        // The edit of one step: the range to replace and how many scalars to put there.
        std::size_t (*from)(std::size_t chars, int step);
        std::size_t removed;
        std::size_t inserted;
    };
    const std::vector<Case> cases = {
        {"typing at the end", 0, 30000, [](std::size_t n, int) { return n; }, 0, 1},
        {"typing at the start", 0, 30000, [](std::size_t, int) -> std::size_t { return 0; }, 0, 1},
        {"typing in the middle", 1000, 30000, [](std::size_t n, int) { return n / 2; }, 0, 1},
        {"deleting from the start", 60000, 30000, [](std::size_t, int) -> std::size_t { return 0; }, 2, 0},
        {"deleting from the end", 60000, 30000, [](std::size_t n, int) { return n - 2; }, 2, 0},
        {"deleting in the middle", 60000, 30000, [](std::size_t n, int) { return n / 2; }, 2, 0},
        {"overtyping while walking on", 60000, 30000,
         [](std::size_t, int step) -> std::size_t { return 2 * step; }, 1, 1},
        {"pasting a chunk and a half at a walking place", 0, 200,
         [](std::size_t n, int step) { return n * (step % 7) / 7; }, 0, 6000},
    };
    std::mt19937_64 rng(5);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Model model{random_scalars(rng, c.length)};
        Rope rope(model.utf8());
        for (int step = 0; step < c.steps; ++step) {
            std::size_t from = c.from(model.scalars.size(), step);
            std::size_t to = std::min(model.scalars.size(), from + c.removed);
            std::u32string text = random_scalars(rng, c.inserted);
            rope.replace(from, to, utf8_of(text));
            model.replace(from, to, text);
            if (step % 1000 == 0) {
                ASSERT_NO_FATAL_FAILURE(expect_sound(rope, model)) << "step " << step;
            }
        }
        ASSERT_NO_FATAL_FAILURE(expect_sound(rope, model));
    }
}

TEST(RopeTest, EditsToTheWholeRange) {
    struct Case {
        const char *name;
        std::size_t length; // scalars in the first text
        std::size_t from;
        std::size_t to;
        std::size_t inserted;
    };
    const std::vector<Case> cases = {
        {"empty to empty", 0, 0, 0, 0},
        {"empty gains a large text", 0, 0, 0, 30000},
        {"all removed", 30000, 0, 30000, 0},
        {"all but the first character", 30000, 1, 30000, 0},
        {"all but the last character", 30000, 0, 29999, 0},
        {"all replaced by one", 30000, 0, 30000, 1},
        {"the middle replaced by a large text", 30000, 100, 29900, 50000},
        {"one character in a one-chunk text", 10, 5, 6, 1},
        {"a one-chunk text grows past one chunk", 1000, 500, 500, 3000},
    };
    std::mt19937_64 rng(7);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Model model{random_scalars(rng, c.length)};
        Rope rope(model.utf8());
        std::u32string text = random_scalars(rng, c.inserted);
        Rope edited = rope.replaced(c.from, c.to, utf8_of(text));
        Model after = model;
        after.replace(c.from, c.to, text);
        expect_sound(edited, after);
        expect_sound(rope, model);
        EXPECT_EQ(edited.slice(0, edited.chars()), after.utf8());
    }
}

TEST(RopeTest, CopiesShareTheTreeAndCompareByText) {
    Rope a(std::string(50000, 'x'));
    Rope b = a;
    EXPECT_TRUE(a.same_tree(b));
    b.replace(10, 11, "y");
    EXPECT_FALSE(a.same_tree(b));
    EXPECT_NE(a, b);
    b.replace(10, 11, "x");
    // Another tree, the same text.
    EXPECT_FALSE(a.same_tree(b));
    EXPECT_EQ(a, b);
    // Cut differently into chunks, the same text still compares equal.
    Rope c = Rope(std::string(25000, 'x')).replaced(25000, 25000, std::string(25000, 'x'));
    EXPECT_EQ(a, c);
    EXPECT_NE(a, Rope(std::string(49999, 'x')));
    EXPECT_EQ(Rope(), Rope(""));
}

TEST(RopeTest, SlicesAndChunkWalkHeldAcrossEdits) {
    std::mt19937_64 rng(11);
    Model model{random_scalars(rng, 40000)};
    Rope rope(model.utf8());
    for (auto [from, to] : {std::pair<std::size_t, std::size_t>{0, 0},
                            {0, 1},
                            {17, 9000},
                            {39999, 40000},
                            {0, 40000},
                            {20000, 20000}}) {
        SCOPED_TRACE(from);
        EXPECT_EQ(rope.slice(from, to), utf8_of(model.scalars.substr(from, to - from)));
    }
    // A walk that began keeps reading the text it began on.
    auto it = rope.begin();
    std::string walked(*it);
    rope.replace(0, rope.chars(), "gone");
    for (++it; it != rope.end(); ++it)
        walked.append(*it);
    EXPECT_EQ(walked, model.utf8());
    EXPECT_EQ(rope.text(), "gone");
}

} // namespace
} // namespace zox_piece_document_editor
