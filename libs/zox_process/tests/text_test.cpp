#include "zox_process/text/debug_text.h"
#include "zox_process/text/utf8.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zox_process;

TEST(Utf8, DecodesWellFormedAndReplacesEachMalformedByte) {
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
        {"\xE2\x82", {0xFFFD, 0xFFFD}, false},                         // cut short at the end
        {"\xE2x", {0xFFFD, U'x'}, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(utf8::decode(c.text), c.scalars) << c.text;
        EXPECT_EQ(utf8::is_valid(c.text), c.valid) << c.text;
    }
}

TEST(Utf8, AppendRoundTripsAndReplacesWhatUtf8CannotHold) {
    std::string out;
    for (char32_t c : {char32_t(0x41), char32_t(0x7FF), char32_t(0xFFFF), char32_t(0x10FFFF)})
        utf8::append(out, c);
    EXPECT_EQ(utf8::decode(out), (std::vector<char32_t>{0x41, 0x7FF, 0xFFFF, 0x10FFFF}));
    std::string bad;
    utf8::append(bad, 0xD800);
    utf8::append(bad, 0x110000);
    EXPECT_EQ(bad, "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(utf8::is_white_space(0x3000));
    EXPECT_FALSE(utf8::is_white_space(U'x'));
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
