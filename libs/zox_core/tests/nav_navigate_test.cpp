// Navigation over fake containers: the order controllers are asked in, routes
// of one and of several segments, containers that mount late or go away while
// a route is applied, the current route, and going back.
#include "nav_support.h"
#include "tree_support.h"

#include "zox_core/nav/nav.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using test::CallLog;
using test::FakeNav;

// Drives navigation over fake containers. Each fake logs its calls to navs, so a test can compare
// the exact order of opens, pushes and backs, while heard holds the routes the observer was told
// of.
class NavNavigate : public testing::TreeTest {
protected:
    void SetUp() override {
        testing::TreeTest::SetUp();
        nav::clear_controllers();
        nav::set_nav_observer(
            std::make_shared<
                const std::function<void(const std::string &, const std::optional<std::string> &)>>(
                [this](const std::string &route, const std::optional<std::string> &) {
                    heard.push_back(route);
                }));
    }
    // The observer holds a pointer to this fixture, so it is removed before the fixture goes.
    void TearDown() override {
        nav::set_nav_observer(nullptr);
        testing::TreeTest::TearDown();
    }
    test::FakeNavs navs;
    std::vector<std::string> heard;
};

TEST_F(NavNavigate, ControllersAreAskedByLayerThenDepthThenNewestAndFallbacksLast) {
    struct Entry {
        const char *name;
        std::uint64_t layer;
        std::size_t depth;
        bool active;
        bool fallback;
    };
    struct Case {
        const char *what;
        std::vector<Entry> registered; // in registration order
        CallLog asked;
    };
    // Layer is compared before depth: the cover on layer 1 at depth 0 goes ahead of the page on
    // layer 0 at depth 5. Fallbacks ignore both, so f2 with 9 and 9 still comes after the page and
    // f1.
    const std::vector<Case> cases{
        {"equal keys: the newest first",
         {{"a", 0, 1, true, false}, {"b", 0, 1, true, false}, {"c", 0, 1, true, false}},
         {"c.open(x)", "b.open(x)", "a.open(x)"}},
        {"the deeper first, whatever the order",
         {{"deep", 0, 3, true, false}, {"shallow", 0, 0, true, false}, {"mid", 0, 1, true, false}},
         {"deep.open(x)", "mid.open(x)", "shallow.open(x)"}},
        {"a cover above a page goes first",
         {{"page", 0, 5, true, false}, {"cover", 1, 0, true, false}},
         {"cover.open(x)", "page.open(x)"}},
        {"inactive controllers are skipped",
         {{"shown", 0, 0, true, false}, {"hidden", 9, 9, false, false}},
         {"shown.open(x)"}},
        {"active fallbacks after the stack, in registration order",
         {{"f1", 0, 0, true, true},
          {"off", 0, 0, false, true},
          {"f2", 9, 9, true, true},
          {"page", 0, 0, true, false}},
         {"page.open(x)", "f1.open(x)", "f2.open(x)"}},
    };
    for (const Case &c : cases) {
        nav::clear_controllers();
        for (const Entry &s : c.registered) {
            // The empty list makes each fake refuse, so the question travels the whole way and the
            // log shows the full order.
            auto f = navs.make(s.name, {}, s.depth, s.layer);
            f->active = s.active;
            s.fallback ? navs.mount_fallback(f) : navs.mount(f);
        }
        // Mounting can leave entries as well. Taking the log here throws them away, so the next
        // comparison starts from nothing.
        navs.take_log();
        EXPECT_FALSE(nav::navigate("x")) << c.what;
        EXPECT_EQ(navs.take_log(), c.asked) << c.what;
    }
    // The first that takes the route ends the round.
    nav::clear_controllers();
    navs.mount(navs.make("page", {"x"}));
    navs.mount(navs.make("cover", {"x"}, 0, 1));
    navs.take_log();
    EXPECT_TRUE(nav::navigate("x"));
    // The page would take x too, but it is never asked once the cover has.
    EXPECT_EQ(navs.take_log(), (CallLog{"cover.open(x)"}));
}

