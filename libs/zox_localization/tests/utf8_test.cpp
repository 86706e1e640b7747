// This library once decoded through ICU; the one decoder must read malformed
// text exactly as ICU does, one U+FFFD for each maximal subpart.
#include "zox_process/text/utf8.h"

#include <unicode/utf8.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One decoding step: the scalar produced and the bytes consumed. Comparing both catches a decoder
// that gives the right character but resumes at the wrong byte.
struct Step {
    char32_t scalar;
    std::size_t length;
    bool operator==(const Step &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Step &s) {
    return out << "U+" << std::hex << static_cast<unsigned>(s.scalar) << std::dec << "/" << s.length;
}

// Relies on decode_at giving a length of at least 1 for malformed input too, since a zero length
// would keep this loop from ending.
std::vector<Step> ours(std::string_view text) {
    std::vector<Step> steps;
    for (std::size_t i = 0; i < text.size();) {
        const auto d = zox_process::utf8::decode_at(text, i);
        steps.push_back({d.scalar, d.length});
        i += d.length;
    }
    return steps;
}

std::vector<Step> icu(std::string_view text) {
    std::vector<Step> steps;
    const auto *bytes = reinterpret_cast<const uint8_t *>(text.data());
    const auto n = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < n;) {
        const int32_t start = i;
        UChar32 c = 0;
        // U8_NEXT moves i past what it read and sets c negative for malformed bytes; the next line
        // turns that into U+FFFD so that both lists compare directly.
        U8_NEXT(bytes, i, n, c);
        steps.push_back({c < 0 ? U'\uFFFD' : static_cast<char32_t>(c), static_cast<std::size_t>(i - start)});
    }
    return steps;
}

std::string hex(std::string_view text) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The unsigned char keeps bytes from 0x80 up from turning into negative indexes; byte 0xE2
    // becomes "E2 ".
    for (unsigned char c : text) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
        out += ' ';
    }
    return out;
}

} // namespace

TEST(Utf8, CutShortSequenceIsOneReplacementAsInIcu) {
    // The literal is split because A is a hex digit and would otherwise be taken into the \x82
    // escape. E2 82 lacks its third byte, so it counts as one step of 2 bytes, and A is then read
    // by itself.
    const std::string text = "\xE2\x82"
                             "A";
    const std::vector<Step> want{{0xFFFD, 2}, {U'A', 1}};
    EXPECT_EQ(icu(text), want);
    EXPECT_EQ(ours(text), want);
}

TEST(Utf8, DecodesEveryTextAsIcuDoes) {
    // Every text of one and two bytes...
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
            // Braces make a string of these two bytes, zero bytes included; parentheses would mean
            // a count and a fill character.
            const std::string text{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(ours(text), icu(text)) << hex(text);
            ASSERT_EQ(ours(text.substr(0, 1)), icu(text.substr(0, 1))) << hex(text);
        }
    }
    // ...and many longer ones, built from the bytes where the rules change.
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                   0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE,
                                   0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    // The fixed seed makes the generator give the same sequence on each run, so a failing text can
    // be met again.
    std::mt19937 random(20240305);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(edges) - 1), length(3, 9);
    for (int round = 0; round < 200000; ++round) {
        std::string text(length(random), '\0');
        for (char &c : text)
            c = static_cast<char>(edges[pick(random)]);
        ASSERT_EQ(ours(text), icu(text)) << hex(text);
    }
}
