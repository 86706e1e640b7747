/*
 * Checks the roots that are laid out apart from the main window's content (popovers, opened
 * windows and extra layout roots) along with the menus, share sheets and links that go through the
 * same tree. Each test drives TreeOps, then compares the tree's list of roots with what the
 * toolkit recorded. The main window stays first in that list, so a newly opened root is found at
 * index 1. The fixture's window is 200 by 500 and its popover content asks for more, so popover
 * sizes come out clamped.
 */
#include "tree_support.h"

#include "zox_core/conformance/conformance.h"
#include "zox_core/menu/menu.h"
#include "zox_core/testing/gtest_failure_sink.h"
#include "zox_core/tree/window_functions.h"

#include "zox_spec/event/event.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using zox_geometry::Size;
using zox_spec::Event;
using zox_spec::MenuItem;

// A node with its own view that measures at the kind's natural size.
RNode content_node(std::string_view kind) {
    return detached(kind, true);
}

Size popover_size(TreeOps &tree, RNode anchor, RNode content) {
    return tree.measure_popover(anchor, content);
}

TEST(PopoverSize, KeepsTwelvePointsFromTheWindowAndAtMost320Wide) {
    struct Case {
        Size window;
        Size content;
        Size expected;
    };
    // The margin of 12 on both sides takes 24 from each dimension: 200 × 500 leaves 176 × 476. In
    // the second case 976 would be free, but the width stops at 320. A result below one point is
    // raised to 1, both for empty content and for 10 - 24 = -14.
    const Case cases[] = {
        {{200, 500}, {400, 900}, {176, 476}},
        {{1000, 800}, {400, 100}, {320, 100}},
        {{1000, 800}, {0, 0}, {1, 1}},
        {{10, 10}, {50, 50}, {1, 1}}, // a window smaller than its margins still gives a point
    };
    for (const Case &c : cases) {
        // Each case needs its own window size, so it builds its own harness instead of using the
        // fixture, and ends it before the next one starts.
        testing::TreeHarness harness(c.window.width, c.window.height, testing::gtest_failure_sink());
        harness.toolkit().set_natural_size("zox.popover_content", c.content);
        RNode anchor = label(harness.root());
        RNode content = content_node("zox.popover_content");
        Size got = with_tree([&](TreeOps &t) { return popover_size(t, anchor, content); });
        EXPECT_EQ(got, c.expected) << c.window.width << "x" << c.window.height;
        harness.end();
    }
}

// Content of 400 by 900 is larger than the window both ways, so a popover measured against the
// main window is 176 by 476.
class WindowRoots : public testing::TreeTest {
protected:
    WindowRoots() : TreeTest(200, 500) {}
    void SetUp() override {
        TreeTest::SetUp();
        toolkit().set_natural_size("zox.popover_content", {400, 900});
    }
    // The explicit reference return type matters: without it the lambda would return a copy and
    // the reference handed out would dangle. Call this again after a change rather than keeping
    // the reference.
    const std::vector<WindowRoot> &roots() {
        return with_tree(
            [&](TreeOps &t) -> const std::vector<WindowRoot> & { return tree_of(t).window_roots(); });
    }
    bool open(RNode anchor, RNode content) {
        return with_tree([&](TreeOps &t) { return t.open_popover(anchor, content); });
    }
};

TEST_F(WindowRoots, APopoverIsLaidOutAsARootAndOneAnchorHoldsOne) {
    RNode anchor = label(root());
    RNode first = content_node("zox.popover_content");
    RNode second = content_node("zox.popover_content");
    ASSERT_TRUE(open(anchor, first));
    // The refusal leaves the first popover in place, as the checks below confirm.
    EXPECT_FALSE(open(anchor, second));
    ASSERT_EQ(roots().size(), 2u);
    EXPECT_EQ(roots()[1].root, first);
    EXPECT_EQ(roots()[1].anchor, anchor);
    EXPECT_EQ(Size(roots()[1].width, roots()[1].height), Size(176, 476));
    ASSERT_EQ(toolkit().popovers().size(), 1u);
    EXPECT_EQ(toolkit().popovers().begin()->second.size, Size(176, 476));
    EXPECT_TRUE(toolkit().popovers().begin()->second.open);
}

