/*
 * Pins down the text helpers with tables of inputs and expected results: UTF-8 decoding, trimming,
 * quoted and numeric output, calendar dates and percent escapes. The rows concentrate on the
 * edges, where a sequence is cut short, a value is just out of range or an escape is malformed.
 * For UTF-8 the functions are also held against each other: stepping with decode_at has to agree
 * with decode, count and is_valid. Malformed UTF-8 is replaced and decoding goes on, whereas a bad
 * percent escape or an out-of-range date gives no result at all.
 */
#include "zox_process/text/civil_date.h"
#include "zox_process/text/debug_text.h"
#include "zox_process/text/percent.h"
#include "zox_process/text/trim.h"
#include "zox_process/text/utf8.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

using namespace zox_process;

// A replacement covers the longest run of bytes that could still begin a valid sequence. E2 82 is
// such a beginning and gives one U+FFFD, while ED A0 80 gives three, because A0 can never follow
// ED and neither A0 nor 80 can start a character.
TEST(Utf8, DecodesWellFormedAndReplacesEachMaximalSubpart) {
    struct Case {
        std::string text;
        std::vector<char32_t> scalars;
        bool valid;
    };
    const Case cases[] = {
        {"", {}, true},
        {"a\xC3\xA9", {U'a', 0xE9}, true},
        {"\xF0\x9F\x98\x80", {0x1F600}, true},
        {"\xC0\xAF", {0xFFFD, 0xFFFD}, false},                         // overlong
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, false},             // surrogate
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, false}, // past U+10FFFF
        {"\xE2\x82", {0xFFFD}, false},                                 // cut short at the end
        {"\xE2x", {0xFFFD, U'x'}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(utf8::decode(c.text), c.scalars) << c.text;
        EXPECT_EQ(utf8::is_valid(c.text), c.valid) << c.text;
    }
}

namespace {

// One step of the decoder: the scalar and the bytes it took.
struct Step {
    char32_t scalar;
    std::size_t length;
    // Needed to compare whole vectors of steps in one expectation.
    bool operator==(const Step &) const = default;
};

// Lets GoogleTest print a failing step readably: the euro sign appears as U+20ac/3. The stream is
// set back to decimal before the length, or the length would come out in hex.
std::ostream &operator<<(std::ostream &out, const Step &s) {
    return out << "U+" << std::hex << static_cast<unsigned>(s.scalar) << std::dec << "/" << s.length;
}

} // namespace

