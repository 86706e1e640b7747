/*
 * Checks how numbers are rounded, written and read back in each locale's form, from plain decimal
 * text up to the NUMBER function in messages. Rounding works on the shortest decimal digits of a
 * double, and the locale formatters, the percent formatter and the message functions are tested by
 * their final strings. Parsing is tested against the same forms, including a round trip from
 * format_in to parse_in. The tests share only the constants and the strip_marks helper.
 */
#include "zox_localization/decimal/decimal.h"
#include "zox_localization/detail/decimal_text.h"
#include "zox_localization/locale/bundles.h"
#include "zox_localization/number/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace zox_localization;

namespace {

// The two no-break spaces differ by locale and look alike when printed: the tests expect the
// narrow one in French and the wide one in German and Spanish percentages.
const std::string NNBSP = "\u202F";
const std::string NBSP = "\u00A0";

// Removes the direction marks U+200E, U+200F and U+061C, so that expected texts need not list
// those a locale puts around signs and digits. It works on UTF-8 bytes, and isolation marks are
// left in.
std::string strip_marks(const std::string &s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 3, "\u200E") == 0 || s.compare(i, 3, "\u200F") == 0) {
            // The mark is three bytes long: two are skipped here and the third by the loop's own
            // increment. The two-byte mark below needs just one.
            i += 2;
            continue;
        }
        if (s.compare(i, 2, "\u061C") == 0) {
            i += 1;
            continue;
        }
        out += s[i];
    }
    return out;
}

} // namespace

TEST(DecimalText, RoundingIsHalfToEvenOnTheShortestDecimal) {
    // Ties go to the even digit: 0.125 gives 0.12 and 0.135 gives 0.14. The tie is judged on the
    // shortest decimal that reads back as the same double, so 2.675 rounds up to 2.68 even though
    // its stored binary value lies slightly below. A carry may add a digit, as in 9.995 to 10.00,
    // and the sign survives rounding to zero.
    struct Case {
        double value;
        std::size_t digits;
        const char *want;
    } cases[] = {
        {0.125, 2, "0.12"},
        {0.135, 2, "0.14"},
        {2.675, 2, "2.68"},
        {0.5, 0, "0"},
        {1.5, 0, "2"},
        {2.5, 0, "2"},
        {9.995, 2, "10.00"},
        {-0.001, 2, "-0.00"},
        {1e21, 0, "1000000000000000000000"},
        {1234.5, 2, "1234.50"},
        {1e30, 0, "1000000000000000000000000000000"}, // shortest digits, not the binary expansion
        {0.1 + 0.2, 20, "0.30000000000000004000"},
    };
    for (const auto &c : cases) {
        auto d = detail::DecimalText::from_double(c.value);
        ASSERT_TRUE(d);
        // Padding comes last because trimming would take its zeros away again. For 0.1 + 0.2 the
        // shortest text has 17 fraction digits, and three zeros bring it to the 20 asked for.
        d->round_fraction(c.digits);
        d->trim_trailing_zeros();
        d->pad_fraction(c.digits);
        EXPECT_EQ(d->text(), c.want) << c.value;
    }
    auto s = detail::DecimalText::from_double(123456);
    // Digits dropped before the decimal point become zeros, so the magnitude stays: 123456 gives
    // 120000.
    s->round_significant(2);
    EXPECT_EQ(s->text(), "120000");
    auto z = detail::DecimalText::from_double(0.000999);
    // Rounding the first 9 up carries into the next place, and the text keeps four fraction
    // digits. The last zero remains because nothing trims it here.
    z->round_significant(1);
    EXPECT_EQ(z->text(), "0.0010");
}