TEST_F(WindowRoots, ANestedPopoverMeasuresAgainstTheOuterPopoversWindow) {
    RNode anchor = label(root());
    RNode outer = content_node("zox.popover_content");
    ASSERT_TRUE(open(anchor, outer));
    // This anchor lies inside the outer popover's content, but the limit still comes from the 200
    // × 500 window that the outer popover belongs to.
    RNode inner_anchor = label(outer);
    RNode inner = content_node("zox.popover_content");
    // Against the outer popover (176 × 476) it would be 152 × 452.
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.measure_popover(inner_anchor, inner); }), Size(176, 476));
}

TEST_F(WindowRoots, ClosingOrRemovingTheAnchorEndsThePopoverAndItsContent) {
    RNode anchor = label(root());
    RNode content = content_node("zox.popover_content");
    RNode inside = label(content);
    ASSERT_TRUE(open(anchor, content));
    // The content was made detached and is no child of the anchor, so removing the anchor's
    // subtree has to end the popover as a separate step.
    with_tree([&](TreeOps &t) { t.remove_subtree(anchor); });
    EXPECT_EQ(roots().size(), 1u);
    // The toolkit keeps the record of a closed popover, so its open flag is checked and not its
    // absence.
    EXPECT_FALSE(toolkit().popovers().begin()->second.open);
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.node_exists(content) || t.node_exists(inside); }));

    RNode anchor2 = label(root());
    RNode content2 = content_node("zox.popover_content");
    ASSERT_TRUE(open(anchor2, content2));
    // Closing destroys the content as well, so content2 can't be opened again; the reopening below
    // needs a new node.
    with_tree([&](TreeOps &t) { t.close_popover(anchor2, content2); });
    EXPECT_EQ(roots().size(), 1u);
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.node_exists(content2); }));
    EXPECT_TRUE(open(anchor2, content_node("zox.popover_content"))); // the anchor is free again
}

TEST_F(WindowRoots, RemovingTheOnlyRootKeepsTheRootNodeAndReleasesItsContent) {
    RNode child = label(root());
    RNode grandchild = label(container(root()));
    std::vector<std::string> heard;
    // Registered before the removal, to show that the root's handlers outlive its content.
    BuildCx(root()).on(root(), [&](const Event &) { heard.push_back("root"); });

    with_tree([&](TreeOps &t) {
        // For the last remaining root only the content goes. The root node and its entry stay, so
        // the tree still has a root to lay out.
        t.remove_window_root(root());
        t.layout_if_needed();
    });
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return t.node_exists(root()) && t.root_node() == root(); }));
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.node_exists(child) || t.node_exists(grandchild); }));
    EXPECT_EQ(roots().size(), 1u);
    EXPECT_TRUE(toolkit().children(root_view()).empty());
    // Application-level events still reach the root's handlers.
    toolkit().send(zox_spec::NodeId::application(), Event::UndoRedo{false});
    EXPECT_EQ(heard, (std::vector<std::string>{"root"}));
}

TEST_F(WindowRoots, OpenedWindowRootsAreLaidOutAndRemovedWithTheirSubtree) {
    zox_spec::WindowOptions options;
    options.width = 300;
    options.height = 200;
    // The second argument asks for a centred window, which is checked on the toolkit's side below.
    WindowRootReply reply = with_tree([&](TreeOps &t) { return t.open_window_root(options, true); });
    ASSERT_EQ(reply.outcome, WindowRootReply::Outcome::Opened);
    // The outcome was asserted first, as the root is dereferenced unchecked.
    RNode window = *reply.root;
    ASSERT_EQ(roots().size(), 2u);
    EXPECT_EQ(Size(roots()[1].width, roots()[1].height), Size(300, 200));
    EXPECT_TRUE(toolkit().windows().back().centred);
    RNode inside = label(window);
    // The window's node goes with its content here, because the main window remains as a root.
    with_tree([&](TreeOps &t) { t.remove_window_root(window); });
    EXPECT_EQ(roots().size(), 1u);
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.node_exists(window) || t.node_exists(inside); }));
    // A removed window gives an error that names the reason, while prepare_snapshot reports it by
    // an empty result.
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.snapshot_of(window); }).error(), "window is gone");
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.prepare_snapshot(window).has_value(); }));
    // With no window named, the call doesn't depend on the removed one and still succeeds.
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return t.prepare_snapshot(std::nullopt).has_value(); }));

    toolkit().answers().open_windows = false;
    WindowRootReply refused = with_tree([&](TreeOps &t) { return t.open_window_root(options, false); });
    EXPECT_EQ(refused.outcome, WindowRootReply::Outcome::Unsupported);
    // Even an unsupported window yields a live root node, so the caller still has somewhere to
    // build its content.
    ASSERT_TRUE(refused.root);
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return t.node_exists(*refused.root); }));
    EXPECT_EQ(roots().size(), 1u); // shown as a cover: no window of its own
}

