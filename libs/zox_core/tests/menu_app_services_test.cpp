// The small app services beside the menus: window titles, the accent tint
// from the environment, and appearance changes as readers see them.
#include "env_var.h"
#include "tree_support.h"

#include "zox_core/app/app.h"
#include "zox_core/appearance/app_tint.h"
#include "zox_core/appearance/appearance.h"
#include "zox_core/launch/services.h"
#include "zox_core/state/tls_root.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"

#include <gtest/gtest.h>

#include <thread>

namespace zox_core {
namespace {

using zox_geometry::Color;
using zox_geometry::Tint;

TEST(AppServices, WindowTitlesAreShownAsGiven) {
    for (const char *title : {"", "Notes", "Notes — draft.md", "  spaced  "})
        EXPECT_EQ(decorate_window_title(title), title);
}

TEST(AppServices, TheTintComesFromZoxAppTintWhenItParses) {
    struct Case {
        std::optional<std::string> value;
        std::optional<Tint> tint;
    };
    const Tint red{Color{1, 0, 0, 1}};
    const Tint pair{Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
    // A colour needs its leading hash, and a slash needs a second colour after it. The last value
    // ends in a byte that never occurs in UTF-8, so malformed text must give no tint instead of an
    // error.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt}, {"#ff0000", red},
        {"#FF0000/#0000ff", pair},    {"", std::nullopt},
        {"red", std::nullopt},        {"ff0000", std::nullopt},
        {"#ff0000/", std::nullopt},   {std::string("#ff00\xff"), std::nullopt},
    };
    for (const Case &c : cases) {
        // The variable changes on every turn, so a tint remembered from an earlier call would fail
        // here.
        test::EnvVar tint("ZOX_APP_TINT", c.value);
        EXPECT_EQ(appearance::app_tint(), c.tint) << c.value.value_or("(unset)");
    }
}

TEST(AppServices, AnAppearanceChangeWithoutATreeCreatesNoSignal) {
    // Both begin as true, so the checks pass only if the thread really ran and found no signals.
    bool palette = true, dark = true;
    std::thread([&] {
        app::note_appearance_changed();
        palette = tls().root.palette_signal.has_value();
        dark = tls().root.dark_signal.has_value();
    }).join();
    EXPECT_FALSE(palette);
    EXPECT_FALSE(dark);
}

class Appearance : public testing::TreeTest {};

TEST_F(Appearance, TwoChangesToTheSameModeNotifyDarkModeReadersOnce) {
    toolkit().answers().dark_mode = false;
    // Settles on light first, so that the switch to dark below is a real change.
    app::note_appearance_changed();
    int runs = 0;
    // In a scope of its own, so the reader goes with the test.
    auto scope = zox_reactive::Scope::create_child(zox_reactive::Scope::root());
    scope.enter([&] {
        zox_reactive::Effect effect([&] {
            (void)appearance::dark_mode();
            ++runs;
        });
    });
    zox_reactive::flush_sync(); // whatever earlier writes left pending
    // The effect's own first run is already in this count, hence the comparison with a difference.
    int before = runs;
    toolkit().answers().dark_mode = true;
    app::note_appearance_changed();
    // The first call moves light to dark, and this one finds dark already set. With the flush
    // after both, the reader runs once more, not twice.
    app::note_appearance_changed();
    zox_reactive::flush_sync();
    EXPECT_EQ(runs, before + 1);
    EXPECT_TRUE(zox_spec::Palette::current().dark);
    // The effect refers to the local runs, so it has to go before the function returns; disposed
    // here, it also misses the reset below.
    scope.dispose();
    toolkit().answers().dark_mode = false;
    app::note_appearance_changed();
    // The current palette outlives the test, so light is put back for the tests that follow.
    zox_spec::Palette::set_current(zox_spec::Palette::light());
}

} // namespace
} // namespace zox_core
