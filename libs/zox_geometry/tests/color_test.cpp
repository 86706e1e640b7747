/*
 * Checks colour parsing, text output, conversions between colour spaces and the choice of legible
 * colours. Several tests walk a table of inputs and expected values, and stream the colour or text
 * at hand so that a failure shows its row. Channels that went through a conversion are compared
 * within a tolerance, while results that must be passed through untouched are compared exactly.
 */
#include "zox_geometry/color/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>

using zox_geometry::Color;

namespace {

// Prints the whole actual colour on a mismatch, since one channel alone may not show which table
// row failed. A NaN channel fails the check, because no comparison with NaN holds.
void expect_near(const Color &actual, const Color &expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << actual;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << actual;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << actual;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << actual;
}

} // namespace

TEST(ColorParse, HexAndDecimalForms) {
    struct Case {
        const char *text;
        std::optional<Color> expected;
    };
    // A digit of the short form counts in fifteenths, the same as writing it twice: 8 gives 8/15 =
    // 136/255 = 0x88/255. Decimal texts take three or four numbers; without the fourth the opacity
    // is 1, and channels outside 0..1 are clamped, so "2 -1 0 0.5" reads as 1 0 0 0.5.
    const Case cases[] = {
        {"#fff", Color{1, 1, 1, 1}},
        {"fff", Color{1, 1, 1, 1}},
        {"#FFFFFF", Color{1, 1, 1, 1}},
        {"  #FfFfFf\t", Color{1, 1, 1, 1}},
        {"#0008", Color{0, 0, 0, 8.0 / 15.0}},
        {"#ff800080", Color{1, 128.0 / 255.0, 0, 128.0 / 255.0}},
        {"123", Color{1.0 / 15, 2.0 / 15, 3.0 / 15, 1}}, // all hex digits: read as hex, not as a number
        {"#12345", std::nullopt},
        {"1234567", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"#ggg", std::nullopt},
        {"1 0.5 0", Color{1, 0.5, 0, 1}},
        {"2 -1 0 0.5", Color{1, 0, 0, 0.5}},
        {" 0.25\t.5  1e-1 ", Color{0.25, 0.5, 0.1, 1}},
        {"+1 0 0", Color{1, 0, 0, 1}},
        {"inf -inf 0", Color{1, 0, 0, 1}},
        {"1 1", std::nullopt},
        {"1 1 1 1 1", std::nullopt},
        {"1 x 1", std::nullopt},
        {"1 0.5px 0", std::nullopt},
        {"nan 0 0", std::nullopt},
        {"#1 0 0", std::nullopt},
        {"++1 0 0", std::nullopt},
        {"1e400 -1e400 0", Color{1, 0, 0, 1}}, // beyond a double: still a number, and clamped
        {"1e-400 0.5 1", Color{0, 0.5, 1, 1}},
        {"\u00a0#fff\u3000", Color{1, 1, 1, 1}},    // Unicode blanks are trimmed
        {"1\u00a00.5\u20030", Color{1, 0.5, 0, 1}}, // and separate the numbers
    };
    for (const auto &c : cases) {
        auto parsed = Color::parse(c.text);
        // The assertion leaves the test on a mismatch, so below it both optionals hold a colour or
        // neither does, and checking one is enough before reading both.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << '"' << c.text << '"';
        if (parsed)
            expect_near(*parsed, *c.expected);
    }
}