TEST_F(NavNavigate, AnEmptyRouteResetsTheTopmostActiveController) {
    // All three parse to no segments at all, the last one in spite of its query.
    for (const char *route : {"", "/", "//?k=v"}) {
        nav::clear_controllers();
        navs.mount(navs.make("page", {}));
        auto cover = navs.make("cover", {"x"}, 0, 1);
        navs.mount(cover);
        cover->stack = {"x"};
        navs.take_log();
        EXPECT_TRUE(nav::navigate(route)) << route;
        // Just the topmost is reset. The page below must not appear in the log.
        EXPECT_EQ(navs.take_log(), (CallLog{"cover.open()"})) << route;
        EXPECT_TRUE(cover->stack.empty()) << route;
    }
}

TEST_F(NavNavigate, SettingsAdvancedWaitsForTheContainerThatMountsLate) {
    navs.mount(navs.make("root", {"settings"}));
    navs.take_log();
    EXPECT_TRUE(nav::navigate("settings/advanced"));
    EXPECT_EQ(navs.take_log(), (CallLog{"root.open(settings)"}));
    EXPECT_EQ(nav::pending_segments(), (std::vector<std::string>{"advanced"}));
    // The observer hears the route that was reached, not the one that was asked for: advanced is
    // not shown by anybody yet.
    EXPECT_EQ(heard, (std::vector<std::string>{"settings"}));

    navs.mount(navs.make("settings", {"advanced"}, 1));
    // A container that mounts while segments wait is first reset with an empty open, then handed
    // the next segment.
    EXPECT_EQ(navs.take_log(), (CallLog{"settings.open()", "settings.push(advanced)"}));
    EXPECT_TRUE(nav::pending_segments().empty());
    EXPECT_EQ(nav::current_route(), "settings/advanced");
}

TEST_F(NavNavigate, AContainerMountedWhileItsPageOpensKeepsWhatItTook) {
    auto root = navs.make("root", {"settings"});
    // Tokens start at 1, so 0 means not mounted yet and keeps the callback from mounting a second
    // container.
    nav::NavToken inner = 0;
    root->on_open = [&](const std::string &s) {
        if (s == "settings" && !inner)
            inner = navs.mount(navs.make("settings", {"advanced"}, 1));
    };
    // Assigned before mounting, so that the nested container appears in the middle of root's own
    // open call, while the route is still being applied.
    navs.mount(root);
    navs.take_log();
    EXPECT_TRUE(nav::navigate("settings/advanced?tab=2"));
    // The page's container took the segment as it registered; it is not reset afterwards.
    EXPECT_EQ(navs.take_log(),
              (CallLog{"root.open(settings)", "settings.open()", "settings.push(advanced)"}));
    EXPECT_EQ(nav::current_route(), "settings/advanced");
    EXPECT_EQ(nav::route_param("tab"), "2");
    // One notification for the whole route. The step at which just settings was shown is not
    // reported on its own.
    EXPECT_EQ(heard, (std::vector<std::string>{"settings/advanced"}));
}

TEST_F(NavNavigate, OpeningResetsAndFeedsTheActiveNestedContainers) {
    auto root = navs.make("root", {"docs"});
    auto side = navs.make("side", {"guide"}, 1);
    auto off = navs.make("off", {"guide"}, 1);
    off->active = false;
    auto inner = navs.make("inner", {"intro"}, 2);
    navs.mount(root);
    navs.mount(side);
    navs.mount(off);
    navs.mount(inner);
    // Left over from an earlier page. Without the reset it would remain in front of the new
    // segment.
    inner->stack = {"old"};
    navs.take_log();
    EXPECT_TRUE(nav::navigate("docs/guide/intro"));
    // Resets run from the deepest container outwards, then segments are handed from the outermost
    // inwards. Side takes guide, is offered intro and refuses it, so intro goes on to inner. The
    // inactive container is neither reset nor asked, although it would accept guide.
    EXPECT_EQ(navs.take_log(), (CallLog{"root.open(docs)", "inner.open()", "side.open()", "side.push(guide)",
                                        "side.push(intro)", "inner.push(intro)"}));
    EXPECT_EQ(nav::current_route(), "docs/guide/intro");
}

