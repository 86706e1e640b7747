/*
 * Checks the navigation pieces: route keys, guard votes, the host and page stacks, back handlers,
 * page sizes, gates, the list fit, the fold split and title modes. Most tests build a plain leaf
 * to stand for a host or page, drive it with signals or events, and read back patches, registered
 * handlers or computed positions. The stacks of hosts, page gates and page frames are reached
 * through free functions and shared between tests, so every push here is matched by a pop.
 * Handlers and gates take the enclosing page gates when they are created, which is why tests pop
 * those gates before asking for a result. Signal writes that go through a binding need a flush
 * before their effect is read.
 */
#include "support.h"

#include "zox_pieces/nav/nav.h"

#include "zox_core/nav/nav.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zox_pieces::test {
namespace {

using namespace zox_pieces::nav;
using zox_reactive::Signal;
using zox_spec::Event;

using Navigation = PiecesTest;

// A pass-through layout counting the times it is asked to lay out.
class CountingLayout final : public zox_core::layout::Layout {
public:
    // The counter is shared with the test, which resets and reads it after the layout has been
    // handed to the tree. It also lets the const methods below count.
    explicit CountingLayout(std::shared_ptr<int> count) : count_(std::move(count)) {}
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Proposal p) const override {
        ++*count_;
        // Only the first child is measured; with no children the size is zero.
        return children.empty() ? zox_core::layout::Size{} : ops.measure_child(children.front(), p);
    }
    void place(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
               zox_core::layout::Rect rect) const override {
        // Placing counts as well as measuring, so a pass that does only one of the two is still
        // noticed.
        ++*count_;
        if (!children.empty())
            ops.place_child(children.front(), rect);
    }

private:
    std::shared_ptr<int> count_;
};

// A key must lead back to the value it came from, and an unknown key gives an empty optional
// rather than a default route.
TEST(Routes, KeysAndTheirWayBack) {
    EXPECT_EQ(Route<Shown>::key(Shown{}), "shown");
    EXPECT_EQ(Route<Shown>::from_key("shown"), Shown{});
    EXPECT_FALSE(Route<Shown>::from_key("hidden").has_value());
    // The empty string is a valid segment here and must come back as a value, not as a missing
    // route. Spaces and slashes stay as they are in the key.
    for (std::string segment : {"inbox", "", "a b/c"}) {
        EXPECT_EQ(Route<std::string>::key(segment), segment);
        EXPECT_EQ(Route<std::string>::from_key(Route<std::string>::key(segment)), segment);
    }
    RoutePath path{{"mail", "inbox"}, {{"q", "a b"}}};
    std::ostringstream shown;
    shown << path;
    EXPECT_EQ(shown.str(), path.to_route());
    // The expected text comes from encode_route() itself, so the test ties the two together
    // without fixing the encoding.
    EXPECT_EQ(path.to_route(), zox_core::nav::encode_route({"mail", "inbox"}, {{"q", "a b"}}));
}

// The votes run 0, 0, 1, 2, 1, 0. Only the steps 0 to 1 and 1 to 0 send a patch, so the host hears
// whether anyone guards, not how many do.
TEST_F(Navigation, VotesPatchTheHostOnlyBetweenZeroAndSome) {
    RNode host = build(TestLeaf{"host"});
    NavHostCx cx{host};
    // The count is unsigned, so a vote down at zero has to be dropped; subtracting would wrap to a
    // huge number and leave the host guarded.
    cx.vote_guard(false); // down at 0: stays 0, no patch
    EXPECT_EQ(*cx.votes, 0u);
    EXPECT_EQ(patches(host), 0u);
    cx.vote_guard(true);
    EXPECT_EQ(last_patch<zox_spec::NavPatch>(host), (zox_spec::NavPatch{zox_spec::NavPatch::Vote{true}}));
    cx.vote_guard(true); // the second up: no patch
    EXPECT_EQ(patches(host), 1u);
    cx.vote_guard(false);
    EXPECT_EQ(patches(host), 1u);
    cx.vote_guard(false);
    EXPECT_EQ(last_patch<zox_spec::NavPatch>(host), (zox_spec::NavPatch{zox_spec::NavPatch::Vote{false}}));
    EXPECT_EQ(*cx.votes, 0u);
}

