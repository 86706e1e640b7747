/*
 * Checks the font helpers: equality, weight conversion, face matching, the parser for a delimited
 * font list, anchors, estimated metrics and baseline rules. Most are plain functions tested
 * through tables of inputs chosen at rounding and clamping edges. The closing tests turn text runs
 * into styles, where inks become colours through the current palette, so a palette must be set
 * before style() is called.
 */
#include "zox_spec/font/baseline.h"
#include "zox_spec/font/canvas_font.h"
#include "zox_spec/font/font.h"
#include "zox_spec/font/font_family_info.h"
#include "zox_spec/font/font_spec.h"
#include "zox_spec/font/text_anchor.h"
#include "zox_spec/font/text_metrics.h"
#include "zox_spec/resource/font_family.h"
#include "zox_spec/resource/weight_alias.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace zox_spec {
namespace {

// Family names compare case-sensitively, and a NaN size makes a font unequal even to one built the
// same way.
TEST(Font, Equality) {
    EXPECT_EQ(Font::system(12), Font::system(12));
    EXPECT_NE(Font::named(12, "Inter"), Font::system(12));
    EXPECT_NE(Font::named(12, "Inter"), Font::named(12, "inter"));
    EXPECT_NE(Font::system(std::nan("")), Font::system(std::nan("")));
    EXPECT_EQ(Font(FontKind::Body), Font(FontKind::Body));
    EXPECT_NE(Font(FontKind::Title), Font(FontKind::Title2));
}

TEST(FontSpec, FeatureTagsAndSize) {
    FontSpec spec;
    EXPECT_TRUE(spec.feature_tags().empty());
    // Set in a different order from the expected tags, because the list has a fixed order of its
    // own: tnum, smcp, onum.
    spec.oldstyle_digits = spec.tabular_digits = spec.small_caps = true;
    EXPECT_EQ(spec.feature_tags(), (std::vector<std::string_view>{"tnum", "smcp", "onum"}));
    // A font with its own size ignores the argument: 10 * 1.5 = 15, whatever the 99 says.
    spec.font = Font::system(10);
    spec.scale = 1.5;
    EXPECT_DOUBLE_EQ(spec.point_size(99), 15.0);
    // A font given by kind has no size of its own, so the argument is the base: 16 * 1.5 = 24.
    spec.font = FontKind::Body;
    EXPECT_DOUBLE_EQ(spec.point_size(16), 24.0);
    // 16 * 0.01 = 0.16 is raised to the minimum of 1 point.
    spec.scale = 0.01;
    EXPECT_DOUBLE_EQ(spec.point_size(16), 1.0);
}

TEST(FontWeight, FromCss) {
    struct Case {
        std::uint16_t css;
        FontWeight want;
    };
    // Values go to the nearest hundred and are then held between 100 and 900. So 149 stays at the
    // lightest weight while 150 moves up to Thin, 0 counts as 100, and 65535 as 900.
    const Case cases[] = {
        {0, FontWeight::UltraLight}, {100, FontWeight::UltraLight}, {149, FontWeight::UltraLight},
        {150, FontWeight::Thin},     {450, FontWeight::Medium},     {650, FontWeight::Bold},
        {850, FontWeight::Black},    {1000, FontWeight::Black},     {65535, FontWeight::Black},
        {400, FontWeight::Regular},
    };
    for (const auto &c : cases)
        EXPECT_EQ(font_weight_from_css(c.css), c.want) << c.css;
    // A font without a weight reports 0, which is not the same as Regular at 400.
    EXPECT_EQ(CanvasFont{}.css_weight(), 0);
    EXPECT_EQ((CanvasFont{std::nullopt, false, FontWeight::Black}.css_weight()), 900);
    // The byte form counts weights from 0, so Bold is 6, and 255 is kept for no weight. Both
    // directions must agree on that.
    EXPECT_EQ(font_weight_byte(std::nullopt), 255);
    EXPECT_EQ(font_weight_from_byte(255), std::nullopt);
    EXPECT_EQ(font_weight_from_byte(6), FontWeight::Bold);
}

TEST(FontFace, SynthesizedNames) {
    EXPECT_EQ(FontFace::synthesized_name(FontWeight::Regular, false), "Regular");
    EXPECT_EQ(FontFace::synthesized_name(FontWeight::UltraLight, true), "Ultra Light Italic");
    EXPECT_EQ(FontFace::synthesized_name(FontWeight::Bold, true), "Bold Italic");
}

TEST(FontFamilyInfo, FaceMatching) {
    FontFamilyInfo family{"Inter",
                          {{"Regular", false, FontWeight::Regular},
                           {"Bold", false, FontWeight::Bold},
                           {"Bold Italic", true, FontWeight::Bold}}};
    // The nearest weight wins: Semibold is 100 away from Bold and 200 away from Regular.
    EXPECT_EQ(family.face_for(FontWeight::Semibold, false)->name, "Bold");
    // Slant counts before weight. Regular matches the weight exactly but is upright, so the only
    // italic face is chosen although it is bold.
    EXPECT_EQ(family.face_for(FontWeight::Regular, true)->name, "Bold Italic");
    EXPECT_EQ(family.face_for(FontWeight::Thin, false)->name, "Regular");
    EXPECT_TRUE(family.has_bold());
    EXPECT_TRUE(family.has_italic());

    FontFamilyInfo twins{"Twins", {{"A", false, FontWeight::Light}, {"B", false, FontWeight::Light}}};
    EXPECT_EQ(twins.face_for(FontWeight::Light, false)->name, "A"); // earliest wins a full tie

    FontFamilyInfo empty{"Empty", {}};
    // A family without faces gives null, so callers must check before using the result; the calls
    // above can skip that because their families have faces.
    EXPECT_EQ(empty.face_for(FontWeight::Regular, false), nullptr);
    // Semibold alone does not count as a bold face.
    FontFamilyInfo semi{"Semi", {{"Semibold", false, FontWeight::Semibold}}};
    EXPECT_FALSE(semi.has_bold());
    EXPECT_FALSE(semi.has_italic());
}

TEST(FontList, Parsing) {
    // Families are separated by 1e and their fields by 1f: a name, then groups of face name,
    // weight and italic flag. The literals are split because a hex escape would otherwise swallow
    // following digits and the letters a to f. The first family has a blank name and is dropped
    // together with its face.
    const std::string text = std::string("  \x1f"
                                         "Ghost\x1f"
                                         "400\x1f"
                                         "false") +
                             "\x1e"
                             "Bare" +
                             "\x1e Inter \x1f Regular \x1f 400 \x1f false\x1f\x1f+700\x1f"
                             "1\x1f"
                             "Neg\x1f-400\x1f"
                             "0\x1f"
                             "Abc\x1f"
                             "abc\x1f"
                             "0\x1f"
                             "Dup\x1f"
                             "400\x1f"
                             "false\x1f"
                             "Thin\x1f"
                             "50\x1f"
                             "true\x1f"
                             "Tail\x1f"
                             "300" +
                             "\x1e"
                             "Bare";
    auto families = parse_font_list(text);
    ASSERT_EQ(families.size(), 3u);
    EXPECT_EQ(families[0], (FontFamilyInfo{"Bare", {}}));
    const auto &inter = families[1];
    EXPECT_EQ(inter.name, "Inter");
    // Six complete groups leave three faces. Weights -400 and abc do not read, and Dup repeats the
    // weight and slant of Regular, so these are dropped, as is Tail, which lacks its italic flag.
    // The weight +700 does read, and 50 is held at the lightest weight.
    ASSERT_EQ(inter.faces.size(), 3u);
    EXPECT_EQ(inter.faces[0], (FontFace{"Regular", false, FontWeight::Regular}));
    EXPECT_EQ(inter.faces[1], (FontFace{"Bold Italic", true, FontWeight::Bold})); // synthesized name
    EXPECT_EQ(inter.faces[2], (FontFace{"Thin", true, FontWeight::UltraLight}));
    EXPECT_EQ(families[2].name, "Bare"); // a repeated family stays a second family
    // Empty text gives no families, not one with an empty name.
    EXPECT_EQ(parse_font_list("").size(), 0u);
    // A weight past 16 bits does not read.
    EXPECT_TRUE(parse_font_list("F\x1f"
                                "a\x1f"
                                "70000\x1f"
                                "0")[0]
                    .faces.empty());
}

TEST(TextAnchor, Unpack) {
    struct Case {
        double packed;
        std::uint8_t h, v;
    };
    // The packed value is h * 4 + v, so 5 is 1 and 1. Input is rounded and held between 0 and 11:
    // 2.5 becomes 3, -3 becomes 0, 40 becomes 11, and NaN counts as 0.
    const Case cases[] = {{5, 1, 1}, {2.5, 0, 3}, {-3, 0, 0}, {40, 2, 3}, {std::nan(""), 0, 0}, {11, 2, 3}};
    for (const auto &c : cases)
        EXPECT_EQ(TextAnchor::unpack(c.packed), (TextAnchor{c.h, c.v})) << c.packed;
    EXPECT_EQ((TextAnchor{2, 1}.packed()), 9);
}

TEST(TextMetrics, Approximate) {
    // Empty text has no advance, but the heights depend only on the size and stay usable: at size
    // 10 they are 12, 9 and 7.
    auto empty = TextMetrics::approximate("", 10);
    EXPECT_EQ(empty.advance, 0);
    EXPECT_DOUBLE_EQ(empty.line_height, 12);
    EXPECT_DOUBLE_EQ(empty.ascent, 9);
    EXPECT_DOUBLE_EQ(empty.cap_height, 7);
    // The string is three characters in five bytes. An advance of 18 is 3 * 6, so characters are
    // counted and not bytes.
    auto accented = TextMetrics::approximate("\xc3\xa9t\xc3\xa9", 10);
    EXPECT_DOUBLE_EQ(accented.advance, 18);
    EXPECT_DOUBLE_EQ(accented.ink_width, 18);
    EXPECT_DOUBLE_EQ(accented.ink_height, 12);
}

// Kinds that are not known, such as zox.unknown or app.chart, count as having a baseline; only
// certain kinds are excluded. Names are matched whole, which is why zox.list_item and
// zox.list_cell differ.
TEST(Baseline, KindsThatAlign) {
    for (std::string_view yes : {"zox.label", "zox.button", "zox.text_field", "zox.text_area", "zox.picker",
                                 "zox.tree", "zox.list_item", "app.chart", "zox.unknown"})
        EXPECT_TRUE(kind_has_baseline(yes)) << yes;
    for (std::string_view no : {"zox.container", "zox.toggle", "zox.slider", "zox.canvas", "zox.list_cell",
                                "zox.split_pane", "zox.inspector_pane", "zox.nav_menu"})
        EXPECT_FALSE(kind_has_baseline(no)) << no;
}

TEST(ResourceNames, WeightAliasAndFamilyDisplay) {
    using resource::weight_alias;
    EXPECT_EQ(weight_alias("arrow__light"), "arrow");
    EXPECT_EQ(weight_alias("x__bold"), "x");
    EXPECT_EQ(weight_alias("__bold"), std::nullopt);
    EXPECT_EQ(weight_alias("__light"), std::nullopt);
    EXPECT_EQ(weight_alias("arrow"), std::nullopt);
    // Only the last suffix is removed, and it must leave a non-empty name, so "__bold" on its own
    // gives nothing.
    EXPECT_EQ(weight_alias("a__light__bold"), "a__light");
    std::ostringstream out;
    out << resource::FontFamily{"Inter"};
    EXPECT_EQ(out.str(), "Inter");
}

} // namespace
} // namespace zox_spec

