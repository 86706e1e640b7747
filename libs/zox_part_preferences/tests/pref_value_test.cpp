/*
 * Checks how preference values are turned into text and read back, type by type. Tables pair a
 * text with the value it must decode to, or with nullopt where it must be refused, and separate
 * lists hold malformed texts. Round-trip tests then encode a value, decode the result and compare,
 * so both directions have to agree. The tests share no state and can run in any order.
 */
#include "zox_part_preferences/typed/pref_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zox_part_preferences::typed {
namespace {

using std::nullopt;

TEST(PrefValue, IntegerDecoding) {
    // One text is given to all four integer types, because the same digits can fit one width and
    // overflow another. nullopt marks a type that must refuse the text.
    struct Case {
        const char *text;
        std::optional<std::int32_t> i32;
        std::optional<std::int64_t> i64;
        std::optional<std::uint32_t> u32;
        std::optional<std::uint64_t> u64;
    };
    // The lowest 64-bit value has no direct literal: the minus is applied after the digits are
    // read, and 9223372036854775808 does not fit a signed 64-bit integer.
    constexpr auto i64min = std::numeric_limits<std::int64_t>::min();
    // Most rows sit on a type's limit or one past it: 2147483647 fits int32, 2147483648 fits only
    // the other three. "-0" is zero for the signed types but refused by the unsigned ones, which
    // take no minus at all. The 31-digit text for 1 shows that the value decides what fits, not
    // the length of the text.
    const std::vector<Case> cases = {
        {"0", 0, 0, 0u, 0u},
        {"+5", 5, 5, 5u, 5u},
        {"-5", -5, -5, nullopt, nullopt},
        {"-0", 0, 0, nullopt, nullopt},
        {"007", 7, 7, 7u, 7u},
        {"0000000000000000000000000000001", 1, 1, 1u, 1u},
        {"2147483647", 2147483647, 2147483647, 2147483647u, 2147483647u},
        {"2147483648", nullopt, 2147483648, 2147483648u, 2147483648u},
        {"-2147483648", std::numeric_limits<std::int32_t>::min(), -2147483648, nullopt, nullopt},
        {"-2147483649", nullopt, -2147483649, nullopt, nullopt},
        {"4294967295", nullopt, 4294967295, 4294967295u, 4294967295u},
        {"4294967296", nullopt, 4294967296, nullopt, 4294967296u},
        {"9223372036854775807", nullopt, 9223372036854775807, nullopt, 9223372036854775807u},
        {"9223372036854775808", nullopt, nullopt, nullopt, 9223372036854775808u},
        {"-9223372036854775808", nullopt, i64min, nullopt, nullopt},
        {"-9223372036854775809", nullopt, nullopt, nullopt, nullopt},
        {"18446744073709551615", nullopt, nullopt, nullopt, std::numeric_limits<std::uint64_t>::max()},
        {"18446744073709551616", nullopt, nullopt, nullopt, nullopt},
        {"99999999999999999999999999", nullopt, nullopt, nullopt, nullopt},
    };
    for (auto &c : cases) {
        // Names the text in a failure message, since the expectations below look the same for each
        // row.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PrefValue<std::int32_t>::decode(c.text), c.i32);
        EXPECT_EQ(PrefValue<std::int64_t>::decode(c.text), c.i64);
        EXPECT_EQ(PrefValue<std::uint32_t>::decode(c.text), c.u32);
        EXPECT_EQ(PrefValue<std::uint64_t>::decode(c.text), c.u64);
    }
}

TEST(PrefValue, IntegerDecodingRejectsAnythingButSignAndDigits) {
    // The two bytes of the Arabic-Indic digit stand for a digit in UTF-8, yet neither is an ASCII
    // digit, so the text is refused. "+-5" and "++5" check that no more than one sign is taken.
    for (const char *text : {"", "+", "-", " 5", "5 ", "1_000", "0x10", "1.0", "1e3", "+-5", "--5", "++5",
                             "5-", "\xD9\xA3" /* an Arabic-Indic digit */, "5\n"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(PrefValue<std::int32_t>::decode(text));
        EXPECT_FALSE(PrefValue<std::int64_t>::decode(text));
        EXPECT_FALSE(PrefValue<std::uint32_t>::decode(text));
        EXPECT_FALSE(PrefValue<std::uint64_t>::decode(text));
    }
}

// Encodes and decodes a spread of values of one type, and also checks that the text is in its
// shortest form, which a round trip alone would miss because decoding accepts "+5" and "007".
template <class T> void expect_integers_round_trip() {
    using L = std::numeric_limits<T>;
    // For the unsigned types L::min() is 0, so the last and fifth values just repeat zero. For
    // int32 they are -2147483648 and -306783378.
    for (T v : {T(0), T(1), T(42), L::max(), L::min(), T(L::max() / 3), T(L::min() / 7)}) {
        std::string text = PrefValue<T>::encode(v);
        EXPECT_EQ(PrefValue<T>::decode(text), v) << text;
        EXPECT_EQ(text.find('+'), std::string::npos);
        // Looks at the first digit after an optional minus: index 1 in "-12", index 0 in "42".
        // Zero itself is the one text that may begin with '0'.
        EXPECT_TRUE(text == "0" || text[text[0] == '-' ? 1 : 0] != '0') << text; // no leading zeros
    }
}

TEST(PrefValue, IntegersRoundTripInTheirPlainForm) {
    expect_integers_round_trip<std::int32_t>();
    expect_integers_round_trip<std::int64_t>();
    expect_integers_round_trip<std::uint32_t>();
    expect_integers_round_trip<std::uint64_t>();
    // Written as a subtraction because 2147483648 does not fit in an int, while each step of this
    // expression does.
    EXPECT_EQ(PrefValue<std::int32_t>::encode(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(PrefValue<std::int64_t>::encode(-12), "-12");
    EXPECT_EQ(PrefValue<std::uint64_t>::encode(18446744073709551615u), "18446744073709551615");
}

TEST(PrefValue, DoubleEncoding) {
    struct Case {
        double value;
        const char *text;
    };
    // 1e21 and 1e-7 are sizes that many formatters would write with an exponent; here they must
    // come out in full. Negative zero keeps its sign, so that decoding can restore it.
    const std::vector<Case> cases = {
        {1.0, "1"},
        {0.5, "0.5"},
        {1e21, "1000000000000000000000"},
        {1e-7, "0.0000001"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {123.456, "123.456"},
        {0.0, "0"},
        {-0.0, "-0"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    for (auto &c : cases)
        EXPECT_EQ(PrefValue<double>::encode(c.value), c.text) << c.text;
}

TEST(PrefValue, DoubleDecoding) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *text;
        double value;
    };
    // "1e400" and "1e-400" are well-formed but out of range, so they become infinity and zero
    // instead of being refused. "0.001e309" has an exponent above the largest double's 308, yet
    // its value is 1e306 and must come back finite.
    const std::vector<Case> cases = {
        {".5", 0.5},          {"5.", 5.0},
        {"1E3", 1000.0},      {"1e+2", 100.0},
        {"+1.5", 1.5},        {"-0.25", -0.25},
        {"2.5e-3", 0.0025},   {"007.50", 7.5},
        {"-INF", -inf},       {"inf", inf},
        {"+Infinity", inf},   {"INFINITY", inf},
        {"1e400", inf},       {"-1e400", -inf},
        {"0.001e309", 1e306}, {"123456789012345678901234567890", 1.2345678901234568e29},
        {"1e-400", 0.0},      {"-1e-400", -0.0},
        {"0.0", 0.0},         {"4.9406564584124654e-324", 5e-324},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto got = PrefValue<double>::decode(c.text);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.value);
        // 0.0 == -0.0 holds, so the equality check cannot tell them apart; the sign bit can, as
        // for "-1e-400".
        EXPECT_EQ(std::signbit(*got), std::signbit(c.value));
    }
    // NaN is unequal to itself, so these texts cannot go in the table above, whose rows are
    // compared with EXPECT_EQ.
    for (const char *text : {"nan", "NaN", "-nan", "+NAN"}) {
        auto got = PrefValue<double>::decode(text);
        ASSERT_TRUE(got) << text;
        EXPECT_TRUE(std::isnan(*got)) << text;
    }
    // Several of these begin with a valid number, such as "1,5", "1e5.0" and "1.2.3": a decoder
    // that stopped at the first odd character would wrongly return a value. "infinit" checks that
    // the names must be complete.
    for (const char *text :
         {".",      "e5",   " 1",  "1 ",  "",    "+",       "-",   "1e",    "1e+", "0x10",    "1.2.3",
          "nan(1)", "inf ", "+-1", "1,5", "1_0", "infinit", "..5", "1e5.0", "--1", "\xD9\xA3"}) {
        EXPECT_FALSE(PrefValue<double>::decode(text)) << text;
    }
}

TEST(PrefValue, DoublesRoundTrip) {
    using L = std::numeric_limits<double>;
    // Includes the extremes of the type: the largest value needs 309 digits without an exponent,
    // and denorm_min() needs 323 zeros after the point.
    for (double v :
         {0.0, -0.0, 0.1, 1.0 / 3.0, -2.0 / 3.0, 1e21, 1e22, 1e-7, 123456.789, L::max(), -L::max(), L::min(),
          L::denorm_min(), -L::denorm_min(), L::epsilon(), L::infinity(), -L::infinity()}) {
        std::string text = PrefValue<double>::encode(v);
        auto back = PrefValue<double>::decode(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(*back, v) << text;
        EXPECT_EQ(std::signbit(*back), std::signbit(v)) << text;
        EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    }
    // Kept out of the loop because its equality check would fail for NaN even after a correct
    // round trip.
    auto nan = PrefValue<double>::decode(PrefValue<double>::encode(L::quiet_NaN()));
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(PrefValue, BoolsAndTexts) {
    EXPECT_EQ(PrefValue<bool>::encode(true), "true");
    EXPECT_EQ(PrefValue<bool>::encode(false), "false");
    EXPECT_EQ(PrefValue<bool>::decode("true"), true);
    EXPECT_EQ(PrefValue<bool>::decode("false"), false);
    // Bools are matched exactly: unlike the names of the special doubles, a different letter case
    // is refused.
    for (const char *text : {"", "True", "1", "yes", " true", "false "})
        EXPECT_FALSE(PrefValue<bool>::decode(text)) << text;

    // The explicit length 3 keeps the NUL and the 'b' after it; without it the string would end at
    // "a". "\xFF" is not valid UTF-8, so it shows that texts pass through as plain bytes.
    for (std::string text :
         {std::string(), std::string("  spaced  "), std::string("a\0b", 3), std::string("\xFF")}) {
        EXPECT_EQ(PrefValue<std::string>::encode(text), text);
        EXPECT_EQ(PrefValue<std::string>::decode(text), text);
    }
}

} // namespace
} // namespace zox_part_preferences::typed