// A fault: the nested containers were taken before the calls that may
// unmount them, so a container that had unregistered was still reset and fed.
TEST_F(NavNavigate, AContainerThatWentAwayDuringTheRouteIsNotCalledAgain) {
    // The first segment already shown: resetting the middle container unmounts the inner one.
    {
        // Root already shows settings, so it is not opened again and does not appear in the
        // expected log.
        auto root = navs.make("root", {"settings"});
        root->stack = {"settings"};
        auto middle = navs.make("middle", {"general"}, 1);
        middle->stack = {"general"};
        auto inner = navs.make("inner", {"advanced"}, 2);
        // Declared before the callback that captures it by reference. The value is filled in when
        // inner is mounted, and the callback runs later than that.
        nav::NavToken inner_token = 0;
        // An empty segment is a reset. The gone flag keeps a later reset from unmounting inner
        // twice.
        middle->on_open = [&](const std::string &s) {
            if (s.empty() && !inner->gone)
                navs.unmount(inner_token, inner);
        };
        navs.mount(root);
        navs.mount(middle);
        inner_token = navs.mount(inner);
        navs.take_log();
        EXPECT_TRUE(nav::navigate("settings/advanced"));
        // Inner is reset first because it is deeper, and middle's reset then removes it. It would
        // accept advanced, so a push to it would show here.
        EXPECT_EQ(navs.take_log(), (CallLog{"inner.open()", "middle.open()", "middle.push(advanced)"}));
        // Nobody mounted took it: it waits for the next container.
        EXPECT_EQ(nav::pending_segments(), (std::vector<std::string>{"advanced"}));
    }
    // The first segment opened: the page that opens replaces the nested container.
    {
        nav::clear_controllers();
        auto root = navs.make("root", {"docs"});
        auto old_page = navs.make("old", {"guide"}, 1);
        nav::NavToken old_token = 0;
        // Opening docs swaps one nested page for another at the same depth, as a real page change
        // would.
        root->on_open = [&](const std::string &s) {
            if (s == "docs" && !old_page->gone) {
                navs.unmount(old_token, old_page);
                navs.mount(navs.make("new", {"guide"}, 1));
            }
        };
        navs.mount(root);
        old_token = navs.mount(old_page);
        navs.take_log();
        EXPECT_TRUE(nav::navigate("docs/guide"));
        // The old page is in the list when navigation begins but gets no call. The new one is
        // reset and fed once, not once as it mounts and again afterwards.
        EXPECT_EQ(navs.take_log(), (CallLog{"root.open(docs)", "new.open()", "new.push(guide)"}));
        EXPECT_EQ(nav::current_route(), "docs/guide");
    }
    // The first segment opened: resetting the middle container unmounts the inner one.
    {
        // The containers of the block before are still registered and would be asked too.
        nav::clear_controllers();
        auto root = navs.make("root", {"docs"});
        // Accepts nothing, so once inner is gone guide has no taker and has to wait.
        auto middle = navs.make("middle", {}, 1);
        auto inner = navs.make("inner", {"guide"}, 2);
        nav::NavToken inner_token = 0;
        middle->on_open = [&](const std::string &s) {
            if (s.empty() && !inner->gone)
                navs.unmount(inner_token, inner);
        };
        navs.mount(root);
        navs.mount(middle);
        inner_token = navs.mount(inner);
        navs.take_log();
        EXPECT_TRUE(nav::navigate("docs/guide"));
        // Unlike the first block, the route really opens its first segment here, so root.open
        // comes first. The order of resets is the same on both paths.
        EXPECT_EQ(navs.take_log(),
                  (CallLog{"root.open(docs)", "inner.open()", "middle.open()", "middle.push(guide)"}));
        EXPECT_EQ(nav::pending_segments(), (std::vector<std::string>{"guide"}));
    }
}

