/*
 * Tests how inks, paints and gradients turn into concrete colours, and how they are packed into a
 * compact wire form. An ink is resolved against a palette, a paint resolves the inks in its stops,
 * and a conic gradient mixes its stops by angle. The current palette is state of the running
 * thread: until one is installed there it follows ZOX_THEME, which belongs to the whole process.
 * Tests of that state therefore run on their own joined threads and restore the variable. The last
 * test asks for the palette while its thread is being torn down and expects a panic with a known
 * message.
 */
#include "zox_spec/ink/ink.h"
#include "zox_spec/ink/paint.h"
#include "zox_spec/ink/palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace zox_spec {
namespace {

using zox_geometry::Color;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// Sets or clears ZOX_THEME for one test and puts the old value back.
class ThemeEnv {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not survive a change to the environment. A null argument means the variable is unset for
    // the test.
    explicit ThemeEnv(const char *value) {
        if (const char *old = std::getenv("ZOX_THEME"))
            old_ = old;
        if (value)
            setenv("ZOX_THEME", value, 1);
        else
            unsetenv("ZOX_THEME");
    }
    ~ThemeEnv() {
        if (old_)
            setenv("ZOX_THEME", old_->c_str(), 1);
        else
            unsetenv("ZOX_THEME");
    }

private:
    // Empty means the variable was not set before, which the destructor must keep apart from a
    // variable set to an empty string.
    std::optional<std::string> old_;
};

// Palette installs stay on the thread that made them, so each test that needs an
// uninstalled palette runs its body on a fresh thread.
template <class F> void on_fresh_thread(F f) {
    // Joining at once lets the body capture locals by reference and keeps its environment changes
    // from overlapping with the next body. An exception that escapes f would end the process.
    std::thread(f).join();
}

TEST(Palette, BuiltInValues) {
    const Palette &light = Palette::light();
    EXPECT_FALSE(light.dark);
    EXPECT_EQ(light[SystemColor::Link], (Color{0.0, 0.4, 0.8, 1}));
    EXPECT_EQ(light[SystemColor::Separator], (Color{60 / 255.0, 60 / 255.0, 67 / 255.0, 0.29}));
    const Palette &dark = Palette::fallback(true);
    EXPECT_TRUE(dark.dark);
    EXPECT_EQ(dark[SystemColor::Orange], (Color{1, 159 / 255.0, 10 / 255.0, 1}));
    EXPECT_EQ(dark[SystemColor::Fill].a, 0.36);
    // Compares addresses: the light fallback is the same object as light(), not an equal copy.
    EXPECT_EQ(&Palette::fallback(false), &Palette::light());
}

TEST(Palette, CurrentFollowsThemeUntilInstalled) {
    on_fresh_thread([] {
        struct Case {
            const char *theme;
            bool dark;
        };
        // "Dark" gives the light palette, so the theme is matched with case. As all four cases run
        // on one thread, they also show that reading the palette does not freeze the first answer.
        for (const Case &c :
             {Case{nullptr, false}, Case{"light", false}, Case{"Dark", false}, Case{"dark", true}}) {
            ThemeEnv env(c.theme);
            EXPECT_EQ(Palette::current().dark, c.dark) << (c.theme ? c.theme : "(unset)");
            EXPECT_EQ(Palette::current(), Palette::fallback(c.dark));
        }
        ThemeEnv env("dark");
        auto [l, d] = Palette::both();
        EXPECT_EQ(l, Palette::light());
        EXPECT_EQ(d, Palette::dark_palette());

        // The copy keeps dark == false, so both() returns it as the light half and still pairs it
        // with the built-in dark palette.
        Palette custom = Palette::light();
        custom.colors[0] = kRed;
        Palette::set_current(custom);
        EXPECT_EQ(Palette::current(), custom); // the theme no longer matters
        auto [l2, d2] = Palette::both();
        EXPECT_EQ(l2, custom);
        EXPECT_EQ(d2, Palette::dark_palette());
    });
    on_fresh_thread([] {
        ThemeEnv env(nullptr);
        EXPECT_EQ(Palette::current(), Palette::light()); // installs are per thread
    });
}

TEST(Ink, Resolution) {
    const Palette &light = Palette::light();
    const Palette &dark = Palette::dark_palette();
    // An explicit opacity replaces the palette's alpha instead of scaling it: the result is 0.5,
    // not 0.5 * 0.25 = 0.125. Without one, the palette's 0.25 stays.
    EXPECT_EQ(Ink::system(SystemColor::SelectedTextBackground, 0.5).resolve(light),
              (Color{10 / 255.0, 102 / 255.0, 1, 0.5}));
    EXPECT_EQ(Ink::system(SystemColor::SelectedTextBackground).resolve(light).a, 0.25);
    const Ink adaptive = Ink::adaptive(kRed, kBlue);
    EXPECT_EQ(adaptive.resolve(light), kRed);
    EXPECT_EQ(adaptive.resolve(dark), kBlue);
    EXPECT_EQ(adaptive.pair(light, dark), std::make_pair(kRed, kBlue));
    EXPECT_EQ(Ink::fixed(kRed).resolve(dark), kRed);
}

TEST(Ink, CompactForm) {
    // Tag 0 is a fixed colour packed as alpha, red, green, blue. Channels are clamped and then
    // rounded: alpha 2 becomes FF, and 0.5 * 255 = 127.5 becomes 80 hex. In the next case NaN and
    // -1 both become 0.
    EXPECT_EQ(Ink::fixed({1, 0.5, 0, 2}).wire(), (ink::InkWire{0, 0xFFFF8000u, 0}));
    EXPECT_EQ(Ink::fixed({std::nan(""), -1, 0.5, 0}).wire(), (ink::InkWire{0, 0x00000080u, 0}));
    EXPECT_EQ(Ink::adaptive(kRed, kBlue).wire(), (ink::InkWire{1, 0xFFFF0000u, 0xFF0000FFu}));
    // Tag 2 holds the colour's number and its opacity. 256 means no opacity was given; it lies
    // outside the byte range, so it can't be confused with a full opacity of 255. An opacity of
    // 0.5 is stored as 128.
    EXPECT_EQ(Ink::system(SystemColor::Green).wire(), (ink::InkWire{2, 14, 256}));
    EXPECT_EQ(Ink::system(SystemColor::Green, 0.5).wire(), (ink::InkWire{2, 14, 128}));

    EXPECT_FALSE(Ink::from_wire({2, 16, 0}).has_value());
    EXPECT_FALSE(Ink::from_wire({3, 0, 0}).has_value());
    EXPECT_EQ(Ink::from_wire({2, 12, 256}), Ink::system(SystemColor::SelectedTextBackground));
    EXPECT_EQ(Ink::from_wire({2, 12, 51}), Ink::system(SystemColor::SelectedTextBackground, 0.2));
    // A fixed colour uses one colour word, so the 7 in the last word is ignored.
    EXPECT_EQ(Ink::from_wire({0, 0xFFFF0000u, 7}), Ink::fixed(kRed));
    // Round trip through the compact form for byte-exact colours.
    const Ink round = Ink::adaptive({51 / 255.0, 1, 0, 1}, {0, 0, 0, 0});
    // 51 / 255 survives because it is a whole number of 255ths. A channel of 0.5 would come back
    // as 128 / 255 and compare unequal.
    EXPECT_EQ(Ink::from_wire(round.wire()), round);
}

TEST(Ink, EqualityComparesNumbers) {
    const Ink nan = Ink::fixed({std::nan(""), 0, 0, 1});
    EXPECT_NE(nan, nan);
    // No opacity and opacity 1.0 differ even where they resolve alike, since the first follows the
    // palette's alpha.
    EXPECT_NE(Ink::system(SystemColor::Red), Ink::system(SystemColor::Red, 1.0));
    // Comparing bytes would fail here, as the two zeros differ in their sign bit.
    EXPECT_EQ(Ink::fixed({0.0, 0, 0, 1}), Ink::fixed({-0.0, 0, 0, 1}));
}

TEST(Paint, DynamicAndResolve) {
    LinearGradient fixed = LinearGradient::horizontal(kRed, kBlue);
    EXPECT_FALSE(Paint(fixed).is_dynamic());
    EXPECT_EQ(fixed.start, (UnitPoint{0, 0.5}));
    EXPECT_EQ(LinearGradient::vertical(kRed, kBlue).end, (UnitPoint{0.5, 1}));
    LinearGradient mixed = fixed;
    // One stop that depends on the palette is enough to make the whole paint dynamic.
    mixed.stops[1].ink = Ink::adaptive(kRed, kBlue);
    EXPECT_TRUE(Paint(mixed).is_dynamic());
    EXPECT_TRUE(Paint(Ink::system(SystemColor::Label)).is_dynamic());
    EXPECT_FALSE(Paint(kRed).is_dynamic());

    Paint resolved = Paint(mixed).resolve(Palette::dark_palette());
    // Must stop the test on failure, since the next lines dereference stops() and call std::get
    // for a linear gradient.
    ASSERT_EQ(resolved.tag(), 1u);
    EXPECT_EQ(resolved.stops()->at(1), (GradientStop{1.0, Ink::fixed(kBlue)}));
    EXPECT_EQ(std::get<LinearGradient>(resolved.value()).end, fixed.end);
    EXPECT_EQ(Paint(Ink::system(SystemColor::Red)).resolve(Palette::light()),
              Paint(Ink::fixed(Palette::light()[SystemColor::Red])));
    EXPECT_TRUE(ink_stops({}).empty());
    EXPECT_EQ(ink_stops({{0.25, kRed}}), (std::vector<GradientStop>{{0.25, Ink::fixed(kRed)}}));
}

TEST(ConicGradient, ColorAt) {
    // The start angle is 90, so 270 gives t = (270 - 90) / 360 = 0.5, an even mix. 450 is one full
    // turn past the start and wraps to t = 0, giving red and not the last stop's blue. -90 wraps
    // to the same point as 270.
    ConicGradient g{{{0, Ink::fixed(kRed)}, {1, Ink::fixed(kBlue)}}, {0.5, 0.5}, 90};
    EXPECT_EQ(g.color_at(90), kRed);
    EXPECT_EQ(g.color_at(270), (Color{0.5, 0, 0.5, 1}));
    EXPECT_EQ(g.color_at(450), kRed);
    EXPECT_EQ(g.color_at(-90), (Color{0.5, 0, 0.5, 1}));

    // Outside the stops the nearest end colour holds. Between them t is rescaled: 180 degrees is t
    // = 0.5, and (0.5 - 0.25) / 0.5 is halfway.
    ConicGradient inner{{{0.25, Ink::fixed(kRed)}, {0.75, Ink::fixed(kBlue)}}, {}, 0};
    EXPECT_EQ(inner.color_at(36), kRed);   // t = 0.1
    EXPECT_EQ(inner.color_at(90), kRed);   // t = 0.25
    EXPECT_EQ(inner.color_at(300), kBlue); // t beyond the last stop
    EXPECT_EQ(inner.color_at(180), (Color{0.5, 0, 0.5, 1}));

    // Two stops at one position make a hard edge with no width to interpolate over. Exactly on it
    // the first stop wins; just past it the second does.
    ConicGradient hard{{{0.5, Ink::fixed(kRed)}, {0.5, Ink::fixed(kBlue)}}, {}, 0};
    EXPECT_EQ(hard.color_at(180), kRed);
    EXPECT_EQ(hard.color_at(181), kBlue);
    EXPECT_EQ(ConicGradient{}.color_at(10), (Color{0, 0, 0, 0}));
}

} // namespace
} // namespace zox_spec

#include "zox_process/core/borrow_cell.h"

#include <atomic>

namespace zox_spec {
namespace {

// Lives outside the test because the destructor that sets it runs at thread exit, after the
// thread's lambda has returned.
std::atomic<bool> g_palette_stopped{false};

// Made before the palette's state on its thread, so it is torn down after it.
struct LatePaletteUser {
    // The panic has to be caught here: destructors are noexcept by default, so letting it out
    // would terminate the process.
    ~LatePaletteUser() {
        try {
            (void)Palette::current();
        } catch (const zox_process::Panic &p) {
            // Checking the message keeps a panic with another cause from passing the test.
            g_palette_stopped = std::string(p.what()) == zox_process::kThreadLocalDestroyed;
        }
    }
};

TEST(Palette, UseDuringThreadTeardownStops) {
    std::thread([] {
        thread_local LatePaletteUser late;
        (void)&late;
        // This call has to follow the declaration of late. Thread locals are destroyed in reverse
        // order of construction, so with the two swapped the palette would still be alive when
        // late asks for it.
        Palette::set_current(Palette::light());
    }).join();
    EXPECT_TRUE(g_palette_stopped.load());
}

} // namespace
} // namespace zox_spec
