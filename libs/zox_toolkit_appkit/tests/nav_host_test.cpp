// Navigation hosts over real widgets: pages under the header bar when
// stacked, pushes and pops, presentation switches, reorders, and tabs
// labelled from a sidebar menu.
#include "appkit_fixture.h"
#include "nav_wait.h"

#include "zox_toolkit_appkit/nav/host.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/panes.h"

#include "zox_process/testing/log_capture.h"
#include "zox_spec/props/node_props.h"

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Event;
using zox_spec::NavHostProps;
using zox_spec::NavPageProps;
using zox_spec::NavPatch;
using zox_spec::props::Pane;

// In these tests 0 places the panes side by side, 1 stacks the pages and 2 shows them as tabs.
NavHostProps host_props(std::uint8_t presentation) {
    NavHostProps p;
    p.presentation = presentation;
    return p;
}

class NavHostTest : public AppKitTest {
protected:
    // Taking a fresh node id first lets a test call node_of_last() right after this to match
    // events to the page. It must do so before adding anything else.
    zox_spec::NativeView page(zox_spec::NativeView host, std::optional<Pane> pane = std::nullopt) {
        zox_spec::NativeView v =
            toolkit().realize("zox.nav_page", NavPageProps{pane}, zox_spec::NodeId{++next_node});
        // The index is always 0, yet the tests below find the pages in the order they were added,
        // so a host does not place a later page in front.
        toolkit().insert(host, v, 0);
        return v;
    }
    // The loop runs on past a match, so the newest size wins. A node that has reported no size
    // gives nullopt, which equals no expected size.
    std::optional<zox_geometry::Size> last_size(zox_spec::NodeId node) const {
        std::optional<zox_geometry::Size> size;
        for (const auto &[n, e] : events)
            if (n == node)
                if (const auto *r = e.get_if<Event::Resized>())
                    size = r->size;
        return size;
    }
    // Sizes are reported as layout runs, not when a patch returns, so this waits for the size
    // instead of comparing at once.
    bool reports(zox_spec::NodeId node, zox_geometry::Size size) {
        return run_until([&] { return last_size(node) == size; });
    }
    // The state is returned by value: fetch it again after a patch, as a kept one does not change.
    // The view must be a navigation host, since the result is dereferenced unchecked.
    nav::HostState state(zox_spec::NativeView host) { return *nav::host_state(widget_of(host)); }
};

TEST_F(NavHostTest, StackedPagesGoBelowTheHeaderOnceThereAreTwo) {
    zox_spec::NativeView host =
        add("zox.nav", NavHostProps{1, std::nullopt, true, "Home", false}, {0, 0, 300, 200});
    // Read now, because the pages added next take newer node ids.
    zox_spec::NodeId host_node = node_of_last();
    zox_spec::NativeView first = page(host);
    zox_spec::NodeId first_node = node_of_last();
    EXPECT_TRUE(reports(first_node, {300, 200}));
    EXPECT_FALSE(state(host).header_shown);
    zox_spec::NativeView second = page(host);
    zox_spec::NodeId second_node = node_of_last();
    // The page is inserted first and the push then brings it to the top under its title.
    patch(host, "zox.nav", NavPatch{NavPatch::Push{"Detail"}});
    EXPECT_TRUE(state(host).header_shown);
    EXPECT_EQ(state(host).header_title, "Detail");
    EXPECT_EQ(state(host).top, 1u);
    // The header bar takes 200 - 166 = 34 points of the height.
    EXPECT_TRUE(reports(second_node, {300, 166}));
    EXPECT_FALSE(pa::is_visible(widget_of(first)));
    // Back is the host's event.
    pa::button_click(nav::host_back_button(widget_of(host)));
    // A click on the button reports Back for the host's node; the pop itself comes with the patch
    // that follows.
    EXPECT_EQ(events.back(), (std::pair{host_node, Event(Event::Back{false})}));
    // Pop back to one page: the bar hides and the page has the whole height again.
    patch(host, "zox.nav", NavPatch{NavPatch::Pop{}});
    EXPECT_FALSE(state(host).header_shown);
    EXPECT_EQ(state(host).header_title, "Home");
    EXPECT_TRUE(pa::is_visible(widget_of(first)));
    EXPECT_TRUE(reports(first_node, {300, 200}));
    // This host has no sidebar, so there is nothing to toggle and the answer is false.
    EXPECT_FALSE(nav::toggle_host_sidebar(widget_of(host)));
    (void)second;
}