TEST(DecimalFormat, LocaleTextsAndFallbacks) {
    double nan = std::numeric_limits<double>::quiet_NaN();
    double inf = std::numeric_limits<double>::infinity();
    // NaN and the infinities are written the same way whatever digits are asked for. A tag that
    // yields no formatter still rounds and pads but gets no grouping, so 1234.5 becomes "1234.50"
    // and not "1,234.50".
    struct Case {
        const char *locale;
        std::size_t digits;
        double value;
        std::string want;
    } cases[] = {
        {"en", 2, 1234.5, "1,234.50"},
        {"en", 2, 0.125, "0.12"},
        {"en", 2, nan, "NaN"},
        {"en", 0, inf, "inf"},
        {"en", 0, -inf, "-inf"},
        {"de", 1, 1234.5, "1.234,5"},
        {"fr", 0, 1234567, "1" + NNBSP + "234" + NNBSP + "567"},
        {"ar", 0, 25, "\u0662\u0665"},
        {"en", 25, 0.5, "0.50000000000000000000"}, // at most 20 digits
        {"not a locale", 2, 1234.5, "1234.50"},    // no formatter: plain text
        {"", 1, 2.25, "2.2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decimal::format_decimal_in(c.locale, c.digits, c.value), c.want)
            << c.locale << " " << c.value;
}

TEST(DecimalFormat, PercentPlacement) {
    // The value is a fraction, so 0.25 is shown as 25. The table covers the sign after the number,
    // with no space or with one of the two no-break spaces, and before it, as in Turkish and
    // Basque. Swiss French and Swiss German drop the space that their base languages use.
    struct Case {
        const char *locale;
        std::string want;
    } cases[] = {
        {"en", "25%"},
        {"fr", "25" + NNBSP + "%"},
        {"fr-CH", "25%"},
        {"fr-Latn-CH", "25" + NNBSP + "%"}, // the region is the subtag right after the language
        {"de", "25" + NBSP + "%"},
        {"de-CH", "25%"},
        {"de-LI", "25%"},
        {"es", "25" + NBSP + "%"},
        {"sv_SE", "25" + NBSP + "%"},
        {"tr", "%25"},
        {"eu", "%" + NBSP + "25"},
        {"ar", "\u0662\u0665\u066A"},
        {"en-u-nu-arab", "\u0662\u0665\u066A"}, // Arabic-Indic digits decide, whatever the language
        {"ja", "25%"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(decimal::format_percent_in(c.locale, 0, 0.25), c.want) << c.locale;
    EXPECT_EQ(decimal::format_percent_in("en", 1, 0.1234), "12.3%");
    // Infinity gets neither a percent sign nor the French space.
    EXPECT_EQ(decimal::format_percent_in("fr", 0, std::numeric_limits<double>::infinity()), "inf");
}

TEST(NumberParse, StrictInTheLocalesForm) {
    // The first field is the number of fraction digits and the second selects percent.
    number::NumberFormat plain{2, false};
    number::NumberFormat percent{0, true};
    // Grouping may be left out, but where it is used it has to be right: "1234.5" is read and
    // "12,34" is refused, as is a separator with nothing after it. Outer spaces and direction
    // marks are ignored, and U+2212 counts as a minus. In percent form the sign may stand on
    // either side or be missing, and the number is divided by 100 in each case, so "25" gives
    // 0.25.
    struct Case {
        const number::NumberFormat *format;
        const char *locale;
        std::string text;
        std::optional<double> want;
    } cases[] = {
        {&plain, "en", "1,234.5", 1234.5},
        {&plain, "en", "1234.5", 1234.5},
        {&plain, "en", " 1234.5 ", 1234.5},
        {&plain, "en", "12,34", std::nullopt},
        {&plain, "en", "1.2.3", std::nullopt},
        {&plain, "en", "1,234.", std::nullopt},
        {&plain, "en", "1.234,5", std::nullopt},
        {&plain, "en", "1,234.5,6", std::nullopt},
        {&plain, "en", "-5", -5},
        {&plain, "en", "\u22125", -5},
        {&plain, "en", "+5", 5},
        {&plain, "en", "-", std::nullopt},
        {&plain, "en", "", std::nullopt},
        {&plain, "en", "   ", std::nullopt},
        {&plain, "en", "12abc", std::nullopt},
        {&plain, "en", "1e5", std::nullopt},
        {&plain, "en", "\u200E42\u200F", 42},
        {&plain, "de", "1.234,5", 1234.5},
        {&plain, "de", "1,234.5", std::nullopt},
        {&plain, "fr", "1" + NNBSP + "234,5", 1234.5},
        {&plain, "fr", "1 234,5", 1234.5}, // any space stands for a space separator
        {&plain, "ar", "\u0661\u066C\u0662\u0663\u0664\u066B\u0665", 1234.5},
        {&plain, "ar", "1234.5", std::nullopt}, // "." is not the Arabic decimal separator
        {&plain, "not a locale", "1234.5", 1234.5},
        {&percent, "en", "25%", 0.25},
        {&percent, "en", "%25", 0.25},
        {&percent, "en", "25", 0.25},
        {&percent, "en", "%", std::nullopt},
        {&percent, "ar", "\u0662\u0665\u066A", 0.25},
        {&percent, "tr", "%25", 0.25},
    };
    for (const auto &c : cases) {
        auto got = c.format->parse_in(c.locale, c.text);
        // Once both sides agree on having a value, checking got alone is enough to dereference
        // want as well.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.locale << " '" << c.text << "'";
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *c.want) << c.locale << " " << c.text;
        }
    }
    // What the field shows reads back.
    for (const char *locale : {"en", "de", "fr", "ar", "es", "ja", "hi-u-nu-deva"}) {
        // This value exercises the sign, two group separators and the decimal separator at once.
        // Its two fraction digits are just what the format shows, so rounding loses nothing and
        // the comparison can expect the same number.
        std::string shown = plain.format_in(locale, -1234567.25);
        auto back = plain.parse_in(locale, shown);
        ASSERT_TRUE(back) << locale << " " << shown;
        EXPECT_DOUBLE_EQ(*back, -1234567.25) << locale;
    }
}

TEST(NumberInMessages, NumberFunctionAndValueFormatter) {
    // The bundles come from build_bundles, which makes NUMBER available without a call to
    // add_function. Each message is a single placeable, so no isolation marks appear in the
    // results.
    CatalogSource sources[] = {
        {"en", "n = { NUMBER($x, minimumFractionDigits: 2) }\n"
               "bad = { NUMBER($x) }\n"
               "none = { NUMBER() }\n"
               "pct = { NUMBER($x, style: \"percent\") }\n"
               "sig = { NUMBER($x, maximumSignificantDigits: 3) }\n"
               "minsig = { NUMBER($x, minimumSignificantDigits: 4) }\n"
               "int = { NUMBER($x, minimumIntegerDigits: 3) }\n"
               "nogroup = { NUMBER($x, useGrouping: \"false\") }\n"
               "plain = { $x }\n"
               "cur = { NUMBER($x, style: \"currency\", currency: \"EUR\") }\n"
               "sel = { NUMBER($x, minimumFractionDigits: 1) ->\n [one] one\n *[other] other\n}\n"
               "whole = { NUMBER($x, maximumFractionDigits: 0) ->\n [one] one\n *[other] other\n}\n"
               "onesig = { NUMBER($x, maximumSignificantDigits: 1) ->\n [one] one\n *[other] other\n}\n"},
        {"fr", "whole = { NUMBER($x, maximumFractionDigits: 0) ->\n [one] one\n *[other] other\n}\n"},
        {"de", "plain = { $x }\npct = { NUMBER($x, style: \"percent\") }\n"},
        {"ar", "plain = { $x }\n"}};
    BundleMap map = build_bundles(sources);
    struct Case {
        const char *locale;
        const char *id;
        fluent::Value x;
        std::string want;
    } cases[] = {
        {"en", "n", fluent::Value("3.5"), "3.50"},
        {"en", "n", fluent::Value(3.5), "3.50"},
        {"en", "bad", fluent::Value("abc"), "{NUMBER()}"},
        {"en", "bad", fluent::Value(" 3"), "{NUMBER()}"},
        {"en", "none", fluent::Value(1.0), "{NUMBER()}"},
        {"en", "pct", fluent::Value(0.256), "26%"},
        {"en", "sig", fluent::Value(123456.0), "123,000"},
        {"en", "sig", fluent::Value(0.0012345), "0.00123"},
        {"en", "minsig", fluent::Value(5.0), "5.000"},
        {"en", "int", fluent::Value(7.0), "007"},
        {"en", "nogroup", fluent::Value(1234567.0), "1234567"},
        {"en", "plain", fluent::Value(1234567.891), "1,234,567.891"},
        {"en", "plain", fluent::Value(1.0 / 3), "0.333"},
        {"en", "plain", fluent::Value(std::numeric_limits<double>::quiet_NaN()), "NaN"},
        {"en", "cur", fluent::Value(1234.5), "1,234.5"},
        {"en", "sel", fluent::Value(1.0), "other"},
        // Selection reads the number as shown: 1.2 shown as "1" is "one" in
        // English, and 1.5 shown as "2" is no longer French "one".
        {"en", "whole", fluent::Value(1.2), "one"},
        {"en", "whole", fluent::Value(2.0), "other"},
        {"en", "onesig", fluent::Value(1.2), "one"},
        {"fr", "whole", fluent::Value(1.2), "one"},
        {"fr", "whole", fluent::Value(1.5), "other"},
        {"de", "plain", fluent::Value(1234.5), "1.234,5"},
        {"de", "pct", fluent::Value(0.5), "50" + NBSP + "%"},
        {"ar", "plain", fluent::Value(12.0), "\u0661\u0662"},
    };
    for (const auto &c : cases) {
        fluent::FluentArgs args;
        args.set("x", c.x);
        EXPECT_EQ(strip_marks(message_from(map, c.locale, c.id, args).value_or("<none>")), c.want)
            << c.locale << " " << c.id;
    }
}
