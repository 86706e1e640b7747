/*
 * Feeds window sizes, size classes, folds, keyboard overlaps and safe areas into the ambient
 * functions and checks what a reader of a window gets back. Reports enter through setters and are
 * read through signals: an Effect sees a change after flush_sync, while get_untracked reads the
 * stored value without subscribing. A node argument picks the window, and std::nullopt stands for
 * the main one.
 */
#include "env_var.h"
#include "tree_support.h"

#include "zox_core/ambient/ambient.h"

#include "zox_reactive/batch.h"
#include "zox_reactive/effect.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using zox_geometry::Insets;
using zox_spec::HeightClass;
using zox_spec::SizeClass;
using zox_spec::WidthClass;

// Takes plain ordinals so that the tables stay short. The casts do no range check; the tests below
// pair 0 with Compact and 1 with Medium on both axes, width 3 with Large and height 2 with
// Expanded.
SizeClass classes(int width, int height) {
    return SizeClass{WidthClass(width), HeightClass(height)};
}

class Ambient : public testing::TreeTest {};

TEST_F(Ambient, SizeClassesOfWindowSizes) {
    struct Case {
        double width, height;
        SizeClass expected;
    };
    // Rows sit on both sides of a boundary: width 1199 gives 2 and 1200 gives 3, height 899 gives
    // 1 and 900 gives 2, 479 gives 0 and 480 gives 1. A height of 0 falls in the lowest class.
    const Case cases[] = {
        {1199, 899, classes(2, 1)}, {1200, 900, classes(3, 2)}, {599, 479, classes(0, 0)},
        {1199, 480, classes(2, 1)}, {1600, 0, classes(4, 0)},   {600, 1000, classes(1, 2)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ambient::resized_size_class(root(), c.width, c.height), c.expected)
            << c.width << "x" << c.height;
}

TEST_F(Ambient, AKeyboardOverlapCountsOnlyAtItsExactSize) {
    // The overlap is added back to the height: 600 + 300 = 900, which is Expanded. At 601 the
    // noted size no longer matches, so 601 is classed alone as Medium.
    ambient::note_keyboard_overlap(std::nullopt, {800, 600}, 300);
    EXPECT_EQ(ambient::resized_size_class(root(), 800, 600).height, HeightClass::Expanded);
    EXPECT_EQ(ambient::resized_size_class(root(), 800, 601).height, HeightClass::Medium);
    RNode other = detached("zox.container", true);
    EXPECT_EQ(ambient::resized_size_class(other, 800, 600).height,
              HeightClass::Medium); // not the main window
    // An overlap of 0 at the same size takes the earlier 300 back, so 600 is Medium again.
    ambient::note_keyboard_overlap(std::nullopt, {800, 600}, 0);
    EXPECT_EQ(ambient::resized_size_class(root(), 800, 600).height, HeightClass::Medium);
}

TEST_F(Ambient, ReportsWriteOnChangeAndAForcedClassHoldsUntilRestored) {
    int runs = 0;
    std::optional<SizeClass> seen;
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    // The Effect handle dies with this lambda, yet its reruns still arrive below, because the
    // scope it was created in keeps it until dispose().
    scope.enter([&] {
        zox_reactive::Effect effect([&] {
            ++runs;
            seen = ambient::window_size_class(root());
        });
    });
    zox_reactive::flush_sync();
    // Counting from here leaves the effect's first run out of the comparison.
    int before = runs;
    ambient::set_size_class(WidthClass::Medium, HeightClass::Medium);
    ambient::set_size_class(WidthClass::Medium, HeightClass::Medium);
    zox_reactive::flush_sync();
    EXPECT_EQ(runs, before + 1);
    EXPECT_EQ(seen, classes(1, 1));

    ambient::override_size_class(WidthClass::Compact, HeightClass::Compact);
    // A report made while a class is forced is still stored, so (3, 2) is there to return to, but
    // readers keep seeing the forced (0, 0).
    ambient::set_size_class(WidthClass::Large, HeightClass::Expanded);
    zox_reactive::flush_sync();
    EXPECT_EQ(seen, classes(0, 0));
    EXPECT_EQ(ambient::ambient_of(root()).reported_size_class.get_untracked(), classes(3, 2));
    ambient::restore_reported_size_class();
    zox_reactive::flush_sync();
    EXPECT_EQ(seen, classes(3, 2));
    scope.dispose();
}

TEST_F(Ambient, AReportDuringATreeOperationTakesEffectAfterIt) {
    with_tree([&](TreeOps &) {
        // Inside with_tree the report is held back, so the stored top is still 0; it reads 10 once
        // the operation has returned.
        ambient::set_safe_area(Insets{10, 0, 0, 0});
        EXPECT_EQ(ambient::ambient_of(root()).safe_area.get_untracked().top, 0.0);
    });
    EXPECT_EQ(ambient::window_safe_area(root()).top, 10.0);
    // A window that is gone hears nothing.
    RNode gone = label(root());
    // The node must be removed before the report: a fold sent to a dead node is dropped and does
    // not fall back to the main window.
    with_tree([&](TreeOps &t) { t.remove_subtree(gone); });
    ambient::set_window_fold(gone, zox_spec::Fold{1, 2, 3, true});
    EXPECT_FALSE(ambient::window_fold(root()));
}

TEST_F(Ambient, FoldsCompareByTheirFields) {
    zox_spec::Fold fold{100, 20, 800, true};
    ambient::set_window_fold(std::nullopt, fold);
    EXPECT_EQ(ambient::fold(), fold);
    ambient::set_window_fold(std::nullopt, std::nullopt);
    EXPECT_FALSE(ambient::fold());
}

TEST_F(Ambient, NewWindowsStartFromTheSeedOnceThenFromTheVariable) {
    struct Case {
        std::optional<std::string> value;
        double top;
    };
    for (const Case &c : {Case{"44", 44}, Case{"not a number", 0}, Case{std::nullopt, 0}}) {
        EnvVar var("ZOX_SAFE_AREA_TOP", c.value);
        Insets insets = ambient::initial_safe_area();
        EXPECT_EQ(insets.top, c.top) << c.value.value_or("(unset)");
        EXPECT_EQ(insets.leading + insets.bottom + insets.trailing, 0.0);
    }
    EnvVar var("ZOX_SAFE_AREA_TOP", "44");
    // The first new window uses up the seed and gets trailing 4. The second finds no seed and
    // reads the variable, so its top is 44 and not 2 or 1.
    ambient::seed_safe_area(Insets{1, 2, 3, 4});
    EXPECT_EQ(ambient::window_safe_area(detached("zox.container", true)).trailing, 4.0);
    EXPECT_EQ(ambient::window_safe_area(detached("zox.container", true)).top, 44.0);
}

} // namespace
} // namespace zox_core
