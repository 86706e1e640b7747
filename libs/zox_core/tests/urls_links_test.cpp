// Links found in shared text, the application's own links, shared texts
// reaching their handler, and launcher shortcuts opening links.
#include "env_var.h"
#include "nav_support.h"
#include "tree_support.h"

#include "zox_core/menu/menu.h"
#include "zox_core/shortcuts/shortcuts.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/urls/urls.h"

#include "zox_process/routes/routes.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

TEST(UrlsWebLink, FindsTheFirstWebLinkAsASliceOfTheText) {
    struct Case {
        const char *text;
        std::optional<std::string> link;
    };
    const std::vector<Case> cases{
        {"see http://x.com/a).", "http://x.com/a"},
        {"(see http://x.com/a)", "http://x.com/a"},
        {"http://en.wikipedia.org/wiki/Foo_(bar)", "http://en.wikipedia.org/wiki/Foo_(bar)"},
        {"http://x.com/(a)b)", "http://x.com/(a)b"},
        {"[http://x.com/a]", "http://x.com/a"},
        {"http://x.com/[a]", "http://x.com/[a]"},
        {"http://a.com/x,!'*:;?", "http://a.com/x"},
        {"http://a.com/?q=1", "http://a.com/?q=1"},
        {"ahttp://x", std::nullopt},
        {"9https://x", std::nullopt},
        {"ahttp://x then http://y", "http://y"},
        {"-http://x", "http://x"},
        {"\xC3\xA9http://x", "http://x"}, // not an ASCII letter before it
        {"http:///x", std::nullopt},
        {"http:///x or https://y", "https://y"},
        {"http://", std::nullopt},
        {"http://.", std::nullopt}, // nothing is left after the punctuation goes
        {"http://).", std::nullopt},
        {"say HTTP://Example.COM/P", "HTTP://Example.COM/P"},
        {"HtTpS://a", "HtTpS://a"},
        {"ftp://x http:/y mailto:z", std::nullopt},
        {"http://a b", "http://a"},
        {"http://a\tb", "http://a"},
        {"http://a\nb", "http://a"},
        {"http://a\xC2\xA0"
         "b",
         "http://a"}, // no-break space
        {"http://a\xC2\x85"
         "b",
         "http://a"}, // next line
        {"http://a\xE3\x80\x80"
         "b",
         "http://a"}, // ideographic space
        {"http://a\xE2\x80\xA8"
         "b",
         "http://a"}, // line separator
        {"http://a\xE2\x80\x8B"
         "b",
         "http://a\xE2\x80\x8B"
         "b"}, // zero width space is no white space
        {"\"http://a\"", "http://a"},
        {"<http://a>", "http://a"},
        {"`http://a`", "http://a"},
        {"http://\xE4\xBE\x8B.jp/\xE3\x83\x91", "http://\xE4\xBE\x8B.jp/\xE3\x83\x91"},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        std::string_view text = c.text;
        // The result points into text, so the text must outlive it.
        std::optional<std::string_view> found = urls::web_link_in(text);
        // Copied into a string so that both sides have the same optional type.
        EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, c.link) << c.text;
        if (found) {
            // Both ends must lie within the input, which shows that the link is a slice and not a
            // copy.
            EXPECT_GE(found->data(), text.data()) << c.text;
            EXPECT_LE(found->data() + found->size(), text.data() + text.size()) << c.text;
        }
    }
}

TEST(UrlsLaunchLink, UsesTheApplicationSchemeOrEditor) {
    struct Case {
        std::optional<std::string> scheme;
        const char *link;
    };
    // An unset scheme and an empty one both fall back to editor; only the third case changes the
    // link.
    for (const Case &c : {Case{std::nullopt, "editor://docs/a"}, Case{"", "editor://docs/a"},
                          Case{"notes", "notes://docs/a"}}) {
        // Set anew in each round, so launch_link must read the variable at each call and not keep
        // the first answer.
        test::EnvVar env("ZOX_APP_SCHEME", c.scheme);
        EXPECT_EQ(urls::launch_link("docs/a"), c.link);
    }
}

// Runs due work and takes pending routes both before and after each test, because these are
// reached through shared functions and could carry leftovers from one test to the next.
class UrlsIntake : public testing::TreeTest {
protected:
    void SetUp() override {
        testing::TreeTest::SetUp();
        // Due work goes first, so that a route it leaves is dropped by the take that follows.
        platform().run_due();
        (void)zox_process::routes::take();
        // A controller left registered could otherwise receive this test's links.
        nav::clear_controllers();
    }
    void TearDown() override {
        // Runs before the base class tears down, while the tree that queued work may use still
        // exists.
        platform().run_due();
        (void)zox_process::routes::take();
        testing::TreeTest::TearDown();
    }
    testing::RecordingPlatform &platform() { return testing::test_platform(); }
};

