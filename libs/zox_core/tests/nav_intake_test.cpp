/*
 * Checks what comes into the program from outside: back requests, routes, opened files, URLs,
 * shared text, search focus, typed text and appearance changes. The navigation tests register stub
 * handlers and containers whose lambdas record each call in the fixture's vectors, and then
 * compare those records. File, URL and text requests are queued, so their tests call
 * platform().run_due() before looking at the results. Registrations outlast a single test, so
 * tests clear or undo what they add.
 */
#include "task_support.h"
#include "tree_support.h"

#include "zox_core/app/app.h"
#include "zox_core/appearance/appearance.h"
#include "zox_core/documents/documents.h"
#include "zox_core/nav/nav.h"
#include "zox_core/urls/urls.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/services/environment/environment.h"

#include "zox_reactive/scope.h"

#include "zox_process/routes/routes.h"
#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using nav::BackHandler;
using nav::NavController;

// Builds handlers and containers from lambdas that hold this fixture's pointer. They must not be
// called once the test is over, which is why each test begins by clearing the lists.
class Nav : public testing::TreeTest {
protected:
    void SetUp() override {
        testing::TreeTest::SetUp();
        nav::clear_controllers();
    }
    // Makes a handler that notes in asked which question it was put and in ran that its action was
    // called. Recording the questions lets a test prove that one was never asked.
    std::shared_ptr<BackHandler> handler(RNode node, std::uint64_t priority, std::string name,
                                         bool active = true, bool enabled = true) {
        auto h = std::make_shared<BackHandler>();
        h->node = node;
        h->priority = [priority] { return priority; };
        h->page_active = [this, active, name] {
            asked.push_back(name + ".page_active");
            return active;
        };
        h->enabled = [this, enabled, name] {
            asked.push_back(name + ".enabled");
            return enabled;
        };
        h->action = [this, name] { ran.push_back(name); };
        return h;
    }
    nav::NavToken add(const std::shared_ptr<BackHandler> &h) { return nav::register_back_handler(*h); }
    // A container that shows one segment at a time and accepts the listed ones.
    NavController container(std::string name, std::vector<std::string> accepts, std::size_t depth = 0) {
        // The lambdas share this string through the pointer, so a copy of the controller still
        // reads and writes the same shown segment.
        auto shown = std::make_shared<std::string>();
        NavController c;
        c.open = [this, name, accepts, shown](const std::string &s) {
            opened.push_back(name + ":" + s);
            // The empty segment is a reset and is taken whatever the list says. A refused segment
            // is recorded in opened but leaves the shown one as it was.
            if (!s.empty() && std::find(accepts.begin(), accepts.end(), s) == accepts.end())
                return false;
            *shown = s;
            return true;
        };
        // A segment that arrives late is judged and recorded exactly like one opened directly.
        c.open_pending = c.open;
        c.back = [](bool) { return false; };
        c.segment = [shown] { return *shown; };
        // A container showing nothing adds no segment to the route, rather than an empty one.
        c.path = [shown] {
            return shown->empty() ? std::vector<std::string>{} : std::vector<std::string>{*shown};
        };
        c.layer = [] { return 0; };
        c.active = [] { return true; };
        c.depth = depth;
        return c;
    }
    std::vector<std::string> asked, ran, opened;
};

TEST_F(Nav, TokensStartAtOneAndAreSharedByTheThreeLists) {
    EXPECT_EQ(nav::register_nav(container("a", {})), 1u);
    EXPECT_EQ(add(handler(root(), 0, "h")), 2u);
    EXPECT_EQ(nav::register_nav_fallback(container("f", {})), 3u);
    // Clearing starts the count again at 1, so a token kept from before could name a different
    // registration afterwards.
    nav::clear_controllers();
    EXPECT_EQ(nav::register_nav(container("a", {})), 1u);
}