// A fault: a route of several segments never reached the fallback navigators.
TEST_F(NavNavigate, ARouteNoContainerTakesGoesToTheActiveFallbacks) {
    navs.mount(navs.make("page", {}));
    auto off = navs.make("off", {"a"});
    // It accepts a and was registered first, so it would win if the active flag were ignored.
    off->active = false;
    navs.mount_fallback(off);
    navs.mount_fallback(navs.make("fallback", {"a", "b"}));
    navs.mount_fallback(navs.make("later", {"a", "b"}));
    navs.take_log();
    EXPECT_TRUE(nav::navigate("a/b/c"));
    // The fallback that takes the first segment keeps the rest of the route: it is handed b, then
    // c. It refuses c, which stays pending, and the second fallback is never asked.
    EXPECT_EQ(navs.take_log(),
              (CallLog{"page.open(a)", "fallback.open(a)", "fallback.push(b)", "fallback.push(c)"}));
    EXPECT_EQ(nav::pending_segments(), (std::vector<std::string>{"c"}));
}

// A fault: a route nobody took left its later segments pending, and the next
// container to mount was reset and fed with them.
TEST_F(NavNavigate, ARouteNobodyTakesLeavesNothingPending) {
    // With no controller registered at all the answer is false, and b must not be kept.
    EXPECT_FALSE(nav::navigate("a/b"));
    EXPECT_TRUE(nav::pending_segments().empty());
    EXPECT_TRUE(heard.empty()); // the route did not change
    navs.mount(navs.make("page", {"a"}));
    navs.take_log();
    EXPECT_FALSE(nav::navigate("x/b"));
    EXPECT_TRUE(nav::pending_segments().empty());
    // Accepts b, the segment that was refused along with its route. If b were still waiting,
    // mounting would reset this container and hand b to it.
    auto late = navs.make("late", {"b"}, 1);
    navs.mount(late);
    EXPECT_TRUE(navs.take_log() == (CallLog{"page.open(x)"}));
    EXPECT_TRUE(late->stack.empty());
}

TEST_F(NavNavigate, TheCurrentRouteComesFromTheActiveControllersByDepth) {
    // No controllers gives no route at all, which differs from the empty route at the end of the
    // test, where controllers exist but none is active.
    EXPECT_EQ(nav::current_route(), std::nullopt);
    auto inner = navs.make("inner", {});
    // Mounted first but deeper, so its segments must come last. The jump from depth 0 to 4 makes
    // no difference, as only the order counts.
    inner->depth = 4;
    inner->stack = {"b", "c"};
    auto outer = navs.make("outer", {});
    outer->stack = {"a/x"};
    auto hidden = navs.make("hidden", {}, 2);
    hidden->stack = {"h"};
    hidden->active = false;
    navs.mount(inner);
    navs.mount(hidden);
    navs.mount(outer);
    // A slash inside a segment is written as %2F, so the joined text still splits into three
    // segments. The hidden container adds nothing.
    EXPECT_EQ(nav::current_route(), "a%2Fx/b/c");
    inner->active = outer->active = false;
    EXPECT_EQ(nav::current_route(), "");
}