#include "zox_spec/font/run_style.h"
#include "zox_spec/font/text_run.h"

#include <thread>

namespace zox_spec {
namespace {

// Runs on its own thread because it changes the current palette, which style() reads at each call.
TEST(TextRun, StyleResolvesInksAgainstTheCurrentPalette) {
    std::thread([] {
        TextRun plain;
        plain.start = 0;
        plain.end = 4;
        Palette::set_current(Palette::dark_palette());
        // A run without inks gets no colours at all, not default ones. Its range of 0 to 4 does
        // not show in the style, which equals an empty one.
        const RunStyle none = plain.style();
        EXPECT_FALSE(none.foreground.has_value());
        EXPECT_FALSE(none.background.has_value());
        EXPECT_EQ(none, RunStyle{});

        TextRun run;
        run.foreground = Ink::system(SystemColor::Label);
        // The pair is the light colour, then the dark one, so under the dark palette the
        // background becomes black.
        run.background = Ink::adaptive({1, 1, 1, 1}, {0, 0, 0, 1});
        run.link = "https://example.org";
        run.underline = TextLine{Ink::system(SystemColor::Red), LineStyle::Error};
        const RunStyle style = run.style();
        EXPECT_EQ(style.foreground, Palette::dark_palette()[SystemColor::Label]);
        EXPECT_EQ(style.background, (zox_geometry::Color{0, 0, 0, 1}));
        EXPECT_EQ(style.link, "https://example.org");
        EXPECT_EQ(style.underline, run.underline); // decoration colours stay inks
        // The earlier style keeps its dark colours, as they were resolved when it was made. Only a
        // new call to style() sees the light palette, so a stored style goes stale when the
        // palette changes.
        Palette::set_current(Palette::light());
        EXPECT_NE(run.style(), style);
    }).join();
}

// Changes one field at a time, resetting b from a in between, so that a difference can only come
// from the field under test.
TEST(RunStyle, EqualityOverEveryField) {
    RunStyle a;
    RunStyle b;
    EXPECT_EQ(a, b);
    b.font.weight = FontWeight::Bold;
    EXPECT_NE(a, b);
    b = a;
    // A decoration with default values still differs from having no decoration.
    b.strikethrough = TextLine{};
    EXPECT_NE(a, b);
    b = a;
    b.foreground = zox_geometry::Color{std::nan(""), 0, 0, 1};
    EXPECT_NE(b, b); // a NaN channel never compares equal
    b = a;
    b.font.font = Font::system(12);
    EXPECT_NE(a, b);
}

} // namespace
} // namespace zox_spec