TEST_F(Nav, BackHandlerWinners) {
    RNode shallow = label(root());
    RNode parent = test::container(root());
    // This label sits one level below shallow, which is the whole difference in depth that the
    // cases rely on.
    RNode deep = label(parent);
    struct Case {
        const char *name;
        std::vector<std::tuple<RNode, std::uint64_t, const char *, bool>>
            handlers; // node, priority, name, active
        const char *winner;
    };
    std::vector<Case> cases{
        {"equal: the later wins", {{shallow, 0, "first", true}, {shallow, 0, "second", true}}, "second"},
        {"the deeper wins whatever the order",
         {{deep, 0, "deep", true}, {shallow, 0, "shallow", true}},
         "deep"},
        {"priority beats depth", {{deep, 0, "deep", true}, {shallow, 5, "high", true}}, "high"},
        {"an inactive page is skipped",
         {{shallow, 0, "active", true}, {shallow, 9, "hidden", false}},
         "active"},
    };
    for (const Case &c : cases) {
        nav::clear_controllers();
        // Emptied for each case, so the count after the loop sees just the last one. The
        // inactive-page case must therefore stay last, or that check would pass without testing
        // anything.
        asked.clear();
        for (auto &[node, priority, name, active] : c.handlers)
            add(handler(node, priority, name, active));
        auto winner = nav::winning_back_handler();
        // Stops here on failure, since the next lines call through the winner.
        ASSERT_TRUE(winner) << c.name;
        ran.clear();
        winner->action();
        EXPECT_EQ(ran, (std::vector<std::string>{c.winner})) << c.name;
    }
    // The skipped handler was never asked whether it is enabled.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "hidden.enabled"), 0);
}

TEST_F(Nav, WithTheTreeBusyDepthsCountZero) {
    RNode parent = test::container(root());
    RNode deep = label(parent);
    add(handler(deep, 0, "deep"));
    // In a free tree the deep handler would win. With both depths taken as 0 the two tie, and the
    // later registration wins.
    add(handler(root(), 0, "newest"));
    std::shared_ptr<BackHandler> winner;
    with_tree([&](TreeOps &) { winner = nav::winning_back_handler(); });
    winner->action();
    EXPECT_EQ(ran, (std::vector<std::string>{"newest"}));
}

TEST_F(Nav, SystemBackWithNoEnabledHandlerLogsAndReleases) {
    zox_process::testing::LogCapture logs;
    nav::system_back();
    // An ASSERT, because the next lines read the first record and need it to exist.
    ASSERT_EQ(logs.count("zox: system back with no enabled handler; releasing it"), 1u);
    EXPECT_EQ(logs.records()[0].level, zox_process::log::Level::Debug);
    EXPECT_EQ(logs.records()[0].target, "zox_core::nav");
}

TEST_F(Nav, ParseRoute) {
    struct Case {
        const char *route;
        std::vector<std::string> segments;
        nav::RouteParams pairs;
    };
    // Splitting comes before decoding: %2F stays inside its segment and %3D inside its value.
    // Empty pieces between slashes or ampersands are dropped, but a pair with an empty key is
    // kept, and a name without an equals sign gets an empty value. A percent sign not followed by
    // two hex digits stays as written.
    std::vector<Case> cases{
        {"/a//b/", {"a", "b"}, {}},
        {"a%2Fb/c", {"a/b", "c"}, {}},
        {"x?k=v&&flag&e=", {"x"}, {{"k", "v"}, {"flag", ""}, {"e", ""}}},
        {"100%/%zz/%4", {"100%", "%zz", "%4"}, {}},
        {"%C3%A9?q=a%3Db", {"\xC3\xA9"}, {{"q", "a=b"}}},
        {"%FF", {"\xEF\xBF\xBD"}, {}}, // an invalid byte becomes U+FFFD
        {"", {}, {}},
        {"?=v", {}, {{"", "v"}}},
    };
    for (const Case &c : cases) {
        auto [segments, pairs] = nav::parse_route(c.route);
        EXPECT_EQ(segments, c.segments) << c.route;
        EXPECT_EQ(pairs, c.pairs) << c.route;
    }
    // The way back escapes the separators inside a piece, so parsing this text would give the same
    // segments and pairs again.
    EXPECT_EQ(nav::encode_route({"a/b", "c?"}, {{"k", "v&w"}}), "a%2Fb/c%3F?k=v%26w");
}