TEST_F(WindowRoots, ExtraLayoutRootsAndTheMainSize) {
    RNode extra = content_node("zox.popover_content");
    with_tree([&](TreeOps &t) {
        t.add_extra_layout_root(extra, 10, 10);
        // Adding the same root twice keeps one entry: the main window and extra make two, not
        // three.
        t.add_extra_layout_root(extra, 20, 20);
    });
    EXPECT_EQ(roots().size(), 2u);
    with_tree([&](TreeOps &t) { t.drop_extra_layout_root(extra); });
    EXPECT_EQ(roots().size(), 1u);

    with_tree([&](TreeOps &t) {
        // Clears the dirty flag first; otherwise the check after the unchanged size would fail
        // because of earlier work.
        t.layout_if_needed();
        // The fixture already has this size, so the layout must stay clean. Only the change to 300
        // may mark it dirty.
        t.set_window_size(200, 500);
        EXPECT_FALSE(tree_of(t).layout_dirty());
        t.set_window_size(300, 500);
        EXPECT_TRUE(tree_of(t).layout_dirty());
        // Returns the fitted size and also stores it on the root, replacing the 300 × 500 set just
        // before.
        EXPECT_EQ(t.fit_window(root(), 640, 480), Size(640, 480));
    });
    EXPECT_EQ(Size(roots()[0].width, roots()[0].height), Size(640, 480));
    EXPECT_EQ(toolkit().windows().front().fitted, Size(640, 480));
}

zox_spec::MenuBuilder builder_of(std::string title) {
    // The title is captured by value because the builder outlives this call. The point is ignored,
    // so the menu is the same wherever it is opened.
    return std::make_shared<const std::function<std::vector<MenuItem>(zox_geometry::Point)>>(
        [title](zox_geometry::Point) { return std::vector<MenuItem>{MenuItem::item(title, 1)}; });
}

TEST_F(WindowRoots, ContextMenuOfPrefersTheButtonsOwnMenuThenTheNearestAncestor) {
    RNode row = container(root());
    RNode button = label(row);
    RNode plain = label(row);
    MenuItem copy = MenuItem::item("Copy", 7);
    copy.id = "row.copy";
    // The row gets a fixed list and the button a builder, so the lookup has to present both kinds
    // through one callable.
    with_tree([&](TreeOps &t) {
        t.set_context_menu(row, {copy});
        t.set_button_menu(button, builder_of("Button"));
    });
    // Gives an empty list when the node has no menu. Otherwise it unwraps the optional and then
    // the shared pointer before calling the builder with the point.
    auto titles = [&](RNode node, zox_geometry::Point at) {
        auto menu = with_tree([&](TreeOps &t) { return t.context_menu_of(node); });
        std::vector<std::string> out;
        if (menu)
            for (const MenuItem &m : (**menu)(at))
                out.push_back(m.title);
        return out;
    };
    EXPECT_EQ(titles(button, {0, 0}), (std::vector<std::string>{"Button"}));
    // The plain label has no menu of its own and takes the row's. The button in the same row
    // doesn't, because its own menu comes first.
    EXPECT_EQ(titles(plain, {0, 0}), (std::vector<std::string>{"Copy"}));
    EXPECT_EQ(titles(plain, {50, 9}), (std::vector<std::string>{"Copy"}));
    // The lookup goes upwards only: the root is above the row, so the row's menu isn't found from
    // it.
    EXPECT_TRUE(titles(root(), {0, 0}).empty());
    auto families = with_tree([&](TreeOps &t) { return t.mounted_id_families(); });
    // An id given to an item of a mounted context menu must show up among the id families.
    EXPECT_NE(std::find(families.begin(), families.end(), "row.copy"), families.end());
}

