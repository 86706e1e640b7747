/*
 * Checks the registry that maps a piece kind to its renderer, filled either from a list of
 * constructor functions or one renderer at a time. The two realize functions return different view
 * numbers, so realizing through the registry shows which of two renderers with the same kind was
 * kept. Log captures check the warning given for a duplicate.
 */
#include "zox_spec/render/registry.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct FakeToolkit {
    int realized = 0;
};

zox_spec::NativeView realize_one(FakeToolkit &tk, const std::any &, zox_spec::NodeId) {
    ++tk.realized;
    return zox_spec::NativeView{1};
}
zox_spec::NativeView realize_two(FakeToolkit &tk, const std::any &, zox_spec::NodeId) {
    tk.realized += 10;
    return zox_spec::NativeView{2};
}

// Shares its kind with `stepper_b`, so a list of both holds a duplicate.
zox_spec::Renderer<FakeToolkit> stepper_a() {
    return {"zox.piece.stepper", realize_one, nullptr, zox_spec::render::fill_measure<FakeToolkit>, nullptr};
}
zox_spec::Renderer<FakeToolkit> stepper_b() {
    return {"zox.piece.stepper", realize_two, nullptr, zox_spec::render::fill_measure<FakeToolkit>, nullptr};
}
// The quotes and the newline in this kind are there to be escaped in the warning.
zox_spec::Renderer<FakeToolkit> odd_kind() {
    return {"zox.\"odd\"\n", realize_one, nullptr, zox_spec::render::fill_measure<FakeToolkit>, nullptr};
}

using Registry = zox_spec::Registry<FakeToolkit>;

} // namespace

TEST(RendererRegistry, LaterRegistrationWinsWithOneWarning) {
    zox_process::testing::LogCapture capture;
    // The order decides the winner: `stepper_b` comes second, so the lookup below realizes view 2.
    std::array<Registry::Constructor, 2> list{stepper_a, stepper_b};
    auto registry = Registry::from_constructors(list);
    ASSERT_EQ(registry.size(), 1u);
    FakeToolkit tk;
    EXPECT_EQ(registry.get("zox.piece.stepper")->realize(tk, {}, {}), zox_spec::NativeView{2});
    ASSERT_EQ(capture.records().size(), 1u);
    EXPECT_EQ(capture.records()[0].target, "zox_spec");
    EXPECT_EQ(capture.messages()[0],
              "duplicate renderer for piece kind \"zox.piece.stepper\" \u2014 later registration wins");
    // An unknown kind gives null, so a caller has to check before using the result.
    EXPECT_EQ(registry.get("zox.piece.none"), nullptr);
}

TEST(RendererRegistry, DuplicateKindIsQuotedWithEscapes) {
    zox_process::testing::LogCapture capture;
    std::array<Registry::Constructor, 2> list{odd_kind, odd_kind};
    Registry::from_constructors(list);
    ASSERT_EQ(capture.messages().size(), 1u);
    // The logged text holds a backslash and an n in place of the real newline, so the warning
    // stays on one line.
    EXPECT_EQ(capture.messages()[0],
              "duplicate renderer for piece kind \"zox.\\\"odd\\\"\\n\" \u2014 later registration wins");
}

TEST(RendererRegistry, DistinctKindsAndSilencedWarnings) {
    static const char *kinds[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
    zox_process::testing::LogCapture capture;
    Registry registry;
    // The null members do no harm here because these renderers are only registered and counted,
    // never used.
    for (const char *kind : kinds)
        registry.register_({kind, realize_one, nullptr, nullptr, nullptr});
    EXPECT_EQ(registry.size(), 8u);
    EXPECT_TRUE(capture.records().empty());

    // Captures errors only, so the duplicate's warning is not recorded, yet the later registration
    // still wins.
    zox_process::testing::LogCapture quiet(zox_process::log::Level::Error);
    Registry again = Registry::from_constructors(std::array<Registry::Constructor, 2>{stepper_a, stepper_b});
    FakeToolkit tk;
    EXPECT_EQ(again.get("zox.piece.stepper")->realize(tk, {}, {}), zox_spec::NativeView{2});
    EXPECT_TRUE(quiet.records().empty());
}

TEST(RendererRegistry, FillMeasureTakesWhatIsOffered) {
    FakeToolkit tk;
    struct Case {
        // A side that is offered is taken whole and a missing one becomes 0: 120 wide with no
        // height gives 120 by 0.
        zox_spec::MeasureProposal proposal;
        zox_geometry::Size want;
    } cases[] = {
        {{std::nullopt, std::nullopt}, {0, 0}},
        {{120.0, std::nullopt}, {120, 0}},
        {{std::nullopt, 44.0}, {0, 44}},
        {{300.0, 200.0}, {300, 200}},
    };
    for (auto &c : cases)
        EXPECT_EQ(zox_spec::render::fill_measure(tk, {}, c.proposal), c.want);
}