TEST_F(UrlsIntake, SharedTextOpensItsLinkOrReachesTheNewestHandler) {
    std::vector<std::string> opened, shared;
    // Returning true claims the link, so it goes no further. The handler is held by a shared
    // pointer because the same pointer is needed to unregister it.
    auto taker = std::make_shared<const std::function<bool(const std::string &)>>([&](const std::string &u) {
        opened.push_back(u);
        return true;
    });
    auto handler = std::make_shared<const std::function<void(const std::string &)>>(
        [&](const std::string &t) { shared.push_back(t); });
    urls::register_url_handler(taker);
    urls::register_shared_text_handler(handler);
    struct Case {
        const char *text;
        std::optional<std::string> extra;
        std::vector<std::string> opened;
        std::vector<std::string> shared;
    };
    // A link in the text wins over one in the extra. If the text has none, a link in the extra is
    // opened. With no link at all, the handler gets the text unchanged, spaces included, or the
    // extra when the text is blank: " \n\t" with "the extra" delivers "the extra". When both are
    // blank nothing is delivered.
    const std::vector<Case> cases{
        {"look at http://a.com/x).", std::nullopt, {"http://a.com/x"}, {}},
        {"look at http://a.com/x", "https://b.com", {"http://a.com/x"}, {}},
        {"a title", "https://b.com/page", {"https://b.com/page"}, {}},
        {"a title", "no link", {}, {"a title"}},
        {"  keep my spaces ", std::nullopt, {}, {"  keep my spaces "}},
        {" \n\t", "the extra", {}, {"the extra"}},
        {"\xC2\xA0\xE3\x80\x80", std::nullopt, {}, {}}, // blank by Unicode's white space
        {"  ", " \r\n", {}, {}},
        {"", std::nullopt, {}, {}},
        {"http:///x", std::nullopt, {}, {"http:///x"}},
    };
    for (const Case &c : cases) {
        // Emptied for each case, since both handlers append to the same two lists.
        opened.clear();
        shared.clear();
        urls::request_shared_text(c.text, c.extra ? std::optional<std::string_view>(*c.extra) : std::nullopt);
        // Delivery may be queued, so due work runs before the lists are compared.
        platform().run_due();
        EXPECT_EQ(opened, c.opened) << c.text;
        EXPECT_EQ(shared, c.shared) << c.text;
    }
    EXPECT_EQ(urls::queued_shared_texts(), 0u);
    // The handlers refer to the local lists, so they must be unregistered before those go out of
    // scope.
    urls::unregister_url_handler(taker);
    urls::unregister_shared_text_handler(handler);
}

TEST_F(UrlsIntake, LauncherShortcutsKeepTheirActionsAndOpenTheirLinks) {
    std::vector<zox_spec::LauncherShortcut> list{{"editor://settings", "Settings"},
                                                 {"editor://docs/a", "Doc A"}};
    shortcuts::set_launcher_shortcuts(list);
    std::vector<zox_spec::MenuItem> dock = toolkit().app().dock_menu;
    ASSERT_EQ(dock.size(), 2u);
    std::vector<std::uint64_t> ids;
    for (std::size_t i = 0; i < dock.size(); ++i) {
        EXPECT_EQ(dock[i].title, list[i].title);
        EXPECT_EQ(dock[i].id, "shortcut:" + list[i].url);
        EXPECT_FALSE(dock[i].shortcut);
        // Zero would mean that the item has no action to send back when chosen.
        EXPECT_NE(dock[i].action, 0u);
        ids.push_back(dock[i].action);
    }
    // Setting an equal list again must keep the action ids, so that a menu already shown still
    // sends ids that work.
    shortcuts::set_launcher_shortcuts(list); // the same list: the same actions
    ASSERT_EQ(toolkit().app().dock_menu.size(), 2u);
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(toolkit().app().dock_menu[i].action, ids[i]);

    // Chosen with no URL handler taking it, the link navigates.
    test::FakeNavs navs;
    navs.mount(navs.make("page", {"settings"}));
    // Throws away what mounting logged, leaving just the navigation to compare.
    navs.take_log();
    toolkit().send(zox_spec::NodeId::application(), zox_spec::Event::MenuAction{ids[0]});
    platform().run_due();
    EXPECT_EQ(navs.take_log(), (test::CallLog{"page.open(settings)"}));

    shortcuts::set_launcher_shortcuts({});
    EXPECT_TRUE(toolkit().app().dock_menu.empty()); // no static shortcuts in this system
}

} // namespace
} // namespace zox_core