TEST_F(NavHostTest, StackingMakesTheSidebarTheFirstPage) {
    zox_spec::NativeView host = add("zox.nav", std::any(), {0, 0, 600, 300});
    // Placed side by side, the sidebar's divider starts at 240.
    EXPECT_TRUE(run_until([&] { return pa::paned_position(state(host).outer) == 240; }));
    zox_spec::NativeView side = page(host, Pane::Sidebar);
    zox_spec::NativeView detail = page(host);
    // Side by side, the sidebar is kept apart from the pages, so the detail is the sole entry.
    EXPECT_EQ(state(host).pages, std::vector<pa::Widget *>{widget_of(detail)});
    EXPECT_TRUE(nav::toggle_host_sidebar(widget_of(host)));
    EXPECT_TRUE(state(host).sidebar_collapsed);
    // The second toggle opens the sidebar again, so the collapsed state found after stacking comes
    // from stacking and not from the first toggle.
    EXPECT_TRUE(nav::toggle_host_sidebar(widget_of(host)));
    patch(host, "zox.nav", NavPatch{NavPatch::Presentation{1}});
    nav::HostState s = state(host);
    // The sidebar goes in front of the detail, which moves from index 0 to 1. top follows it, so
    // the page on screen stays the same.
    EXPECT_EQ(s.pages, (std::vector<pa::Widget *>{widget_of(side), widget_of(detail)}));
    EXPECT_EQ(s.top, 1u);
    EXPECT_TRUE(s.header_shown);
    EXPECT_TRUE(s.sidebar_collapsed);
    EXPECT_TRUE(pa::is_visible(widget_of(detail)));
    patch(host, "zox.nav", NavPatch{NavPatch::Pop{}});
    EXPECT_FALSE(state(host).header_shown);
    EXPECT_TRUE(pa::is_visible(widget_of(side)));
    // Back side by side: the menu returns to the sidebar, the shown page stays shown.
    patch(host, "zox.nav", NavPatch{NavPatch::Select{1}});
    patch(host, "zox.nav", NavPatch{NavPatch::Presentation{0}});
    // The earlier copy still describes the stacked host, so the state is fetched anew.
    s = state(host);
    EXPECT_EQ(s.pages, std::vector<pa::Widget *>{widget_of(detail)});
    EXPECT_FALSE(s.sidebar_collapsed);
    EXPECT_TRUE(pa::is_visible(widget_of(detail)));
    // Removing the sidebar forgets it.
    toolkit().remove(host, side);
    EXPECT_EQ(state(host).sidebar_view, nullptr);
}

TEST_F(NavHostTest, OnlyAPermutationReordersThePages) {
    zox_spec::NativeView host = add("zox.nav", host_props(1), {0, 0, 300, 200});
    std::vector<pa::Widget *> pages;
    for (int i = 0; i < 3; ++i)
        pages.push_back(widget_of(page(host)));
    // Capturing starts after the pages are built, and the count below expects one message for each
    // refused order.
    zox_process::testing::LogCapture log;
    // The three orders fail in different ways: a repeated index, an index past the last page and
    // too few entries. A refused order must leave the pages untouched.
    for (std::vector<std::size_t> bad : {std::vector<std::size_t>{0, 0, 1}, {0, 1, 5}, {1, 0}}) {
        patch(host, "zox.nav", NavPatch{NavPatch::Reorder{bad}});
        EXPECT_EQ(state(host).pages, pages);
    }
    EXPECT_EQ(log.count("not a permutation"), 3u);
    // Each entry names the old index of the page that goes there: old page 2 comes first, then 0,
    // then 1.
    patch(host, "zox.nav", NavPatch{NavPatch::Reorder{{2, 0, 1}}});
    EXPECT_EQ(state(host).pages, (std::vector<pa::Widget *>{pages[2], pages[0], pages[1]}));
}

TEST_F(NavHostTest, TabsTakeTheirLabelsFromTheSidebarMenu) {
    zox_spec::NativeView host = add("zox.nav", host_props(2), {0, 0, 500, 300});
    zox_spec::NativeView side = page(host, Pane::Sidebar);
    zox_spec::NavMenuProps menu;
    menu.titles = {"One", "Two", "Three"};
    // The fixed node id 77 lets the pick further down be told apart from an event of the host.
    zox_spec::NativeView m = toolkit().realize("zox.nav_menu", menu, zox_spec::NodeId{77});
    toolkit().insert(side, m, 0);
    page(host);
    page(host);
    pa::Widget *tabs = state(host).tabs;
    ASSERT_NE(tabs, nullptr);
    // Tabs are counted by pages, not by titles: the sidebar page gets none and the third title
    // stays unused.
    ASSERT_EQ(pa::tabs_count(tabs), 2u);
    EXPECT_EQ(pa::tabs_label(tabs, 0), "One");
    EXPECT_EQ(pa::tabs_label(tabs, 1), "Two");
    // Drops what building the host reported, so that the checks below see events from selecting
    // alone.
    events.clear();
    // The backend's own picks report nothing; the user's pick names the menu's item.
    patch(host, "zox.nav", NavPatch{NavPatch::Select{1}});
    EXPECT_EQ(pa::tabs_selected(tabs), 1u);
    // There is no sixth tab, and asking for it must not report anything either.
    patch(host, "zox.nav", NavPatch{NavPatch::Select{5}});
    EXPECT_TRUE(events.empty());
    // This acts on the tab widget directly, as a user would. Tab 1 is selected at this point, so
    // picking 0 is a real change.
    pa::tabs_select(tabs, 0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (std::pair{zox_spec::NodeId{77}, Event(Event::Select{0})}));
    // New titles relabel only the tabs there are.
    menu.titles = {"Uno"};
    // With a single new title the second tab keeps its old label.
    patch(m, "zox.nav_menu", zox_spec::NavMenuPatch{zox_spec::NavMenuPatch::Items{menu, std::nullopt}});
    EXPECT_EQ(pa::tabs_label(tabs, 0), "Uno");
    EXPECT_EQ(pa::tabs_label(tabs, 1), "Two");
    toolkit().release(m);
}