TEST_F(Navigation, TheInnermostHostIsCurrentAndAnEmptyEntryHidesTheOuterOnes) {
    EXPECT_FALSE(current_nav_host().has_value());
    RNode outer = build(TestLeaf{"outer"});
    RNode inner = build(TestLeaf{"inner"});
    push_nav_host(NavHostCx{outer});
    push_nav_host(NavHostCx{inner});
    EXPECT_EQ(current_nav_host()->host, inner);
    // An empty entry takes a place on the stack and counts in the depth, but lookup stops at it
    // instead of falling through to the inner host.
    push_nav_host(std::nullopt);
    EXPECT_FALSE(current_nav_host().has_value());
    EXPECT_EQ(nav_host_depth(), 3u);
    // Three pops match the three pushes, the empty entry included. One left over would break the
    // check at the top of this test, or any other that expects no host.
    pop_nav_host();
    pop_nav_host();
    pop_nav_host();
}

TEST_F(Navigation, RoutedOneOfNCountsEndWithTheirScopes) {
    push_nav_host(std::nullopt);
    // The later counts are compared with this starting value, so the test does not depend on it
    // being zero.
    std::size_t base = routed_one_of_n(1);
    zox_reactive::Scope a = scope_.enter([] { return zox_reactive::Scope::child(); });
    zox_reactive::Scope b = scope_.enter([] { return zox_reactive::Scope::child(); });
    // Each note belongs to the scope it was made in. Disposing a takes away one count and leaves
    // the one from b.
    a.enter([] { note_routed_one_of_n(); });
    b.enter([] { note_routed_one_of_n(); });
    EXPECT_EQ(routed_one_of_n(1), base + 2);
    a.dispose();
    EXPECT_EQ(routed_one_of_n(1), base + 1);
    b.dispose();
    EXPECT_EQ(routed_one_of_n(1), base);
    pop_nav_host();
}

TEST_F(Navigation, ARepeatedPageSizeCausesNoLayoutPass) {
    PageSizes sizes = make_page_sizes();
    auto passes = std::make_shared<int>(0);
    RNode page = build(zox_core::PieceFn([&](BuildCx cx) {
        // The counting layout sits above the page, so a pass caused by the page's resize goes
        // through it and shows up in the counter.
        RNode outer = cx.layout_only(std::make_shared<CountingLayout>(passes), {}, false);
        RNode p = nav_page(BuildCx(outer), {}, sizes);
        TestLeaf{"content"}.build(BuildCx(p));
        return p;
    }));
    EXPECT_EQ(kind(page), "zox.nav_page");
    // The first layout happens before the loop, so that the passes counted there come from resizes
    // alone.
    layout();
    struct Case {
        zox_geometry::Size size;
        bool relayout;
    };
    // Each row is compared with the size before it: a change of height alone (200 to 250) or of
    // width alone (300 to 310) lays out again, a repeat does not.
    for (Case c : {Case{{300, 200}, true}, Case{{300, 200}, false}, Case{{300, 250}, true},
                   Case{{310, 250}, true}, Case{{310, 250}, false}}) {
        *passes = 0;
        // No layout() follows, so any pass counted here was started by the event itself.
        send(page, Event::Resized{c.size});
        EXPECT_EQ(*passes > 0, c.relayout) << c.size.width << " x " << c.size.height;
        // The cell is keyed by the page node and holds the latest size whether or not a pass was
        // needed.
        EXPECT_EQ(zox_core::layout::read_cell(sizes).at(page), c.size);
    }
}