TEST_F(Nav, PendingSegmentsWaitForTheContainersThatTakeThem) {
    auto shown = container("top", {"docs"});
    nav::register_nav(shown);
    EXPECT_TRUE(nav::navigate("docs")); // the top container shows docs
    // Top already shows docs, so the first segment is met and the other two wait for nested
    // containers.
    EXPECT_TRUE(nav::navigate("docs/guide/intro"));
    EXPECT_EQ(nav::pending_segments(), (std::vector<std::string>{"guide", "intro"}));
    // Registering offers the first waiting segment to the newcomer. A refusal must consume
    // nothing, or guide would be lost to the container that comes next.
    nav::register_nav(container("refuses", {}, 1));
    EXPECT_EQ(nav::pending_segments(), (std::vector<std::string>{"guide", "intro"}));
    nav::register_nav(container("middle", {"guide"}, 2));
    EXPECT_EQ(nav::pending_segments(), (std::vector<std::string>{"intro"}));
    nav::register_nav(container("inner", {"intro"}, 3));
    EXPECT_TRUE(nav::pending_segments().empty());
    // The route is joined from what each container shows, in order of depth. The refusing one
    // shows nothing and leaves no gap.
    EXPECT_EQ(nav::current_route(), "docs/guide/intro");
}

TEST_F(Nav, TheObserverHearsOnlyChanges) {
    nav::register_nav(container("top", {"a", "b"}));
    nav::navigate("a");
    std::vector<std::string> heard;
    nav::set_nav_observer(
        std::make_shared<const std::function<void(const std::string &, const std::optional<std::string> &)>>(
            [&](const std::string &route, const std::optional<std::string> &) { heard.push_back(route); }));
    // Nothing has changed since the move to a, so this call must stay silent. Of the two notes for
    // b that follow, just the first is a change.
    nav::maybe_notify_route_change();
    nav::note_navigation("b", std::nullopt);
    nav::note_navigation("b", std::nullopt);
    EXPECT_EQ(heard, (std::vector<std::string>{"b"}));
    // The observer writes to a local vector, so it has to be removed before the test returns.
    nav::set_nav_observer(nullptr);
    nav::navigate("k?x=1&x=2");
    // With a repeated key the first value answers. The parameters can be read even though top does
    // not accept the segment k.
    EXPECT_EQ(nav::route_param("x"), "1");
}

class Intake : public TaskTest {};

TEST_F(Intake, TheMixedPathBatch) {
    std::vector<std::vector<std::string>> batches;
    std::vector<std::string> urls_seen;
    // Held by a shared pointer because unregistering at the end names the handler by that same
    // pointer.
    auto taker = std::make_shared<const std::function<bool(const std::string &)>>([&](const std::string &u) {
        urls_seen.push_back(u);
        return true;
    });
    urls::register_url_handler(taker);
    // One list mixes paths and URLs. The https entry goes to the URL handler and the empty one is
    // dropped. The rest stay together in their order as files, including the file: URL and the two
    // names that merely contain a colon.
    documents::request_open_files(
        {"/tmp/a.md", "https://example.com/x", "", "file:///tmp/b.md", "C:notes.md", "rel/c.md", "a b:c"});
    platform().run_due();
    EXPECT_TRUE(batches.empty()); // no handler yet: the batch waits
    EXPECT_EQ(urls_seen, (std::vector<std::string>{"https://example.com/x"}));
    auto scope = zox_reactive::Scope::create_child(zox_reactive::Scope::root());
    // The batch that was waiting is delivered to this handler on the next run, in one call.
    scope.enter([&] { documents::on_open_files([&](const auto &paths) { batches.push_back(paths); }); });
    platform().run_due();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0],
              (std::vector<std::string>{"/tmp/a.md", "file:///tmp/b.md", "C:notes.md", "rel/c.md", "a b:c"}));
    // A replacement survives the first handler's scope.
    std::vector<std::vector<std::string>> second;
    // Registered outside the scope, this handler replaces the first. Disposing of the scope must
    // then remove nothing, because the handler it owned is no longer the current one.
    documents::on_open_files([&](const auto &paths) { second.push_back(paths); });
    scope.dispose();
    documents::request_open_files({"/x"});
    platform().run_due();
    EXPECT_EQ(second, (std::vector<std::vector<std::string>>{{"/x"}}));
    EXPECT_EQ(batches.size(), 1u);
    urls::unregister_url_handler(taker);
    // Leaves no handler for later tests: one registered in a scope goes with it.
    auto last = zox_reactive::Scope::create_child(zox_reactive::Scope::root());
    last.enter([] { documents::on_open_files([](const auto &) {}); });
    last.dispose();
}