TEST_F(NavHostTest, AContentListKeepsItsLimitsAndShowsOnRequest) {
    // minimum is the expected smallest width of the list's box: 220 for a wanted width of 300, but
    // no more than the wanted width when that is just 100.
    struct Case {
        double width;
        int minimum;
    } cases[] = {{300, 220}, {100, 100}};
    for (const Case &c : cases) {
        NavHostProps p;
        p.content_list_width = c.width;
        p.content_list_shown = false;
        zox_spec::NativeView host = add("zox.nav", p, {0, 0, 900, 300});
        zox_spec::NativeView list = page(host, Pane::ContentList);
        zox_spec::NativeView detail = page(host);
        nav::HostState s = state(host);
        ASSERT_NE(s.list_box, nullptr);
        EXPECT_EQ(s.list_child, widget_of(list));
        // The content list sits in a box of its own and, like a sidebar, is not counted among the
        // pages.
        EXPECT_EQ(s.pages, std::vector<pa::Widget *>{widget_of(detail)});
        EXPECT_FALSE(pa::is_visible(s.list_box));
        patch(host, "zox.nav", NavPatch{NavPatch::ShowContentList{true}});
        EXPECT_TRUE(pa::is_visible(s.list_box));
        EXPECT_EQ(pa::measure_width(s.list_box).minimum, c.minimum) << c.width;
        patch(host, "zox.nav", NavPatch{NavPatch::ShowContentList{false}});
        EXPECT_FALSE(pa::is_visible(s.list_box));
        toolkit().release(host);
    }
}

// With two hosts in the window the earlier one answers; once it is released the next takes over,
// so no pointer to the released one may remain.
TEST_F(NavHostTest, TheWindowsSplitViewIsItsFirstHosts) {
    EXPECT_EQ(nav::list_split_view(window), nullptr);
    zox_spec::NativeView first = add("zox.nav", std::any(), {0, 0, 300, 200});
    zox_spec::NativeView second = add("zox.nav", std::any(), {300, 0, 300, 200});
    EXPECT_EQ(nav::list_split_view(window), state(first).outer);
    toolkit().release(first);
    EXPECT_EQ(nav::list_split_view(window), state(second).outer);
}

TEST_F(NavHostTest, APageReleasedWithoutRemovalLeavesItsHost) {
    zox_spec::NativeView host = add("zox.nav", host_props(1), {0, 0, 300, 200});
    zox_spec::NativeView a = page(host);
    zox_spec::NativeView b = page(host);
    toolkit().release(a);
    EXPECT_EQ(state(host).pages, std::vector<pa::Widget *>{widget_of(b)});
    // One page is left, so after a push and a pop top must be back at 0, the index of that page.
    patch(host, "zox.nav", NavPatch{NavPatch::Push{"B"}});
    patch(host, "zox.nav", NavPatch{NavPatch::Pop{}});
    EXPECT_EQ(state(host).top, 0u);
}

// The overhang is how far the bounds reach above zero, so bounds_y -28 gives 28. It applies when
// the split lies within half a point of the top, both 0.4 and -0.5 included, and no other split is
// between.
TEST(NavHostRules, ASplitAtTheTopTakesTheTitleBarShift) {
    struct Case {
        double y;
        bool split_between;
        double bounds_y, overhang;
    } cases[] = {{0.4, false, -28, 28},
                 {0.6, false, -28, 0},
                 {0, true, -28, 0},
                 {0, false, 0, 0},
                 {-0.5, false, -10, 10}};
    for (const Case &c : cases)
        EXPECT_EQ(nav::top_overhang(c.y, c.split_between, c.bounds_y), c.overhang) << c.y;
}

} // namespace
} // namespace zox_toolkit_appkit::testing