TEST_F(Navigation, ABackHandlerFollowsEveryEnclosingPage) {
    Signal<bool> outer(true);
    Signal<bool> inner(true);
    Signal<bool> enabled(true);
    int ran = 0;
    RNode element = build(TestLeaf{"page content"});
    // Gates are pushed from the outermost page inwards, and both are on the stack when the handler
    // is installed.
    push_page_gate(std::make_shared<const std::function<bool()>>([outer] { return outer.get(); }));
    push_page_gate(std::make_shared<const std::function<bool()>>([inner] { return inner.get(); }));
    scope_.enter([&] {
        install_back_handler(
            element, std::make_shared<const std::function<bool()>>([enabled] { return enabled.get(); }),
            std::make_shared<const std::function<void()>>([&] { ++ran; }));
    });
    // The gates are popped before any check, yet both go on deciding below: the handler holds on
    // to them from its installation.
    pop_page_gate();
    pop_page_gate();
    flush();
    EXPECT_TRUE(zox_core::nav::system_back_armed());
    struct Case {
        bool outer, inner, enabled, armed;
    };
    // The handler is armed only while outer, inner and enabled are all true. Each false row turns
    // off a different one, and the all-true rows show that it arms again.
    for (Case c :
         {Case{false, true, true, false}, Case{true, true, true, true}, Case{true, false, true, false},
          Case{true, true, false, false}, Case{true, true, true, true}}) {
        outer.set(c.outer);
        inner.set(c.inner);
        enabled.set(c.enabled);
        flush();
        EXPECT_EQ(zox_core::nav::system_back_armed(), c.armed);
        int before = ran;
        // The handler is also run while disarmed, where the count must stay as it was.
        zox_core::nav::run_back_handler();
        EXPECT_EQ(ran, before + (c.armed ? 1 : 0));
    }
}

TEST_F(Navigation, NoBackHandlerIsRegisteredFromADisposedScope) {
    zox_reactive::Scope gone = scope_.enter([] { return zox_reactive::Scope::child(); });
    gone.dispose();
    int ran = 0;
    RNode element = build(TestLeaf{"x"});
    // With a disposed scope current, installing returns no effect and registers nothing. A handler
    // registered here would have no scope left to end it.
    std::optional<zox_reactive::Effect> binding = gone.enter([&] {
        return install_back_handler(element, true,
                                    std::make_shared<const std::function<void()>>([&] { ++ran; }));
    });
    EXPECT_FALSE(binding.has_value());
    EXPECT_FALSE(zox_core::nav::run_back_handler());
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(zox_core::nav::back_handlers_newest_first().empty());
}

TEST_F(Navigation, ABackHandlerEndsWithItsScope) {
    // A child scope lets the handler's life end inside the test, while scope_ and the element are
    // still there.
    zox_reactive::Scope page = scope_.enter([] { return zox_reactive::Scope::child(); });
    RNode element = build(TestLeaf{"x"});
    page.enter(
        [&] { install_back_handler(element, true, std::make_shared<const std::function<void()>>([] {})); });
    EXPECT_EQ(zox_core::nav::back_handlers_newest_first().size(), 1u);
    page.dispose();
    EXPECT_TRUE(zox_core::nav::back_handlers_newest_first().empty());
}

TEST_F(Navigation, ALocalNavigationKeepsSelectionsOffTheAppRoute) {
    std::vector<std::string> noted;
    // The observer writes to a local vector by reference, so it has to be taken off again before
    // the test returns.
    zox_core::nav::set_nav_observer(
        std::make_shared<const std::function<void(const std::string &, const std::optional<std::string> &)>>(
            [&](const std::string &route, const std::optional<std::string> &) { noted.push_back(route); }));
    scope_.enter([] { note_selection("a", std::nullopt); });
    zox_reactive::Scope local = scope_.enter([] { return zox_reactive::Scope::child(); });
    // The marker is provided to the child scope only. Selection "a", noted outside it, reaches the
    // observer; "b", noted inside, does not.
    local.provide(LocalNavigation{});
    local.enter([] {
        EXPECT_FALSE(participates_in_app_route());
        note_selection("b", std::nullopt);
    });
    EXPECT_EQ(noted, std::vector<std::string>{"a"});
    zox_core::nav::set_nav_observer(nullptr);
}

