/*
 * Runs covers whose presentation follows an optional route in a signal: a value presents content
 * built for that route, and an empty route starts the closing. The content node outlives the
 * closing patch until the toolkit sends CoverClosed, so several tests send that event by hand.
 * Back requests, whether sent as events or through the global navigation functions, work by
 * clearing the same signal. The remaining tests cover what a disposed scope leaves behind and how
 * the sheet and background options resolve against the toolkit and the window.
 */
#include "support.h"

#include "zox_pieces/nav/cover.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/nav/nav.h"
#include "zox_core/shield/shield.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using namespace zox_pieces::nav;
using zox_core::AnyPiece;
using zox_reactive::Signal;
using zox_spec::CoverPatch;
using zox_spec::Event;

// Controllers are reached through free functions and not through the tree, so they are cleared
// after the base teardown. One left over could answer nav_back in the next test.
class Covers : public PiecesTest {
public:
    void TearDown() override {
        PiecesTest::TearDown();
        zox_core::nav::clear_controllers();
    }
    // A cover over text routes whose content is a leaf naming the route, counting its builds.
    RNode text_cover(Signal<std::optional<std::string>> route, std::vector<std::string> &built,
                     std::vector<std::uint64_t> *layers = nullptr) {
        return build(cover(route, [&built, layers](const std::string &r) {
            built.push_back(r);
            // The layer context is there because the content function runs inside the cover's own
            // scope. It is read only for tests that pass a list.
            if (layers)
                layers->push_back(*zox_reactive::use_context<NavLayer>()->layer);
            return AnyPiece(TestLeaf{r});
        }));
    }
};