TEST_F(NavNavigate, BackGoesToControllersBeforeHandlers) {
    auto page = navs.make("page", {});
    // Two entries allow one step back: b is removed and a remains, which is the route the observer
    // then hears.
    page->stack = {"a", "b"};
    navs.mount(page);
    std::vector<std::string> ran;
    nav::BackHandler h;
    h.node = root();
    h.priority = [] { return 0; };
    h.page_active = [] { return true; };
    h.enabled = [] { return true; };
    // Must not run on the first back, since a controller that can go back is preferred to any
    // handler.
    h.action = [&] { ran.push_back("handler"); };
    nav::register_back_handler(h);
    navs.take_log();
    EXPECT_TRUE(nav::nav_back());
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(nav::nav_back()); // the stack is at its root: the handler runs
    EXPECT_EQ(ran, (std::vector<std::string>{"handler"}));
    // The page is asked both times. On the second it declines with one entry left, and that
    // refusal is what lets the handler run.
    EXPECT_EQ(navs.take_log(), (CallLog{"page.back", "page.back"}));
}

// Has no controllers, just back handlers on the root node, so whether the toolkit intercepts the
// system's back depends on the handlers alone.
class NavSystemBack : public testing::TreeTest {
protected:
    void SetUp() override {
        testing::TreeTest::SetUp();
        nav::clear_controllers();
    }
    // The two flags are fixed when the handler is made, so a test changes the outcome by adding or
    // removing handlers.
    nav::NavToken add(bool active, bool enabled) {
        nav::BackHandler h;
        h.node = root();
        h.priority = [] { return 0; };
        h.page_active = [active] { return active; };
        h.enabled = [enabled] { return enabled; };
        h.action = [this] { ++ran; };
        return nav::register_back_handler(h);
    }
    int ran = 0;
};

TEST_F(NavSystemBack, TheToolkitInterceptsOnlyForAnEnabledHandlerOnTheShownPage) {
    EXPECT_FALSE(nav::system_back_armed());
    nav::NavToken hidden = add(false, true);
    nav::NavToken disabled = add(true, false);
    // One handler is enabled but on a hidden page, the other is on the shown page but disabled.
    // Half of the condition from each must not add up to an interception.
    EXPECT_FALSE(nav::system_back_armed());
    nav::NavToken wanted = add(true, true);
    EXPECT_TRUE(nav::system_back_armed());
    // Back handlers are removed through the same call as controllers, because both get their
    // tokens from one sequence.
    nav::unregister_nav(hidden);
    nav::unregister_nav(disabled);
    EXPECT_TRUE(nav::system_back_armed());
    nav::system_back();
    // The interception did its job: the wanted handler ran, and ran once.
    EXPECT_EQ(ran, 1);
    // Removing the last usable handler must release the interception too, or the system's back
    // would be held with nobody to handle it.
    nav::unregister_nav(wanted);
    EXPECT_FALSE(nav::system_back_armed());
}

TEST_F(NavSystemBack, WithNoHandlerASystemBackLogsAndReleasesTheInterception) {
    zox_process::testing::LogCapture logs;
    nav::system_back();
    EXPECT_EQ(logs.count("zox: system back with no enabled handler; releasing it"), 1u);
    // Going back with no handler must leave the interception off, so the next system back is not
    // caught for nothing.
    EXPECT_FALSE(nav::system_back_armed());
    EXPECT_EQ(ran, 0);
}

TEST_F(NavSystemBack, ChangesWhileTheTreeIsBusyAreToldOnceItIsFree) {
    nav::NavToken token = 0;
    with_tree([&](TreeOps &) {
        token = add(true, true);
        // While the tree is in use the toolkit cannot be told, so the old state holds inside the
        // access and the new one shows as soon as it ends.
        EXPECT_FALSE(nav::system_back_armed());
    });
    EXPECT_TRUE(nav::system_back_armed());
    with_tree([&](TreeOps &) {
        nav::unregister_nav(token);
        // The same delay when releasing: the handler is already gone, but the interception stays
        // on until the access ends.
        EXPECT_TRUE(nav::system_back_armed());
    });
    EXPECT_FALSE(nav::system_back_armed());
}

} // namespace
} // namespace zox_core