TEST(Gates, ListLayerAndPageGates) {
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.enter([] {
        Signal<bool> shown(true);
        Signal<zox_spec::NavPresentation> presentation(zox_spec::NavPresentation::Columns);
        Signal<std::optional<bool>> selection(std::optional<bool>(true));
        // The gate is called again after each write and must give the current answer: false when
        // the list is not shown, or when columns hold a selection; true otherwise.
        Gate gate = list_layer_gate(shown, presentation, selection);
        EXPECT_FALSE((*gate)()); // a selection is held in columns: the list is not the top layer
        selection.set(std::nullopt);
        EXPECT_TRUE((*gate)());
        selection.set(true);
        presentation.set(zox_spec::NavPresentation::Stack);
        // With a stack, a held selection makes no difference.
        EXPECT_TRUE((*gate)());
        shown.set(false);
        EXPECT_FALSE((*gate)());
        // Inputs that are absent do not block: with none given the gate is open.
        EXPECT_TRUE((*list_layer_gate(std::nullopt, std::nullopt, std::nullopt))());

        bool page_asked = false;
        push_page_gate(std::make_shared<const std::function<bool()>>([&] {
            page_asked = true;
            return true;
        }));
        // The new gate takes in the enclosing page gate here, before the pop. Its own condition is
        // asked first and is false, so the page's is never run.
        Gate within = within_page_gate(std::make_shared<const std::function<bool()>>([] { return false; }));
        pop_page_gate();
        EXPECT_FALSE((*within)());
        EXPECT_FALSE(page_asked); // not consulted when the gate itself is false
    });
    scope.dispose();
}

TEST_F(Navigation, AListFitIgnoresAZeroWidth) {
    Signal<bool> fits = scope_.enter([] { return Signal<bool>(true); });
    RNode list = build(TestLeaf{"list"});
    // For a list of 300 the limit lies at 500, which leaves 200 beside it: 499 does not fit and
    // 500 does.
    ComposedListFit fit{300, fits};
    scope_.enter([&] { fit.observe(BuildCx(root()), list); });
    // The signal starts as true, so a zero width taken for a real measurement would show as false
    // here.
    send(list, Event::Resized{{0, 400}});
    EXPECT_TRUE(fits.get_untracked());
    send(list, Event::Resized{{499, 400}});
    EXPECT_FALSE(fits.get_untracked());
    send(list, Event::Resized{{500, 400}});
    EXPECT_TRUE(fits.get_untracked());
}

TEST(FoldSplit, TheFoldIsUsedOnlyWhenBothSidesKeep200Points) {
    FoldSplitLayout plain(std::nullopt, std::nullopt, 10);
    // Without a given width the space is halved after the gap: (1000 - 10) / 2 = 495, and the
    // trailing side starts at 495 + 10 = 505.
    FoldSplitLayout::Split s = plain.split(1000, std::nullopt, false, 0);
    EXPECT_EQ(s.leading, 495);
    EXPECT_EQ(s.trailing_origin, 505);
    FoldSplitLayout given(300.0, std::nullopt, 10);
    EXPECT_EQ(given.split(1000, std::nullopt, false, 0).leading, 300);
    // A given width is cut to what the gap leaves, 100 - 10 = 90, and never goes below zero: 5 -
    // 10 gives 0.
    EXPECT_EQ(given.split(100, std::nullopt, false, 0).leading, 90);
    EXPECT_EQ(given.split(5, std::nullopt, false, 0).leading, 0);

    struct Case {
        zox_spec::Fold fold;
        bool rtl;
        double origin;
        double leading;
        double trailing;
    };
    // When the fold is used, the leading side ends where it starts and the trailing side begins
    // after it: 400 and 400 + 20 = 420. Otherwise the even split of 495 and 505 applies. An origin
    // of 100 is taken off both positions. In the mirrored row the leading side is what lies beyond
    // the fold, 1000 - 300 - 20 = 680.
    for (Case c : {Case{{400, 20, 1000, true}, false, 0, 400, 420},
                   Case{{400, 20, 1000, false}, false, 0, 495, 505}, // not side by side
                   Case{{199, 20, 1000, true}, false, 0, 495, 505},  // 199 points before the fold
                   Case{{200, 20, 1000, true}, false, 0, 200, 220},
                   Case{{400, 20, 1000, true}, false, 100, 300, 320}, // the node starts 100 in
                   Case{{781, 20, 1000, true}, false, 0, 495, 505},   // 199 points after it
                   Case{{300, 20, 1000, true}, true, 0, 680, 700}}) { // mirrored
        FoldSplitLayout::Split got = plain.split(1000, c.fold, c.rtl, c.origin);
        EXPECT_EQ(got.leading, c.leading) << c.fold.start;
        EXPECT_EQ(got.trailing_origin, c.trailing) << c.fold.start;
    }
}