TEST_F(Covers, TheSameRouteTwiceBuildsOnceAndClosingWaitsForTheToolkit) {
    Signal<std::optional<std::string>> route(std::nullopt);
    std::vector<std::string> built;
    RNode node = text_cover(route, built);
    EXPECT_EQ(kind(node), "zox.cover");
    EXPECT_TRUE(children(node).empty());
    route.set("a");
    flush();
    // Setting an equal route again must not rebuild: built still holds a single "a" and the node a
    // single child.
    route.set("a");
    flush();
    EXPECT_EQ(built, std::vector<std::string>{"a"});
    EXPECT_EQ(children(node).size(), 1u);
    EXPECT_TRUE(std::holds_alternative<CoverPatch::Presentation>(last_patch<CoverPatch>(node).change));

    route.set(std::nullopt);
    flush();
    EXPECT_TRUE(std::holds_alternative<CoverPatch::Closing>(last_patch<CoverPatch>(node).change));
    EXPECT_EQ(children(node).size(), 1u); // kept until the toolkit has closed it
    send(node, Event::CoverClosed{});
    EXPECT_TRUE(children(node).empty());

    route.set("b");
    flush();
    // Going from "b" straight to "c" swaps the content without a closing in between, so there is
    // one new build and still one child.
    route.set("c");
    flush();
    EXPECT_EQ(built, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(children(node).size(), 1u);
}

TEST_F(Covers, ReopeningWhileClosingRebuildsTheSameRoute) {
    Signal<std::optional<std::string>> route(std::string("a"));
    std::vector<std::string> built;
    RNode node = text_cover(route, built);
    route.set(std::nullopt);
    flush();
    // No CoverClosed has arrived yet, so the old content is still in the tree. Reopening builds
    // "a" a second time and replaces that content, which keeps the child count at one.
    route.set("a");
    flush();
    EXPECT_EQ(built, (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(children(node).size(), 1u);
    send(node, Event::CoverClosed{}); // not closing any more: ignored
    EXPECT_EQ(children(node).size(), 1u);
}

TEST_F(Covers, AShieldKeepsTheCoverOpenOnBack) {
    Signal<std::optional<std::string>> route(std::string("a"));
    std::vector<std::string> built;
    RNode node = text_cover(route, built);
    // The token names this one request to block dismissal, and the pop below needs it to take the
    // block away again.
    std::uint64_t token = zox_core::shield::push_dismiss_disabled();
    flush();
    EXPECT_EQ(last_patch<CoverPatch>(node), (CoverPatch{CoverPatch::DismissDisabled{true}}));
    // With the shield up the event leaves the route as it is. The same event clears it after the
    // pop.
    send(node, Event::Back{});
    EXPECT_EQ(route.get_untracked(), std::optional<std::string>("a"));
    zox_core::shield::pop_dismiss_disabled(token);
    flush();
    send(node, Event::Back{});
    EXPECT_EQ(route.get_untracked(), std::nullopt);
}

TEST_F(Covers, TheControllerOpensAndClosesTheCoverAndAClosedOneAnswersFalse) {
    Signal<std::optional<std::string>> route(std::nullopt);
    std::vector<std::string> built;
    text_cover(route, built);
    EXPECT_FALSE(zox_core::nav::nav_back()); // closed: the back request goes on
    route.set("settings");
    flush();
    EXPECT_EQ(zox_core::nav::current_route().value_or(""), "settings");
    // The controller answers true and empties the route signal itself, so the application sees the
    // close in its own state.
    EXPECT_TRUE(zox_core::nav::nav_back());
    EXPECT_EQ(route.get_untracked(), std::nullopt);
}

TEST_F(Covers, EachOpeningDrawsAFreshLayerAndNestedCoversSeeTheirDepth) {
    Signal<std::optional<std::string>> route(std::nullopt);
    std::vector<std::string> built;
    std::vector<std::uint64_t> layers;
    RNode node = text_cover(route, built, &layers);
    route.set("a");
    flush();
    route.set("b");
    flush();
    route.set(std::nullopt);
    flush();
    // Finishing the close first makes the next "a" an ordinary opening, not a reopening during the
    // closing.
    send(node, Event::CoverClosed{});
    route.set("a");
    flush();
    ASSERT_EQ(layers.size(), 3u);
    // Layer numbers rise even when a route comes back: the second "a" gets a higher number than
    // "b", not the one the first "a" had.
    EXPECT_LT(layers[0], layers[1]);
    EXPECT_LT(layers[1], layers[2]);

    Signal<std::optional<std::string>> outer(std::string("o"));
    Signal<std::optional<std::string>> inner(std::string("i"));
    std::uint64_t depth = 0;
    build(cover(outer, [&](const std::string &) {
        return AnyPiece(cover(inner, [&](const std::string &) {
            depth = zox_reactive::use_context<NavLayer>()->depth;
            return AnyPiece(TestLeaf{"inner"});
        }));
    }));
    // The inner cover is built within the content of the outer one, so its content reads a depth
    // of 2.
    EXPECT_EQ(depth, 2u);
}

TEST_F(Covers, DisposingTheCoverLeavesNoControllerScopeOrContent) {
    // The signals belong to the fixture's scope and the cover to the child scope below. Disposing
    // the page therefore leaves the signals usable for the checks that follow.
    Signal<std::optional<std::string>> route =
        scope_.enter([] { return Signal<std::optional<std::string>>(std::string("a")); });
    zox_reactive::Scope page = scope_.enter([] { return zox_reactive::Scope::child(); });
    Signal<int> source = scope_.enter([] { return Signal<int>(0); });
    int runs = 0;
    page.enter([&] {
        return zox_core::build_piece(cover(route,
                                           [&, source](const std::string &) {
                                               // This effect belongs to the cover's content, so its
                                               // run count shows whether the content's scope is
                                               // still alive.
                                               zox_reactive::Effect([&, source] {
                                                   source.get();
                                                   ++runs;
                                               });
                                               return AnyPiece(TestLeaf{"content"});
                                           }),
                                     BuildCx(root()));
    });
    EXPECT_EQ(runs, 1);
    page.dispose();
    // Were the content's scope still alive, this write would raise runs to 2. The route also still
    // holds "a", so nav_back answers false only because the controller is gone.
    source.set(1);
    flush();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(zox_core::nav::nav_back());
}

TEST_F(Covers, ACoverBuiltInADisposedScopeRegistersNoRouteSurface) {
    Signal<std::optional<std::string>> route(std::string("a"));
    zox_reactive::Scope gone = scope_.enter([] { return zox_reactive::Scope::child(); });
    // The scope ends before the build, so no later disposal would come to unregister a controller.
    // The build must therefore register none, although the route is set.
    gone.dispose();
    gone.enter([&] {
        zox_core::build_piece(cover(route, [](const std::string &) { return AnyPiece(TestLeaf{"x"}); }),
                              BuildCx(root()));
    });
    EXPECT_FALSE(zox_core::nav::current_route().has_value());
    EXPECT_FALSE(zox_core::nav::nav_back());
}

TEST_F(Covers, AnUnavailableSheetBecomesAnOverlay) {
    Signal<std::optional<std::string>> route(std::nullopt);
    // The capability is read while a cover is built: the first cover is built under Unsupported
    // and stays an overlay, and the one built after the change to Native is a sheet.
    toolkit().answers().capabilities[zox_spec::Cap::CoverSheet] = zox_spec::Support::Unsupported;
    RNode overlay = build(cover(route, [](const std::string &) { return AnyPiece(TestLeaf{"x"}); }).sheet());
    EXPECT_FALSE(props<zox_spec::CoverProps>(overlay).sheet);
    toolkit().answers().capabilities[zox_spec::Cap::CoverSheet] = zox_spec::Support::Native;
    RNode sheet = build(cover(route, [](const std::string &) { return AnyPiece(TestLeaf{"x"}); }).sheet());
    EXPECT_TRUE(props<zox_spec::CoverProps>(sheet).sheet);
    // The second argument turns the sheet off even though the toolkit supports it natively.
    RNode suppressed =
        build(cover(route, [](const std::string &) { return AnyPiece(TestLeaf{"x"}); }).sheet(true, true));
    EXPECT_FALSE(props<zox_spec::CoverProps>(suppressed).sheet);
}

TEST_F(Covers, APresentedCoverIsLaidOutAtOnceAndAnAdaptiveOneDropsItsBackgroundOutsideCompactWindows) {
    const zox_spec::Ink ink = zox_spec::Ink::fixed(zox_geometry::Color{0.1, 0.2, 0.3, 1.0});
    using zox_spec::HeightClass;
    struct Case {
        bool background;
        bool adaptive;
        std::optional<HeightClass> height; // none: the window reports no size class
        bool filled;
    };
    // The unreported size class first: once reported a window keeps one.
    for (Case c :
         {Case{true, true, std::nullopt, false}, Case{false, false, std::nullopt, false},
          Case{true, false, HeightClass::Expanded, true}, Case{true, true, HeightClass::Compact, true},
          Case{true, true, HeightClass::Medium, false}, Case{false, true, HeightClass::Compact, false}}) {
        // The width class is Compact in every reported case, so the outcome turns on the height
        // class alone.
        if (c.height)
            zox_core::ambient::set_window_size_class(root(), zox_spec::WidthClass::Compact, *c.height);
        Signal<std::optional<std::string>> route(std::nullopt);
        auto piece =
            cover(route, [](const std::string &) { return AnyPiece(TestLeaf{"x"}); }).adaptive(c.adaptive);
        if (c.background)
            piece = std::move(piece).background(ink);
        RNode node = build(std::move(piece));
        route.set("shown");
        flush();
        // Laid out with the presentation, before any later pass.
        ASSERT_EQ(children(node).size(), 1u);
        // No layout call is made here, so the frame can only come from the presentation itself.
        EXPECT_TRUE(frame(children(node)[0]).has_value());
        auto shown = std::get<CoverPatch::Presentation>(last_patch<CoverPatch>(node).change);
        // An adaptive cover keeps its background only at Compact height: Medium drops it, and so
        // does a window that reports nothing. A cover that is not adaptive keeps it at Expanded.
        EXPECT_EQ(shown.fill, c.filled ? std::optional(ink) : std::nullopt)
            << c.background << c.adaptive << (c.height ? int(*c.height) : -1);
    }
}

} // namespace
} // namespace zox_pieces::test