TEST_F(Intake, TheNewestTakerGetsAURLAndARefusedOneBecomesARoute) {
    std::vector<std::string> seen;
    auto refuses =
        std::make_shared<const std::function<bool(const std::string &)>>([&](const std::string &u) {
            seen.push_back("refuses " + u);
            return false;
        });
    // Takes a single URL and refuses the others, so the second half of the test can use the same
    // two handlers to get a URL that nobody takes.
    auto first = std::make_shared<const std::function<bool(const std::string &)>>([&](const std::string &u) {
        seen.push_back("first " + u);
        return u == "zox://take";
    });
    urls::register_url_handler(first);
    urls::register_url_handler(refuses);
    urls::request_open_url("");
    urls::request_open_url("zox://take");
    platform().run_due();
    // The newest is asked first, and a refusal passes the URL on to the older one. The empty URL
    // leaves no trace, so it never reached a handler.
    EXPECT_EQ(seen, (std::vector<std::string>{"refuses zox://take", "first zox://take"}));
    seen.clear();
    (void)zox_process::routes::take();
    zox_process::testing::LogCapture logs;
    urls::request_open_url("zox://editor/settings");
    platform().run_due(); // the drain, then the route request it posted
    // Both handlers saw and refused the URL, which is the condition for turning it into a route.
    EXPECT_EQ(seen.size(), 2u);
    // With no controller mounted the route reaches navigation and matches nothing.
    std::string route = zox_spec::route_of_url("zox://editor/settings");
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(logs.count("requested route \"" + route + "\" did not match"), 1u);
    urls::unregister_url_handler(first);
    urls::unregister_url_handler(refuses);
}

TEST_F(Intake, SharedTextsGoToTheNewestHandlerAndWaitWithoutOne) {
    urls::request_shared_text("early");
    platform().run_due();
    // Running the queue without a handler must keep the text rather than drop it.
    EXPECT_EQ(urls::queued_shared_texts(), 1u);
    std::vector<std::string> older, newer;
    auto a = std::make_shared<const std::function<void(const std::string &)>>(
        [&](const std::string &t) { older.push_back(t); });
    auto b = std::make_shared<const std::function<void(const std::string &)>>(
        [&](const std::string &t) { newer.push_back(t); });
    urls::register_shared_text_handler(a);
    urls::register_shared_text_handler(b);
    urls::request_shared_text("late");
    platform().run_due();
    EXPECT_TRUE(older.empty());
    // The waiting text comes before the later one. These handlers return nothing, so there is no
    // refusal and the older one gets nothing.
    EXPECT_EQ(newer, (std::vector<std::string>{"early", "late"}));
    urls::unregister_shared_text_handler(a);
    urls::unregister_shared_text_handler(b);
}

class SearchHosts : public testing::TreeTest {};

