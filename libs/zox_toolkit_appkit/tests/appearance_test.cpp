/*
 * Tests how the toolkit chooses light or dark, turns inks into colours for either side, and
 * recolours live buttons and labels when that choice changes. The plain tests call the colour
 * functions directly, while the fixture tests go through a shared toolkit and GTK's default
 * settings object and then read the widgets back. The toolkit, those settings and the environment
 * outlive a single test, so whatever a test changes there has to be put back. A write to a GTK
 * setting is followed by a main loop drain, because the expectations rely on the toolkit having
 * heard it.
 */
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/color/appearance.h"
#include "zox_toolkit_appkit/color/color.h"

#include "platform/appkit/appearance.h"
#include "platform/appkit/widget.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"

#include "platform/appkit/text.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_geometry::Color;
using zox_spec::Ink;
using zox_spec::SystemColor;

// Channels come in as 0 to 255 and are divided by 255.0 to keep the fraction, while alpha is
// already 0 to 1: rgb(84, 84, 88, 0.60) has r of about 0.329 and alpha 0.60.
Color rgb(int r, int g, int b, double a = 1) {
    return {r / 255.0, g / 255.0, b / 255.0, a};
}

// The first optional that holds a value decides, read left to right, and the plain bool at the end
// is the fallback. A stored false counts as an answer and is not skipped.
TEST(ColorTest, SourcesDecideInOrder) {
    using color::Sources;
    struct Case {
        Sources s;
        bool dark;
    };
    // In the fourth row the first source is empty, so the second one's false wins over the two
    // trues behind it.
    const Case cases[] = {
        {{std::nullopt, std::nullopt, std::nullopt, false}, false},
        {{std::nullopt, std::nullopt, std::nullopt, true}, true},
        {{std::nullopt, std::nullopt, true, false}, true},
        {{std::nullopt, false, true, true}, false},
        {{true, false, false, false}, true},
        {{false, true, true, true}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(color::decide_dark(c.s), c.dark);

    // A null string means the variable is unset for that row, which differs from being set to an
    // unknown word.
    struct Env {
        const char *appearance, *theme;
        std::optional<bool> dark;
    };
    // ZOX_APPEARANCE goes first, so "light" beats a theme of "dark". A word it doesn't know, such
    // as "sepia", passes the question on to ZOX_THEME, and "Dark" with a capital is not
    // recognised, which leaves no answer at all.
    const Env envs[] = {
        {nullptr, nullptr, std::nullopt}, {nullptr, "dark", true},   {"light", "dark", false},
        {"Dark", nullptr, std::nullopt},  {"sepia", "light", false}, {"dark", nullptr, true},
    };
    for (const Env &e : envs) {
        // Both variables are set or cleared on each pass, so no row sees a value left by the row
        // before.
        e.appearance ? setenv("ZOX_APPEARANCE", e.appearance, 1) : unsetenv("ZOX_APPEARANCE");
        e.theme ? setenv("ZOX_THEME", e.theme, 1) : unsetenv("ZOX_THEME");
        EXPECT_EQ(color::env_dark(), e.dark)
            << (e.appearance ? e.appearance : "-") << " " << (e.theme ? e.theme : "-");
    }
    // The last row leaves ZOX_APPEARANCE at "dark". The environment belongs to the process, so
    // without this a later env_dark() call would still answer true.
    unsetenv("ZOX_APPEARANCE");
    unsetenv("ZOX_THEME");
}

TEST(ColorTest, InksResolveForEachAppearance) {
    // These are the palette's literal values, so a change to the palette has to be made here as
    // well.
    EXPECT_EQ(color::system_rgba(SystemColor::Accent, false), rgb(10, 102, 255));
    EXPECT_EQ(color::system_rgba(SystemColor::Separator, true), rgb(84, 84, 88, 0.60));
    EXPECT_EQ(color::system_rgba(SystemColor::Orange, true), rgb(255, 159, 10));

    // A pair in a dark context is its dark side whatever the application is.
    Ink pair = Ink::adaptive(rgb(1, 2, 3), rgb(4, 5, 6));
    EXPECT_EQ(color::color_in(pair, true), rgb(4, 5, 6));
    // A slot with alpha 0.5 keeps the system colour's hue in both.
    Ink half = Ink::system(SystemColor::Red, 0.5);
    EXPECT_EQ(color::color_in(half, false), rgb(255, 59, 48, 0.5));
    EXPECT_EQ(color::color_in(half, true), rgb(255, 69, 58, 0.5));

    // This function ignores its input, so both sides map to the same colour and map_ink is
    // expected to fold them into one fixed ink.
    auto white = [](Color) { return Color{1, 1, 1, 1}; };
    auto invert = [](Color c) { return Color{1 - c.r, 1 - c.g, 1 - c.b, c.a}; };
    EXPECT_EQ(color::map_ink(Ink::system(SystemColor::Accent), white), Ink::fixed({1, 1, 1, 1}));
    // A system ink is resolved for light and dark first and each side is mapped on its own. The
    // light red channel goes from 10/255 to 245/255, the dark one from 63/255 to 192/255, so the
    // result must stay adaptive.
    EXPECT_EQ(color::map_ink(Ink::system(SystemColor::Accent), invert),
              Ink::adaptive(invert(rgb(10, 102, 255)), invert(rgb(63, 131, 255))));
    EXPECT_EQ(color::map_ink(pair, invert), Ink::adaptive(invert(rgb(1, 2, 3)), invert(rgb(4, 5, 6))));
}

// Counts the change callbacks, so that tests can tell a real change from a repeated notification.
class AppearanceTest : public AppKitTest {
protected:
    void SetUp() override {
        AppKitTest::SetUp();
        // Both callbacks capture this fixture, so they must be unregistered before it is
        // destroyed.
        color::observe([this] { ++appearance_calls; }, [this] { ++motion_calls; });
    }
    void TearDown() override {
        // The toolkit is a static shared between tests, so a forced appearance would carry over
        // into the next one. The settings are restored and drained while the observers still point
        // at a live fixture, and only then are the observers cleared.
        toolkit().set_appearance(zox_spec::Appearance::System);
        g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", FALSE,
                     "gtk-enable-animations", TRUE, nullptr);
        pa::drain_main_loop();
        color::observe(nullptr, nullptr);
        AppKitTest::TearDown();
    }
    // Plays the part of the desktop: it writes the setting past the toolkit and drains the loop,
    // so that the toolkit's reaction is finished when this returns.
    static void desktop_sets(const char *property, bool value) {
        g_object_set(gtk_settings_get_default(), property, gboolean(value), nullptr);
        pa::drain_main_loop();
    }
    int appearance_calls = 0, motion_calls = 0;
};

TEST_F(AppearanceTest, ForcingTheAppearanceWinsAndGtkFollows) {
    // The test needs a light start, otherwise the switch to dark would prove nothing.
    ASSERT_FALSE(toolkit().dark_mode());
    toolkit().set_appearance(zox_spec::Appearance::Dark);
    EXPECT_TRUE(toolkit().dark_mode());
    // Forcing the appearance also writes GTK's own flag, so that widgets drawn by GTK match the
    // toolkit's colours.
    EXPECT_TRUE(pa::settings_prefer_dark());
    EXPECT_EQ(toolkit().system_color(SystemColor::Background), rgb(30, 30, 32));
    // Our own write is not a desktop change.
    EXPECT_FALSE(color::sources().settings);
    // System lifts the forced choice. The remaining sources decide again, here for light, and
    // GTK's flag has to follow back.
    toolkit().set_appearance(zox_spec::Appearance::System);
    EXPECT_FALSE(toolkit().dark_mode());
    EXPECT_FALSE(pa::settings_prefer_dark());
    EXPECT_EQ(toolkit().system_color(SystemColor::Background), rgb(255, 255, 255));
}

TEST_F(AppearanceTest, TheDesktopsPreferenceIsHeardOnceAndDuplicatesAreDropped) {
    desktop_sets("gtk-application-prefer-dark-theme", true);
    EXPECT_TRUE(toolkit().dark_mode());
    EXPECT_EQ(appearance_calls, 1);
    // Setting a property to the value it already has still sends a notification, so the toolkit
    // has to compare the resulting answer before it calls the observer.
    desktop_sets("gtk-application-prefer-dark-theme", true); // GTK notifies again
    EXPECT_EQ(appearance_calls, 1);
    // A forced light appearance wins over it.
    toolkit().set_appearance(zox_spec::Appearance::Light);
    // This turned the answer from dark to light, yet the count below is still 1: a change made
    // through set_appearance is not reported to the observer.
    EXPECT_FALSE(toolkit().dark_mode());
    desktop_sets("gtk-application-prefer-dark-theme", false);
    EXPECT_EQ(appearance_calls, 1); // the answer stayed light
}

TEST_F(AppearanceTest, ADesktopChangeAgainstAForcedAppearanceIsUndoneForGtk) {
    toolkit().set_appearance(zox_spec::Appearance::Dark);
    ASSERT_TRUE(pa::settings_prefer_dark());
    // The toolkit had written true itself. The desktop's false is recorded as a source, but the
    // forced choice outranks it, so the flag must be true again after the drain.
    desktop_sets("gtk-application-prefer-dark-theme", false);
    EXPECT_FALSE(color::sources().settings); // heard
    EXPECT_TRUE(toolkit().dark_mode());
    EXPECT_TRUE(pa::settings_prefer_dark()); // GTK's widgets stay on the forced side
}

TEST_F(AppearanceTest, ReducedMotionIsGtksAnimationsSwitch) {
    EXPECT_FALSE(toolkit().reduce_motion());
    // The sense is inverted: animations off means reduced motion on.
    desktop_sets("gtk-enable-animations", false);
    EXPECT_TRUE(toolkit().reduce_motion());
    EXPECT_EQ(motion_calls, 1);
    desktop_sets("gtk-enable-animations", false);
    EXPECT_EQ(motion_calls, 1);
}

TEST_F(AppearanceTest, TintedButtonsAreRestyledAndReleasedOnesDropped) {
    zox_spec::ButtonProps props;
    props.title = "Go";
    props.tint = Ink::system(SystemColor::Accent);
    zox_spec::NativeView kept = add("zox.button", props);
    zox_spec::NativeView gone = add("zox.button", props);
    // The view is taken out of its parent first and then released, after which the toolkit must no
    // longer restyle it.
    toolkit().remove(view_of(root), gone);
    toolkit().release(gone);
    std::string before = pa::own_css(widget_of(kept));
    // Blanking the style means that the match below can only come from refresh_tinted writing it
    // again.
    pa::set_own_css(widget_of(kept), "");
    // The result counts the restyled buttons. Two tinted ones were added and one was released, so
    // 1 remains.
    EXPECT_EQ(color::refresh_tinted(), 1u);
    EXPECT_EQ(pa::own_css(widget_of(kept)), before);
}

// Pango's spelling of a colour: 16 bits a channel.
std::string pango_hex(Color c) {
    // The text is '#', twelve hex digits and the terminator, 14 bytes in all.
    char buf[16];
    // Adding 0.5 rounds to the nearest 8-bit value, and multiplying by 257 repeats that byte in
    // both halves: 29 is 0x1d and becomes 0x1d1d. Alpha is left out.
    auto ch = [](double v) { return unsigned(v * 255 + 0.5) * 257; };
    std::snprintf(buf, sizeof buf, "#%04x%04x%04x", ch(c.r), ch(c.g), ch(c.b));
    return buf;
}

TEST_F(AppearanceTest, LabelInksFollowingThePaletteTakeTheNewAppearance) {
    using zox_spec::LabelProps;
    using zox_spec::TextLine;
    using zox_spec::TextRun;
    const Ink pair = Ink::adaptive(rgb(1, 2, 3), rgb(4, 5, 6));
    const Ink slot = Ink::system(SystemColor::Red);
    // The run from 0 to 4 covers the whole of "ink!", so the text and the end must change
    // together.
    auto run = [](auto set) {
        TextRun r;
        r.start = 0;
        r.end = 4;
        set(r);
        return r;
    };
    struct Case {
        const char *name;
        LabelProps props;
        const char *attribute;
        Color light, dark;
    };
    LabelProps base;
    base.text = "ink!";
    // Each copy differs from the base in one ink source only, so a failure points at the path that
    // handles that source.
    LabelProps slot_ink = base, pair_ink = base, secondary = base, fg = base, bg = base, under = base,
               strike = base;
    slot_ink.ink = Ink::system(SystemColor::Label);
    pair_ink.ink = pair;
    secondary.secondary = true;
    fg.runs = {run([&](TextRun &r) { r.foreground = slot; })};
    bg.runs = {run([&](TextRun &r) { r.background = pair; })};
    under.runs = {run([&](TextRun &r) { r.underline = TextLine{slot, zox_spec::LineStyle::Single}; })};
    strike.runs = {run([&](TextRun &r) { r.strikethrough = TextLine{pair, zox_spec::LineStyle::Single}; })};
    // The palette slot row must stay first, since the patch further down addresses it as index 0.
    const Case cases[] = {
        {"palette slot", slot_ink, "foreground", rgb(29, 29, 31), rgb(245, 245, 247)},
        {"light/dark pair", pair_ink, "foreground", rgb(1, 2, 3), rgb(4, 5, 6)},
        {"secondary", secondary, "foreground", rgb(110, 110, 115), rgb(152, 152, 157)},
        {"run foreground", fg, "foreground", rgb(255, 59, 48), rgb(255, 69, 58)},
        {"run background", bg, "background", rgb(1, 2, 3), rgb(4, 5, 6)},
        {"run underline", under, "underline-color", rgb(255, 59, 48), rgb(255, 69, 58)},
        {"run strikethrough", strike, "strikethrough-color", rgb(1, 2, 3), rgb(4, 5, 6)},
    };
    // Filled in the order of the cases, so views[i] belongs to cases[i].
    std::vector<zox_spec::NativeView> views;
    for (const Case &c : cases)
        views.push_back(add("zox.label", c.props));
    // Searches the printed attributes for the name and colour together. For the first case in
    // light that is "foreground #1d1d1d1d1f1f".
    auto shows = [&](std::size_t i, Color want) {
        std::string attrs = pa::label_attributes(widget_of(views[i]));
        return attrs.find(std::string(cases[i].attribute) + " " + pango_hex(want)) != std::string::npos;
    };
    for (std::size_t i = 0; i < views.size(); ++i)
        EXPECT_TRUE(shows(i, cases[i].light))
            << cases[i].name << ": " << pa::label_attributes(widget_of(views[i]));
    // No label is patched here, so the dark colours can only come from the toolkit recolouring
    // labels it remembers.
    toolkit().set_appearance(zox_spec::Appearance::Dark);
    for (std::size_t i = 0; i < views.size(); ++i)
        EXPECT_TRUE(shows(i, cases[i].dark))
            << cases[i].name << ": " << pa::label_attributes(widget_of(views[i]));
    // The core sends the same ink again once its palette followed: it stays dark.
    patch(views[0], "zox.label", zox_spec::LabelPatch{zox_spec::LabelPatch::Ink{*slot_ink.ink}});
    // The patch carries a system ink rather than a colour, so it must resolve against the current
    // dark side and not fall back to light.
    EXPECT_TRUE(shows(0, cases[0].dark)) << pa::label_attributes(widget_of(views[0]));
    // Switching back shows that the labels are still followed after one change, including the one
    // whose ink was patched.
    toolkit().set_appearance(zox_spec::Appearance::Light);
    for (std::size_t i = 0; i < views.size(); ++i)
        EXPECT_TRUE(shows(i, cases[i].light))
            << cases[i].name << ": " << pa::label_attributes(widget_of(views[i]));
    for (auto v : views) {
        toolkit().remove(view_of(root), v);
        toolkit().release(v);
    }
    // Released labels are dropped without a fault.
    toolkit().set_appearance(zox_spec::Appearance::Dark);
    // Runs whatever the switch left on the main loop now that the labels are gone, so a late use
    // of one would show in this test.
    pa::drain_main_loop();
}

} // namespace
} // namespace zox_toolkit_appkit::testing