TEST_F(WindowRoots, AContextMenuOnALayoutOnlyNodeGoesToItsFirstViewOrIsDropped) {
    zox_process::testing::LogCapture log;
    RNode group = wrapper(root());
    RNode inner = label(group);
    // The wrapper has no view to hold a menu, so the call goes to the label inside it, as the
    // recorded node id shows.
    with_tree([&](TreeOps &t) { t.set_context_menu(group, {MenuItem::item("A", 1)}); });
    ASSERT_EQ(toolkit().calls("set_context_menu").size(), 1u);
    EXPECT_EQ(toolkit().calls("set_context_menu")[0].detail, inner.node_id().debug_string());
    RNode empty = wrapper(root());
    // This wrapper has no view below it either, so the menu is dropped with one log line and the
    // toolkit isn't called.
    with_tree([&](TreeOps &t) { t.set_context_menu_fn(empty, builder_of("B")); });
    EXPECT_EQ(log.count("context_menu_fn on a subtree with no native view — menu dropped"), 1u);
    EXPECT_EQ(toolkit().count("set_context_menu_fn"), 0u);
}

TEST_F(WindowRoots, EachShareSheetForgetsThePreviousSheetsActions) {
    zox_process::testing::LogCapture log;
    std::vector<std::string> ran;
    // The name is captured by value, since the parameter is gone by the time the action runs.
    auto action = [&](std::string name) {
        return CustomShareAction{
            name, std::nullopt,
            std::make_shared<const std::function<void()>>([&ran, name] { ran.push_back(name); })};
    };
    present_share("https://a.example", "", {action("first")});
    // Read before the second sheet opens, because that replaces the stored ids.
    std::uint64_t first_id = tls().tree.share_action_ids.at(0);
    present_share("https://b.example", "", {action("second")});
    std::uint64_t second_id = tls().tree.share_action_ids.at(0);
    ASSERT_EQ(tls().tree.share_action_ids.size(), 1u);
    // The first sheet's action must no longer run. Its id is reported once in the log as having no
    // handler, and only the second action is recorded.
    toolkit().send(zox_spec::NodeId::application(), Event::MenuAction{first_id});
    toolkit().send(zox_spec::NodeId::application(), Event::MenuAction{second_id});
    EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
    EXPECT_EQ(log.count("menu action " + std::to_string(first_id) + " has no handler"), 1u);
    auto shares = toolkit().calls("share");
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[1].detail, "https://b.example");
}

TEST_F(WindowRoots, OpenUrlIsCapturedWhileAConformanceCaseRuns) {
    // While this is on, links go to the conformance list and not to the toolkit.
    conformance::set_intercepting_urls(true);
    open_url("https://captured.example");
    EXPECT_TRUE(toolkit().app().opened_urls.empty());
    EXPECT_EQ(conformance::opened_urls(), (std::vector<std::string>{"https://captured.example"}));
    // Must be switched off again, since the flag is not part of the fixture and would go on
    // capturing links opened afterwards.
    conformance::set_intercepting_urls(false);
    open_url("https://opened.example");
    EXPECT_EQ(toolkit().app().opened_urls, (std::vector<std::string>{"https://opened.example"}));
}

TEST_F(WindowRoots, TheBackendAnswersForControlsItDoesNotHave) {
    with_tree([&](TreeOps &t) {
        // No answers are set in this test, so these are the ones the test toolkit gives by
        // default.
        EXPECT_FALSE(t.native_back());
        EXPECT_FALSE(t.native_document_tabs());
        EXPECT_TRUE(t.native_window_tabs());
        EXPECT_EQ(t.share_support(), zox_spec::Support::Native);
        EXPECT_FALSE(t.snapshot_origin());
        using zox_spec::Lifecycle;
        // Of the four phases tried, these three are refused and only WillTerminate is supported.
        for (Lifecycle phase : {Lifecycle::WillEnterForeground, Lifecycle::DidEnterBackground,
                                Lifecycle::DidReceiveMemoryWarning})
            EXPECT_FALSE(t.supports_lifecycle(phase));
        EXPECT_TRUE(t.supports_lifecycle(Lifecycle::WillTerminate));
    });
}

} // namespace
} // namespace zox_core
