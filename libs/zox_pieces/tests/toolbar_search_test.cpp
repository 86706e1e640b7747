/*
 * Follows a page search from its description to the toolbar item or the inline host, and back
 * through typed and submitted text. Installing happens inside a scope that owns the result: when
 * the scope ends, the toolbar item disappears or the page stops being the search host. Input is
 * simulated by dispatching a value to the shown item's action, and the query binding carries text
 * both ways. Counting the text patches shows whether text that came from the field is wrongly sent
 * back to it.
 */
#include "support.h"

#include "zox_pieces/toolbar/page_search.h"

#include "zox_core/app/app.h"
#include "zox_core/toolbar/toolbar.h"

#include "zox_spec/support/cap.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zox_pieces::test {
namespace {

using namespace zox_pieces::toolbar;
using zox_spec::Cap;
using zox_spec::Support;
using zox_spec::ToolbarItem;
using zox_spec::ToolbarItemKind;
using zox_spec::ToolbarPatch;
using zox_spec::ToolbarValue;
namespace core = zox_core::toolbar;
using zox_core::toolbar::Chrome;

class PageSearches : public PiecesTest {
public:
    // The search host is registered with the app and not with the fixture, so one left over would
    // reach the next test. It is unregistered before the base class tears down the tree its node
    // belongs to.
    void TearDown() override {
        if (zox_core::app::inline_search_host())
            zox_core::app::unregister_search_host(*zox_core::app::inline_search_host());
        PiecesTest::TearDown();
    }
    std::vector<ToolbarItem> shown() { return core::merged_window(root()); }
    std::size_t text_patches() {
        std::size_t n = 0;
        // The condition adds 1 for a match and 0 otherwise, so patches for other items and other
        // kinds of change are not counted.
        for (const ToolbarPatch &p : toolkit().app().toolbar_patches)
            n += p.identifier == kSearchItemId && std::holds_alternative<ToolbarPatch::SearchText>(p.change);
        return n;
    }
    void install(PageSearch search) {
        scope_.enter([&] { install_page_search(std::move(search)); });
    }
    // shown() returns a temporary list, so the search is returned by value. A reference into it
    // would dangle.
    ToolbarItemKind::Search field() { return std::get<ToolbarItemKind::Search>(shown().at(0).kind.value); }
    // Needs a shown item, because at() throws on an empty list.
    void type(ToolbarValue v) { core::dispatch_toolbar_value(v, shown().at(0).action); }
};

TEST_F(PageSearches, TypingWritesTheBindingOnceAndIsNotEchoed) {
    zox_reactive::Signal<std::string> query("ab");
    int writes = 0;
    // Counts changes of the query whoever makes them, so a second write of the same typed text
    // would show up if it changed the value.
    zox_reactive::Effect counter = scope_.enter([&] {
        return zox_reactive::watch([query] { return query.get(); }, [&](const std::string &) { ++writes; });
    });
    install(PageSearch{std::nullopt,
                       {},
                       TextSource("Find"),
                       zox_reactive::AnyBinding<std::string>(query),
                       nullptr,
                       nullptr});
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].identifier, "zox::search");
    EXPECT_EQ(field().text, "ab");
    EXPECT_EQ(field().placeholder, "Find");
    // The typed "abc" reaches the query as one change. The field already shows that text, so no
    // patch goes back.
    type(ToolbarValue{ToolbarValue::TextChanged{"abc"}});
    flush();
    EXPECT_EQ(query.get_untracked(), "abc");
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(text_patches(), 0u);

    query.set("abc"); // what the field shows already
    flush();
    EXPECT_EQ(text_patches(), 0u);
    // This text differs from what the field shows, so it has to be sent, and exactly once.
    query.set("xyz");
    flush();
    EXPECT_EQ(text_patches(), 1u);
    (void)counter;
}

TEST_F(PageSearches, SubmittingReachesOnlyAGivenSubmitAction) {
    zox_reactive::Signal<std::string> query("");
    install(PageSearch{
        std::nullopt, {}, std::nullopt, zox_reactive::AnyBinding<std::string>(query), nullptr, nullptr});
    type(ToolbarValue{ToolbarValue::TextSubmitted{"q"}}); // nothing to call
    EXPECT_EQ(query.get_untracked(), "");
    // The first search ends here, so a single item is shown when the second is installed. The
    // scope is replaced because an ended one would install nothing.
    scope_.dispose();
    scope_ = zox_reactive::Scope::child();
    std::vector<std::string> submitted;
    install(PageSearch{std::nullopt,
                       {},
                       std::nullopt,
                       zox_reactive::AnyBinding<std::string>(query),
                       nullptr,
                       std::make_shared<const std::function<void(const std::string &)>>(
                           [&](const std::string &t) { submitted.push_back(t); })});
    type(ToolbarValue{ToolbarValue::TextSubmitted{"q"}});
    EXPECT_EQ(submitted, std::vector<std::string>{"q"});
}

TEST_F(PageSearches, AHiddenFieldAppearsWithTheTextOfThatMoment) {
    zox_reactive::Signal<bool> visible(false);
    zox_reactive::Signal<std::string> query("one");
    install(PageSearch{Reactive<bool>(visible),
                       {},
                       std::nullopt,
                       zox_reactive::AnyBinding<std::string>(query),
                       std::make_shared<const std::function<std::vector<std::string>(const std::string &)>>(
                           [](const std::string &t) { return std::vector<std::string>{t + "!"}; }),
                       nullptr});
    EXPECT_TRUE(shown().empty());
    // Changed while the field is hidden. The item built on appearing must read the query at that
    // moment and not keep "one" from the install.
    query.set("two");
    flush();
    visible.set(true);
    flush();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(field().text, "two");
    // The suggestions are computed from the same current text: "two" gives "two!".
    EXPECT_EQ(field().suggestions, std::vector<std::string>{"two!"});
}