TEST_F(SearchHosts, TheNewestHostOfTheWindowTakesFocus) {
    RNode one = leaf(root(), "zox.search");
    RNode two = leaf(root(), "zox.search");
    app::register_search_host(one);
    app::register_search_host(two);
    app::register_search_host(two); // moved, not doubled
    EXPECT_EQ(app::inline_search_host(), two);
    // Creating and registering nodes may have called the toolkit too, so the record is emptied to
    // count what the focus request alone does.
    toolkit().clear_calls();
    app::focus_search();
    auto updates = toolkit().calls("update");
    ASSERT_EQ(updates.size(), 1u);
    // Had the second registration of two added an entry, one removal would leave two as the newest
    // host and the next check would fail.
    app::unregister_search_host(two);
    EXPECT_EQ(app::inline_search_host(), one);
    app::unregister_search_host(one);
    // With no host left the call has to return quietly. There is no value to compare: the test
    // just has to get past it.
    app::focus_search(); // nothing happens
}

TEST_F(SearchHosts, TheModifierOverrideWinsOverTheToolkit) {
    toolkit().answers().modifiers = zox_spec::Modifiers(zox_spec::Modifiers::kShift);
    EXPECT_TRUE(app::modifiers().shift());
    // An override with no keys held is still an override and hides the toolkit's shift. Only
    // nullopt hands the question back to the toolkit.
    zox_spec::Modifiers none;
    app::set_modifier_override(none);
    EXPECT_FALSE(app::modifiers().shift());
    app::set_modifier_override(std::nullopt);
    EXPECT_TRUE(app::modifiers().shift());
}

} // namespace
} // namespace zox_core

namespace zox_core {
namespace {

class AppValues : public testing::TreeTest {};

TEST_F(AppValues, SynthesizedTextReachesFieldsAndOtherNodes) {
    using zox_spec::Event;
    struct Case {
        const char *kind;
        std::size_t updates;
        std::vector<zox_spec::EventKind> heard;
    };
    // A text field gets one toolkit update and hears Input. Another node gets no update and hears
    // Custom first, then Input.
    for (const Case &c : {Case{"zox.text_field", 1, {zox_spec::EventKind::Input}},
                          Case{"zox.label", 0, {zox_spec::EventKind::Custom, zox_spec::EventKind::Input}}}) {
        RNode node = test::leaf(root(), c.kind);
        std::vector<zox_spec::EventKind> heard;
        BuildCx(node).on(node, [&](const Event &e) { heard.push_back(e.kind()); });
        // Emptied after the node is built, so the count covers the typed text alone.
        toolkit().clear_calls();
        app::synthesize_text(node, "typed");
        EXPECT_EQ(toolkit().count("update"), c.updates) << c.kind;
        EXPECT_EQ(heard, c.heard) << c.kind;
    }
}

TEST_F(AppValues, AppearanceChangesAreReadOnlyFromAFreeTree) {
    toolkit().answers().dark_mode = true;
    // A change noted while the tree is in use is not picked up when the access ends. The signal
    // stays false until the second call, made with the tree free.
    with_tree([&](TreeOps &) { app::note_appearance_changed(); });
    EXPECT_FALSE(appearance::dark_mode_signal().get_untracked());
    app::note_appearance_changed();
    EXPECT_TRUE(appearance::dark_mode_signal().get_untracked());
    EXPECT_TRUE(zox_spec::Palette::current().dark);
    toolkit().answers().dark_mode = false;
    // Setting the appearance also reads the toolkit's answer again, so the signal turns false with
    // no separate note.
    app::set_appearance(zox_spec::Appearance::Light);
    EXPECT_EQ(toolkit().app().appearance, zox_spec::Appearance::Light);
    EXPECT_FALSE(appearance::dark_mode_signal().get_untracked());
    // The current palette is global, so it is put back to light for the tests that follow.
    zox_spec::Palette::set_current(zox_spec::Palette::light());
}

} // namespace
} // namespace zox_core
