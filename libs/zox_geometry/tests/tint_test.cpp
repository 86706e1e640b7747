/*
 * Checks how a tint is derived from one accent, read from text and written back.
 */
#include "zox_geometry/color/tint.h"

#include <gtest/gtest.h>

#include <sstream>

using zox_geometry::Color;
using zox_geometry::Tint;

TEST(Tint, NewMakesTheAccentOpaqueAndDerivesALegibleDarkVariant) {
    // The accent's opacity of 0.3 must reach neither colour, and the dark variant comes from the
    // opaque base.
    Tint tint(Color{0, 0, 0.5, 0.3});
    EXPECT_EQ(tint.base, (Color{0, 0, 0.5, 1}));
    EXPECT_EQ(tint.dark.a, 1.0);
    EXPECT_GE(tint.dark.contrast(Tint::kDarkSurface), 4.5);
    EXPECT_EQ(tint.dark, tint.base.legible_on(Tint::kDarkSurface));

    Tint white(Color{1, 1, 1, 1});
    EXPECT_EQ(white.dark, white.base);
}

TEST(Tint, ParseReadsOneOrTwoColours) {
    auto both = Tint::parse(" #ff0000 / #00ff0080 ");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->base, (Color{1, 0, 0, 1}));
    EXPECT_EQ(both->dark, (Color{0, 1, 0, 1})); // kept as written, opacity forced to 1

    auto one = Tint::parse("  #000080 ");
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, Tint(Color{0, 0, 128.0 / 255, 1}));

    // Each side needs its own "#", a slash needs a colour on both sides, and a third part is
    // refused.
    const char *rejected[] = {
        "ff0000", "#ff0000/00ff00", "ff0000/#00ff00",   "#ff0000/", "/#ff0000", "1 0 0", "#1 0 0",
        "",       "#12345",         "#ff0000/#0f/#fff",
    };
    for (const char *text : rejected)
        EXPECT_FALSE(Tint::parse(text)) << '"' << text << '"';
}

TEST(Tint, DisplayJoinsTheHexStrings) {
    Tint tint(Color{1, 0.5, 0, 1}, Color{1, 1, 1, 1});
    EXPECT_EQ(tint.to_string(), "#ff8000/#ffffff");
    std::ostringstream out;
    out << tint;
    EXPECT_EQ(out.str(), "#ff8000/#ffffff");
    // Texts are compared instead of colours, because writing 0.5 as 80 in hex makes it 128/255
    // when read back.
    auto back = Tint::parse(tint.to_string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->to_string(), tint.to_string());
}