TEST_F(PageSearches, ANewPromptRebuildsTheItemWithTheTextTheFieldShows) {
    zox_reactive::Signal<std::string> prompt("Find");
    zox_reactive::Signal<std::string> query("");
    install(PageSearch{std::nullopt,
                       {},
                       TextSource(prompt),
                       zox_reactive::AnyBinding<std::string>(query),
                       nullptr,
                       nullptr});
    type(ToolbarValue{ToolbarValue::TextChanged{"typed"}});
    // The prompt is part of the item itself, as both placeholder and label, so the item is
    // rebuilt. The rebuilt item must carry "typed" and not the text from the time of the install.
    prompt.set("Search notes");
    flush();
    EXPECT_EQ(field().placeholder, "Search notes");
    EXPECT_EQ(shown().at(0).label, "Search notes");
    EXPECT_EQ(field().text, "typed");
}

TEST_F(PageSearches, TheFieldEndsWithItsScopeAndAnEndedScopeInstallsNothing) {
    zox_reactive::Signal<std::string> query("");
    install(PageSearch{
        std::nullopt, {}, std::nullopt, zox_reactive::AnyBinding<std::string>(query), nullptr, nullptr});
    EXPECT_EQ(shown().size(), 1u);
    scope_.dispose();
    EXPECT_TRUE(shown().empty());

    // Entering the disposed scope still runs the call, but no item results.
    install(PageSearch{
        std::nullopt, {}, std::nullopt, zox_reactive::AnyBinding<std::string>(query), nullptr, nullptr});
    EXPECT_TRUE(shown().empty());

    SearchSpec spec{
        {}, std::nullopt, zox_reactive::AnyBinding<std::string>(query), std::nullopt, nullptr, nullptr, 0, 0,
        2};
    RNode page = root();
    // The lower-level install reports the ended scope with an empty optional instead of an effect,
    // and it leaves no search host behind.
    std::optional<zox_reactive::Effect> made =
        scope_.enter([&] { return spec.install(page, Chrome::window(root()), spec.lower()); });
    EXPECT_FALSE(made.has_value());
    EXPECT_FALSE(zox_core::app::inline_search_host().has_value());
}

TEST_F(PageSearches, PlacementFollowsTheToolkitsSupport) {
    struct Case {
        std::uint8_t mode;
        Support toolbar;
        Support search;
        std::uint8_t placed;
    };
    // Mode 0 gives placement 1 when both the toolbar and its search are available, composed
    // support included, and 2 when either is unsupported. In the rows for mode 1 the search
    // support alone decides, so an unsupported toolbar still gives 1. Mode 2 gives 2 even with
    // full native support.
    for (const Case &c : std::vector<Case>{
             {0, Support::Native, Support::Native, 1},
             {0, Support::Native, Support::Unsupported, 2},
             {0, Support::Unsupported, Support::Native, 2},
             {0, Support::Composed, Support::Composed, 1},
             {1, Support::Unsupported, Support::Native, 1},
             {1, Support::Native, Support::Unsupported, 2},
             {2, Support::Native, Support::Native, 2},
         }) {
        SCOPED_TRACE(int(c.mode));
        // Both answers are written in each round, so no row inherits support from the row before
        // it.
        toolkit().answers().capabilities[Cap::Toolbar] = c.toolbar;
        toolkit().answers().capabilities[Cap::ToolbarSearch] = c.search;
        EXPECT_EQ(SearchSpec::resolve(c.mode), c.placed);
    }
}

TEST_F(PageSearches, AnInlineSearchRegistersThePageAsTheSearchHost) {
    toolkit().answers().capabilities[Cap::ToolbarSearch] = Support::Unsupported;
    zox_reactive::Signal<std::string> query("a");
    zox_reactive::Signal<std::size_t> scope_index(0);
    SearchSpec spec{{"All", "Titles"},
                    TextSource("Find"),
                    zox_reactive::AnyBinding<std::string>(query),
                    zox_reactive::AnyBinding<std::size_t>(scope_index),
                    nullptr,
                    nullptr,
                    0,
                    0,
                    0};
    RNode page = build(TestLeaf{"page"});
    // Lowered after the capability was set, since the placement is decided here and install then
    // receives the finished result.
    LoweredSearch lowered = spec.lower();
    EXPECT_EQ(lowered.placement, 2);
    EXPECT_EQ(lowered.scopes, (std::vector<std::string>{"All", "Titles"}));
    scope_.enter([&] { return spec.install(page, Chrome::window(root()), lowered); });
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(zox_core::app::inline_search_host(), std::optional<RNode>(page));
    // Taken after the install, so patches sent while installing do not count towards the two
    // expected below.
    std::size_t before = record(page).patches.size();
    scope_index.set(1);
    query.set("b");
    flush();
    // One flush covers both changes, yet the scope index and the text each bring their own patch.
    EXPECT_EQ(record(page).patches.size(), before + 2);
    scope_.dispose();
    EXPECT_FALSE(zox_core::app::inline_search_host().has_value());
}

} // namespace
} // namespace zox_pieces::test