TEST_F(Navigation, TheTitleModeFollowsItsSourceAndPatchesOnlyChanges) {
    Signal<zox_spec::NavTitleMode> mode(zox_spec::NavTitleMode::Large);
    PageSizes sizes = make_page_sizes();
    RNode page = build(zox_core::PieceFn([&](BuildCx cx) {
        RNode p = nav_page(cx, {}, sizes);
        bind_title_mode(p, std::make_shared<const std::function<zox_spec::NavTitleMode()>>(
                               [mode] { return mode.get(); }));
        // A missing source is accepted and adds no patches to those counted below.
        bind_title_mode(p, std::nullopt);
        return p;
    }));
    flush();
    EXPECT_EQ(patches(page), 0u); // the first value is the page's own
    using zox_spec::NavTitleMode;
    struct Case {
        NavTitleMode write;
        std::size_t patches;
    };
    // The counts add up over the rows: the repeated Inline leaves the count at 1, and Automatic
    // brings it to 2.
    for (Case c : {Case{NavTitleMode::Large, 0}, Case{NavTitleMode::Inline, 1}, Case{NavTitleMode::Inline, 1},
                   Case{NavTitleMode::Automatic, 2}}) {
        mode.set(c.write);
        flush();
        ASSERT_EQ(patches(page), c.patches);
        if (c.patches) {
            EXPECT_EQ(last_patch<zox_spec::NavPatch>(page),
                      zox_spec::NavPatch{zox_spec::NavPatch::TitleMode{c.write}});
        }
    }
    scope_.dispose();
    // Large differs from the Automatic written last, so a binding that was still alive would send
    // a third patch.
    mode.set(NavTitleMode::Large);
    flush();
    EXPECT_EQ(patches(page), 2u);
}

TEST_F(Navigation, APageSeesItsFrameAndABackRequestProceedsLater) {
    RNode page = build(TestLeaf{"page"});
    RNode window = root();
    auto gate = std::make_shared<const std::function<bool()>>([] { return false; });
    // Outside any page frame the context falls back to the window's chrome, no gate and column 0.
    PageContext outside = PageContext::current();
    EXPECT_EQ(outside.chrome.kind, zox_core::toolbar::Chrome::Kind::Window);
    EXPECT_EQ(outside.gate, nullptr);
    EXPECT_EQ(outside.column, 0);
    zox_core::toolbar::push_page_frame({page, window, gate, 2});
    // The context is taken while the frame is pushed and checked after the pop, so it has to carry
    // its own values.
    PageContext inside = PageContext::current();
    zox_core::toolbar::pop_page_frame();
    EXPECT_EQ(inside.chrome, zox_core::toolbar::Chrome::page(page));
    EXPECT_EQ(inside.gate, gate);
    EXPECT_EQ(inside.column, 2);
    EXPECT_EQ(inside.window, window);

    int steps = 0;
    std::optional<BackRequest> held;
    RNode element = build(TestLeaf{"x"});
    scope_.enter([&] {
        install_back_handler(element, true, std::make_shared<const std::function<void()>>([&] {
                                 // The handler stores the step instead of taking it. The back
                                 // request still counts as handled, so run_back_handler() returns
                                 // true with no step taken.
                                 held = BackRequest(
                                     std::make_shared<const std::function<void()>>([&] { ++steps; }));
                             }));
    });
    EXPECT_TRUE(zox_core::nav::run_back_handler());
    EXPECT_EQ(steps, 0); // held while the user is asked
    ASSERT_TRUE(held.has_value());
    held->proceed();
    // A request is not used up by proceeding: the second call runs the step again, so a caller
    // that wants one step must call it once.
    held->proceed();
    EXPECT_EQ(steps, 2);
    // Proceeding without a step does nothing.
    BackRequest(nullptr).proceed();
}

} // namespace
} // namespace zox_pieces::test