// Each row: the bytes, then every step of the decoder.
TEST(Utf8, MalformedInputTakesOneReplacementPerMaximalSubpart) {
    constexpr char32_t R = utf8::kReplacement;
    struct Case {
        const char *what;
        std::string text;
        std::vector<Step> steps;
    };
    // The lengths in a row add up to the size of its text, as no byte is skipped or read twice. In
    // the "then a euro" row, F0 9F is one broken subpart of 2 bytes; E2 cannot continue it and
    // starts a new character of 3 bytes, making 5 in all.
    const Case cases[] = {
        // cut short: the bytes that begin a sequence are one subpart, at the end or before another character
        {"2 of 2, cut", "\xC3", {{R, 1}}},
        {"3 of 3, cut", "\xE2\x82", {{R, 2}}},
        {"3 of 3, cut, then A",
         "\xE2\x82"
         "A",
         {{R, 2}, {U'A', 1}}},
        {"4 of 4, cut, then A",
         "\xF0\x9F\x98"
         "A",
         {{R, 3}, {U'A', 1}}},
        {"4 of 4, cut, then a euro", "\xF0\x9F\xE2\x82\xAC", {{R, 2}, {0x20AC, 3}}},
        {"cut by a lead byte", "\xE2\xC3\xA9", {{R, 1}, {0xE9, 2}}},
        // overlong: C0 and C1 begin nothing; E0 and F0 refuse a low second byte
        {"overlong 2", "\xC0\x80", {{R, 1}, {R, 1}}},
        {"overlong 2, high", "\xC1\xBF", {{R, 1}, {R, 1}}},
        {"overlong 3", "\xE0\x80\x80", {{R, 1}, {R, 1}, {R, 1}}},
        {"overlong 3, high", "\xE0\x9F\xBF", {{R, 1}, {R, 1}, {R, 1}}},
        {"overlong 4", "\xF0\x8F\xBF\xBF", {{R, 1}, {R, 1}, {R, 1}, {R, 1}}},
        // surrogates, alone and as a pair written the CESU-8 way
        {"high surrogate", "\xED\xA0\x80", {{R, 1}, {R, 1}, {R, 1}}},
        {"low surrogate", "\xED\xBF\xBF", {{R, 1}, {R, 1}, {R, 1}}},
        {"surrogate pair", "\xED\xA0\xBD\xED\xB8\x80", {{R, 1}, {R, 1}, {R, 1}, {R, 1}, {R, 1}, {R, 1}}},
        // above U+10FFFF
        {"U+110000", "\xF4\x90\x80\x80", {{R, 1}, {R, 1}, {R, 1}, {R, 1}}},
        {"F5 lead", "\xF5\x80\x80\x80", {{R, 1}, {R, 1}, {R, 1}, {R, 1}}},
        {"FF", "\xFF", {{R, 1}}},
        // continuation bytes with nothing to continue
        {"stray continuations", "\x80\xBF", {{R, 1}, {R, 1}}},
        // the worked example of the Unicode standard's chapter 3
        {"mixed",
         "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         {{U'a', 1}, {R, 3}, {R, 2}, {R, 1}, {U'b', 1}, {R, 1}, {U'c', 1}, {R, 1}, {R, 1}, {U'd', 1}}},
        // the edges of what is well formed
        {"U+0080", "\xC2\x80", {{0x80, 2}}},
        {"U+0800", "\xE0\xA0\x80", {{0x800, 3}}},
        {"U+D7FF", "\xED\x9F\xBF", {{0xD7FF, 3}}},
        {"U+E000", "\xEE\x80\x80", {{0xE000, 3}}},
        {"U+FFFF", "\xEF\xBF\xBF", {{0xFFFF, 3}}},
        {"U+10000", "\xF0\x90\x80\x80", {{0x10000, 4}}},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", {{0x10FFFF, 4}}},
    };
    for (const auto &c : cases) {
        std::vector<Step> steps;
        std::vector<char32_t> scalars;
        bool valid = true;
        // The index moves only by the length decode_at reports, so even a broken byte has to
        // report at least 1 or the loop would not end.
        for (std::size_t i = 0; i < c.text.size();) {
            const auto d = utf8::decode_at(c.text, i);
            steps.push_back({d.scalar, d.length});
            scalars.push_back(d.scalar);
            valid = valid && d.valid;
            // Holds only while no row contains a well-formed U+FFFD (EF BF BD), which would be
            // valid and still equal R.
            EXPECT_EQ(d.valid, d.scalar != R) << c.what;
            i += d.length;
        }
        EXPECT_EQ(steps, c.steps) << c.what;
        EXPECT_EQ(utf8::decode(c.text), scalars) << c.what;
        // Counts decoded scalars, replacements included, not bytes.
        EXPECT_EQ(utf8::count(c.text), scalars.size()) << c.what;
        EXPECT_EQ(utf8::is_valid(c.text), valid) << c.what;
    }
}

// Runs of ASCII are passed a word at a time: a sequence at any place among
// them is still read, a broken one found.
TEST(Utf8, ASequenceAmongAsciiIsReadWhereverItFalls) {
    const std::pair<std::string, bool> sequences[] = {{"\xC3\xA9", true},
                                                      {"\xF0\x9F\x98\x80", true},
                                                      {"\xC3", false},
                                                      {"\xED\xA0\x80", false},
                                                      {"\x80", false}};
    for (const auto &[sequence, valid] : sequences) {
        // The text keeps 19 bytes of padding while the sequence moves through it, from the very
        // start to the very end. These 20 positions cover every offset within an 8-byte word at
        // least twice, including those where a sequence straddles two words.
        for (std::size_t before = 0; before < 20; ++before) {
            const std::string text = std::string(before, 'a') + sequence + std::string(19 - before, 'b');
            EXPECT_EQ(utf8::is_valid(text), valid)
                << before << " bytes before " << testing::PrintToString(sequence);
        }
    }
    // Pure ASCII, with no other byte to stop at before the end.
    EXPECT_TRUE(utf8::is_valid(std::string(64, 'x')));
}

TEST(Utf8, AppendRoundTripsAndReplacesWhatUtf8CannotHold) {
    std::string out;
    // One scalar for each encoded length, from 1 to 4 bytes.
    for (char32_t c : {char32_t(0x41), char32_t(0x7FF), char32_t(0xFFFF), char32_t(0x10FFFF)})
        utf8::append(out, c);
    EXPECT_EQ(utf8::decode(out), (std::vector<char32_t>{0x41, 0x7FF, 0xFFFF, 0x10FFFF}));
    std::string bad;
    utf8::append(bad, 0xD800);
    utf8::append(bad, 0x110000);
    // A surrogate and a value past U+10FFFF each become EF BF BD, the encoding of U+FFFD, so the
    // output stays valid UTF-8.
    EXPECT_EQ(bad, "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(utf8::is_white_space(0x3000));
    EXPECT_FALSE(utf8::is_white_space(U'x'));
}

// White space is matched by whole characters, never by single bytes. In the row with three stray
// 80 bytes, the final E2 80 80 is U+2000 and is trimmed, while the strays before it stay, although
// they look like the tail of such a character. The ASCII form leaves all of these alone.
TEST(Trim, UnicodeWhiteSpaceAndAsciiBlanks) {
    struct Case {
        std::string_view in, white_space, ascii;
    } cases[] = {
        {"", "", ""},
        {"  a b \t\n", "a b", "a b"},
        {"\v\fx\r", "x", "x"},
        {"\u3000Zo\u00eb\u00a0", "Zo\u00eb", "\u3000Zo\u00eb\u00a0"},
        {"\u2028\u00a0 ", "", "\u2028\u00a0"},
        {"\xC2\x85x\xC2\x85", "x", "\xC2\x85x\xC2\x85"}, // U+0085 is white space
        {"\x85x\xA0", "\x85x\xA0", "\x85x\xA0"},         // its lone bytes are not
        {"a\xE2\x80", "a\xE2\x80", "a\xE2\x80"},         // nor is a cut-short U+2000
        {"\x80\x80\x80\xE2\x80\x80", "\x80\x80\x80", "\x80\x80\x80\xE2\x80\x80"},
        {"\u200Bx", "\u200Bx", "\u200Bx"}, // zero width space is not White_Space
    };
    for (const auto &c : cases) {
        EXPECT_EQ(text::trim_white_space(c.in), c.white_space) << c.in;
        EXPECT_EQ(text::trim_ascii(c.in), c.ascii) << c.in;
    }
    EXPECT_EQ(text::trim_white_space_start("\u00a0 a \u00a0"), "a \u00a0");
    EXPECT_EQ(text::trim_white_space_end("\u00a0 a \u00a0"), "\u00a0 a");
    // U+3000 takes 3 bytes in UTF-8; the function measures a blank at the start of the text, so "a
    // " gives 0.
    EXPECT_EQ(text::white_space_length("\u3000a"), 3u);
    EXPECT_EQ(text::white_space_length("a "), 0u);
    // A format with its own blanks: HTML's leave the vertical tab.
    EXPECT_EQ(text::trim_ascii("\v x\f", " \t\n\f\r"), "\v x");
}

TEST(DebugText, QuotesAndEscapes) {
    struct Case {
        std::string_view in, out;
    } cases[] = {{"zox.piece.stepper", "\"zox.piece.stepper\""},
                 {"a\"b\\c", "\"a\\\"b\\\\c\""},
                 {"tab\there\n", "\"tab\\there\\n\""},
                 {std::string_view("\x01", 1), "\"\\u{1}\""},
                 {"\xC3\xA9", "\"\xC3\xA9\""},
                 {"\xC2\x85", "\"\\u{85}\""},
                 {"a\xFF"
                  "b",
                  "\"a\\xffb\""}};
    for (auto &c : cases)
        EXPECT_EQ(text::debug_quoted(c.in), c.out);
}

// The display form writes out all digits, so 1e21 becomes a 1 with 21 zeros. The debug form
// switches to an exponent for very large and very small values and marks whole numbers with ".0".
// Negative zero keeps its sign in both.
TEST(DebugText, NumbersInTheirShortestForms) {
    struct Case {
        double in;
        std::string display, debug;
    } cases[] = {{1, "1", "1.0"},
                 {0.5, "0.5", "0.5"},
                 {1e21, "1000000000000000000000", "1e21"},
                 {1.5e-7, "0.00000015", "1.5e-7"},
                 {-0.0, "-0", "-0.0"}};
    for (auto &c : cases) {
        EXPECT_EQ(text::display_number(c.in), c.display) << c.in;
        EXPECT_EQ(text::debug_number(c.in), c.debug) << c.in;
    }
    EXPECT_EQ(text::display_number(std::nan("")), "NaN");
}

// Days count from 1970-01-01, which is day 0, and go negative before it. The rows around -719468
// step from 1 March of year 0 back to its leap day, and -719529 crosses into year -1, so division
// that rounds toward zero instead of down would show up here.
TEST(CivilDate, DaysAndDatesBothWays) {
    struct Case {
        std::int64_t days;
        text::CivilDate date;
    } cases[] = {
        {0, {1970, 1, 1}},       {-1, {1969, 12, 31}},      {11016, {2000, 2, 29}},
        {19782, {2024, 2, 29}},  {-719468, {0, 3, 1}},      {-719469, {0, 2, 29}}, // year 0 is a leap year
        {-719529, {-1, 12, 31}}, {2932896, {9999, 12, 31}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(text::civil_from_days(c.days), c.date) << c.days;
        EXPECT_EQ(text::days_from_civil(c.date.year, c.date.month, c.date.day), c.days) << c.days;
    }
    // A day past the end of its month runs on into the next: 2023 has no 29 February, so it counts
    // as 1 March.
    EXPECT_EQ(text::days_from_civil(2023, 2, 29), text::days_from_civil(2023, 3, 1));
}

TEST(CivilDate, YearsBeyond32BitsAreRefused) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    const std::int64_t first = text::days_from_civil(kMin, 1, 1);
    const std::int64_t last = text::days_from_civil(kMax, 12, 31);
    EXPECT_EQ(text::civil_from_days(first), (text::CivilDate{kMin, 1, 1}));
    EXPECT_EQ(text::civil_from_days(last), (text::CivilDate{kMax, 12, 31}));
    // One day beyond either end needs a year that does not fit in 32 bits, so there is no date to
    // give.
    EXPECT_FALSE(text::civil_from_days(first - 1));
    EXPECT_FALSE(text::civil_from_days(last + 1));
    // The extreme day counts must be refused as well, without the arithmetic overflowing on the
    // way.
    EXPECT_FALSE(text::civil_from_days(std::numeric_limits<std::int64_t>::max()));
    EXPECT_FALSE(text::civil_from_days(std::numeric_limits<std::int64_t>::min()));
}

// A single bad escape refuses the whole text, so the caller never gets a partly decoded path. That
// covers escapes cut short, digits that are not hex, and %00. An escaped slash decodes only when
// slash_allowed is set; otherwise %2f could add a separator the undecoded text did not have.
TEST(PercentDecoded, EscapesDecodeAndMalformedOnesAreRefused) {
    using zox_process::text::percent_decoded;
    struct Case {
        const char *text;
        bool slash_allowed;
        std::optional<std::string> want;
    };
    const Case cases[] = {
        {"/a%20b/c%C3%A9", true, "/a b/c\xC3\xA9"},
        {"/plain", true, "/plain"},
        {"/a%2Fb", true, "/a/b"},
        {"/a%2fb", false, std::nullopt},
        {"/a%2", true, std::nullopt},
        {"/a%zz", true, std::nullopt},
        {"/a%00b", true, std::nullopt},
        {"/a%", true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(percent_decoded(c.text, c.slash_allowed), c.want);
    }
}