TEST(ColorText, HexStringClampsRoundsAndAddsAlphaOnlyWhenTranslucent) {
    struct Case {
        Color color;
        const char *hex;
    };
    // Channels go to the nearest of 255 steps: 0.5 * 255 = 127.5 becomes 80 in hex, and NaN
    // becomes 00. In the last row the opacity 0.999 rounds to ff and is still written, so whether
    // to add it depends on the value before rounding; an opacity of 7 clamps to 1 and adds
    // nothing.
    const Case cases[] = {
        {{1, 0.5, 0, 1}, "#ff8000"},
        {{1, 0.5, 0, 0.5}, "#ff800080"},
        {{2, -1, 0.0 / 0.0, 7}, "#ff0000"},
        {{0, 0, 0, 0}, "#00000000"},
        {{1.0 / 255, 10.0 / 255, 0.999, 0.999}, "#010affff"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.color.to_hex_string(), c.hex) << c.color;
}

TEST(ColorText, DisplayUsesShortestDecimals) {
    EXPECT_EQ(Color({1, 0.5, 0, 1}).to_string(), "1 0.5 0 1");
    EXPECT_EQ(Color({0.1, 1e-7, 0.3333333333333333, 1}).to_string(), "0.1 0.0000001 0.3333333333333333 1");
    std::ostringstream out;
    out << Color{0, 0, 0, 0.25};
    EXPECT_EQ(out.str(), "0 0 0 0.25");
}

TEST(ColorSpaces, HslAndHsvBuildTheExpectedChannels) {
    struct Case {
        Color actual;
        Color expected;
    };
    // Hues are degrees and wrap round, so -120 means 240 and 780 means 60. Saturation clamps:
    // hsla(0, 2, 0.75) is read with saturation 1, which gives a chroma of 1 - |2 * 0.75 - 1| = 0.5
    // and channels running from 0.5 to 1.
    const Case cases[] = {
        {Color::hsl(0, 1, 0.5), {1, 0, 0, 1}},
        {Color::hsl(120, 1, 0.5), {0, 1, 0, 1}},
        {Color::hsl(240, 1, 0.25), {0, 0, 0.5, 1}},
        {Color::hsl(-120, 1, 0.5), {0, 0, 1, 1}},
        {Color::hsl(720 + 60, 1, 0.5), {1, 1, 0, 1}},
        {Color::hsl(30, 0, 0.4), {0.4, 0.4, 0.4, 1}},
        {Color::hsla(0, 2, 0.75, 0.3), {1, 0.5, 0.5, 0.3}},
        {Color::hsv(0, 1, 1), {1, 0, 0, 1}},
        {Color::hsv(60, 1, 1), {1, 1, 0, 1}},
        {Color::hsv(180, 0.5, 1), {0.5, 1, 1, 1}},
        {Color::hsv(300, 1, 1), {1, 0, 1, 1}},
        {Color::hsv(-60, 1, 0.5), {0.5, 0, 0.5, 1}},
        {Color::hsv(-1e-20, 1, 1), {1, 0, 0, 1}}, // wraps to exactly 360
        {Color::hsva(90, 0, 2, 0.5), {1, 1, 1, 0.5}},
    };
    for (const auto &c : cases)
        expect_near(c.actual, c.expected);
}

TEST(ColorSpaces, ToHslReadsHueSaturationAndLightness) {
    auto hsl = Color{1, 0.5, 0, 1}.to_hsl();
    EXPECT_NEAR(hsl.h, 30, 1e-9);
    EXPECT_NEAR(hsl.s, 1, 1e-9);
    EXPECT_NEAR(hsl.l, 0.5, 1e-9);
    EXPECT_NEAR(Color({1, 0, 0.5, 1}).to_hsl().h, 330, 1e-9);
    // A grey has no hue, so hue and saturation must be exactly 0 and not a remainder of rounding.
    EXPECT_EQ(Color({0.3, 0.3, 0.3, 1}).to_hsl(), (zox_geometry::Hsl{0, 0, 0.3}));
    // The fixed saturation and lightness keep these colours chromatic; a grey or black could not
    // give its hue back.
    for (double h : {0.0, 45.0, 130.0, 200.0, 275.0, 359.0}) {
        Color c = Color::hsl(h, 0.6, 0.4);
        auto back = c.to_hsl();
        EXPECT_NEAR(back.h, h, 1e-9);
        EXPECT_NEAR(back.s, 0.6, 1e-9);
        EXPECT_NEAR(back.l, 0.4, 1e-9);
    }
}

// The hues 350 and 10 are 20 degrees apart across 0, so halfway lies red; averaging the plain
// numbers would give 180, which is cyan. Both directions are tried because the hue difference
// changes its sign.
TEST(ColorSpaces, LerpHslTakesTheShorterWayRound) {
    Color from = Color::hsl(350, 1, 0.5);
    Color to = Color::hsl(10, 1, 0.5);
    expect_near(from.lerp_hsl(to, 0.5), Color{1, 0, 0, 1});
    expect_near(to.lerp_hsl(from, 0.5), Color{1, 0, 0, 1});
    Color half = Color{0, 0, 0, 0}.lerp_hsl(Color{1, 1, 1, 1}, 0.5);
    expect_near(half, Color{0.5, 0.5, 0.5, 0.5});
}

TEST(ColorSpaces, OklabMatchesPublishedValuesAndRoundTrips) {
    auto red = Color{1, 0, 0, 1}.to_oklab();
    EXPECT_NEAR(red.l, 0.627955, 1e-5);
    EXPECT_NEAR(red.a, 0.224863, 1e-5);
    EXPECT_NEAR(red.b, 0.125846, 1e-5);
    auto white = Color{1, 1, 1, 1}.to_oklab();
    EXPECT_NEAR(white.l, 1, 1e-6);
    EXPECT_NEAR(white.a, 0, 1e-6);
    EXPECT_NEAR(white.b, 0, 1e-6);

    // Oklab coordinates carry no opacity, so it is handed over separately to get the same colour
    // back.
    Color c{0.2, 0.4, 0.6, 0.7};
    expect_near(Color::from_oklab(c.to_oklab(), 0.7), c, 1e-6);
    // Out-of-range coordinates clamp instead of producing channels outside 0..1.
    Color clamped = Color::from_oklab({1.2, 0.4, -0.4}, 1);
    for (double ch : {clamped.r, clamped.g, clamped.b}) {
        EXPECT_GE(ch, 0.0);
        EXPECT_LE(ch, 1.0);
    }
    auto lch = Color{0, 0, 1, 1}.to_oklch();
    EXPECT_NEAR(lch.h, 264.052, 1e-3); // blue has a negative b axis: the hue wraps into 0..360
    expect_near(Color::oklch(lch.l, lch.c, lch.h), Color{0, 0, 1, 1}, 1e-6);
}

// The requested chroma cannot be shown at this lightness and hue. The upper bound proves that it
// was reduced, the lower one that the colour did not collapse to grey, and the last checks that
// hue and lightness stayed near the request.
TEST(ColorSpaces, OklchReducesChromaOutsideTheGamut) {
    Color c = Color::oklch(0.7, 0.5, 150);
    auto lch = c.to_oklch();
    EXPECT_LT(lch.c, 0.5);
    EXPECT_GT(lch.c, 0.1);
    EXPECT_NEAR(lch.h, 150, 1.0);
    EXPECT_NEAR(lch.l, 0.7, 0.01);
    EXPECT_EQ(c.a, 1.0);
    // A lightness outside 0..1 and a negative chroma are clamped.
    expect_near(Color::oklch(1.5, -1, 0), Color{1, 1, 1, 1}, 1e-6);
}

TEST(ColorContrast, WcagLuminanceAndContrast) {
    Color black{0, 0, 0, 1};
    Color white{1, 1, 1, 1};
    // The ratio is (1 + 0.05) / (0 + 0.05) = 21, whichever colour comes first.
    EXPECT_NEAR(black.contrast(white), 21.0, 1e-9);
    EXPECT_NEAR(white.contrast(black), 21.0, 1e-9);
    EXPECT_NEAR(white.contrast(white), 1.0, 1e-12);
    EXPECT_NEAR(Color({0.5, 0.5, 0.5, 1}).luminance(), 0.21404114, 1e-7);
    // The channels clamp to 1 0 0 first, which leaves just the weight of red.
    EXPECT_NEAR(Color({2, -1, 0, 1}).luminance(), 0.2126, 1e-12);
}

TEST(ColorContrast, OnFillPicksTheStrongerOfBlackAndWhite) {
    struct Case {
        Color fill;
        Color expected;
    };
    // Mid grey has a luminance of 0.214, so black reaches 0.264 / 0.05 = 5.3 and white 1.05 /
    // 0.264 = 4.0: black wins. The last fill is translucent, yet the answer is opaque.
    const Case cases[] = {
        {{1, 1, 1, 1}, {0, 0, 0, 1}},   {{0, 0, 0, 1}, {1, 1, 1, 1}},   {{0.5, 0.5, 0.5, 1}, {0, 0, 0, 1}},
        {{0, 0, 0.5, 1}, {1, 1, 1, 1}}, {{1, 1, 0, 0.2}, {0, 0, 0, 1}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.fill.on_fill(), c.expected) << c.fill;
}

TEST(ColorContrast, LegibleOnReachesTheContrastAndKeepsOpacity) {
    Color dark_surface{28.0 / 255, 28.0 / 255, 30.0 / 255, 1};
    Color paper{1, 1, 1, 1};
    struct Case {
        Color color;
        Color background;
    };
    // Dark colours have to become lighter on the dark surface and light ones darker on paper, so
    // both directions are covered. The black, white and grey rows have no hue to keep but must
    // still reach the ratio.
    const Case cases[] = {
        {{0, 0, 0.5, 1}, dark_surface},     {{0, 0, 0, 0.4}, dark_surface},
        {{0.5, 0, 0.1, 1}, dark_surface},   {{1, 1, 0, 1}, paper},
        {{0.6, 0.8, 1, 0.5}, paper},        {{1, 1, 1, 1}, paper},
        {{0.1, 0.1, 0.1, 1}, dark_surface},
    };
    for (const auto &c : cases) {
        Color legible = c.color.legible_on(c.background);
        EXPECT_GE(legible.contrast(c.background), 4.5) << c.color;
        EXPECT_EQ(legible.a, c.color.a) << c.color;
    }
    // Lightening keeps the hue of a chromatic colour.
    Color navy = Color{0, 0, 0.5, 1}.legible_on(dark_surface);
    EXPECT_NEAR(navy.to_oklch().h, Color({0, 0, 0.5, 1}).to_oklch().h, 2.0);
    EXPECT_GT(navy.to_oklab().l, Color({0, 0, 0.5, 1}).to_oklab().l);
}

// Exact equality is intended: a colour that already has the contrast must not take a round trip
// through another colour space, which could change its last bits.
TEST(ColorContrast, LegibleOnLeavesAnAlreadyLegibleColourUnchanged) {
    Color dark_surface{28.0 / 255, 28.0 / 255, 30.0 / 255, 1};
    const Color colors[] = {{1, 1, 1, 1}, {1, 0.8, 0, 0.5}, {0.3, 0.9, 0.5, 1}};
    for (const auto &c : colors)
        EXPECT_EQ(c.legible_on(dark_surface), c);
    EXPECT_EQ(Color({0, 0, 0, 1}).legible_on(Color{1, 1, 1, 1}), (Color{0, 0, 0, 1}));
}

// Comparisons with NaN are false, so a search waiting for the contrast to be reached might not
// end. The test needs the call to return, with the NaN still in its channel.
TEST(ColorContrast, LegibleOnStopsOnAColourWithoutANumber) {
    Color nan{0.0 / 0.0, 0, 0, 1};
    EXPECT_TRUE(std::isnan(nan.legible_on(Color{0.5, 0.5, 0.5, 1}).r));
}
