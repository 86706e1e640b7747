// The accessibility listing automation reads and spoken announcements.
#include "tree_support.h"

#include "zox_core/tree/tree_functions.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using namespace zox_spec;

NativeSnapshot snapshot(std::optional<std::string> text, std::optional<bool> checked, bool enabled,
                        bool visible) {
    NativeSnapshot s;
    s.text = std::move(text);
    s.checked = checked;
    s.enabled = enabled;
    s.visible = visible;
    return s;
}

class Accessibility : public testing::TreeTest {
protected:
    // Reads the optional without checking it, so the node must have a live view. It must not be
    // used for the wrapper or for a removed node.
    NativeView view(RNode n) { return *toolkit().view_of(n.node_id()); }
};

TEST_F(Accessibility, A11yNodesListsNodesWithAnIdAndAViewInSlotOrder) {
    RNode first = label(root(), "First");
    RNode plain = label(root(), "no id");
    RNode group = wrapper(root()); // an id but no view of its own
    RNode inside = label(group, "inside");
    RNode loose = detached("zox.toggle", true); // live, though in no window
    RNode last = leaf(root(), "zox.button");
    RNode gone = label(root(), "gone");

    // Gives these two views distinct native states, so the listing can be seen to pass on what
    // each view reports.
    toolkit().find(view(first))->native = snapshot("First", std::nullopt, true, true);
    toolkit().find(view(loose))->native = snapshot(std::nullopt, false, true, false);
    A11yProps spoken;
    spoken.label = "Save the file";
    spoken.role = RoleKind::Button;
    // All the changes are made in one access to the tree. `gone` gets an id and is then removed,
    // which shows that naming a node does not keep it in the listing.
    with_tree([&](TreeOps &t) {
        // Ids given in reverse: the listing follows the store, not the order of naming.
        t.set_id(gone, "gone");
        t.set_id(last, "last");
        t.set_a11y(last, spoken);
        t.set_id(loose, "loose");
        t.set_id(inside, "inside");
        t.set_id(group, "group");
        t.set_id(first, "first");
        t.set_a11y(plain, spoken); // properties without an id: not listed
        t.remove_subtree(gone);
    });
    // Drops the calls made while building, so the counts at the end cover just the listing.
    toolkit().clear_calls();

    std::vector<A11yNode> nodes = with_tree([](TreeOps &t) { return t.a11y_nodes(); });
    std::vector<std::string> ids;
    for (const A11yNode &n : nodes)
        ids.push_back(n.id);
    // The order is that of creation. Left out are `plain` with no id, `group` with no view and
    // `gone`, which was removed; `inside` stays although its parent is not listed.
    ASSERT_EQ(ids, (std::vector<std::string>{"first", "inside", "loose", "last"}));

    EXPECT_EQ(nodes[0].kind, "zox.label");
    EXPECT_EQ(nodes[0].native, (snapshot("First", std::nullopt, true, true)));
    EXPECT_EQ(nodes[0].props.identifier, "first");
    EXPECT_EQ(nodes[2].kind, "zox.toggle");
    // False is a real answer here, distinct from the empty value a label gives because it has
    // nothing to check.
    EXPECT_EQ(nodes[2].native.checked, false);
    EXPECT_EQ(nodes[3].kind, "zox.button");
    EXPECT_EQ(nodes[3].props.label, "Save the file");
    EXPECT_EQ(nodes[3].props.role, Role(RoleKind::Button));
    // The id was set before set_a11y, whose properties carried no identifier, and it must survive
    // that call.
    EXPECT_EQ(nodes[3].props.identifier, "last"); // the merged properties, not the last change

    // One reading of each listed view, none of the others.
    std::vector<NativeView> read;
    for (const testing::Call &c : toolkit().calls("read_native"))
        read.push_back(c.view);
    EXPECT_EQ(read, (std::vector<NativeView>{view(first), view(inside), view(loose), view(last)}));
    // Four reads and nothing else: making the list must not change or measure views.
    EXPECT_EQ(toolkit().calls().size(), 4u);
}

TEST_F(Accessibility, A11yNodesIsACopy) {
    RNode text = label(root(), "x");
    with_tree([&](TreeOps &t) { t.set_id(text, "text"); });
    std::vector<A11yNode> nodes = with_tree([](TreeOps &t) { return t.a11y_nodes(); });
    ASSERT_EQ(nodes.size(), 1u);
    nodes[0].props.label = "changed by the reader";
    // The label is optional, so false means the node still has none and the edit stayed in the
    // reader's copy.
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.node_a11y(text)->label; }));
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return t.a11y_nodes(); }).size() == 1u);
}

TEST_F(Accessibility, AnnouncementsReachTheToolkitWithTheirUrgency) {
    toolkit().clear_calls();
    announce("Saved");
    announce_urgent("Connection lost");
    // The same request made through an access already held, where the free functions above take
    // one of their own.
    with_tree([](TreeOps &t) { t.app().announce("Three results", false); });
    EXPECT_EQ(toolkit().app().announcements,
              (std::vector<std::pair<std::string, bool>>{
                  {"Saved", false}, {"Connection lost", true}, {"Three results", false}}));
    // No view is involved.
    for (const testing::Call &c : toolkit().calls("announce"))
        EXPECT_EQ(c.view, NativeView{});
    EXPECT_EQ(toolkit().count("announce"), 3u);
}

TEST_F(Accessibility, AnnouncingFromInsideAnAccessStops) {
    // The module functions take their own tree access, so a caller holding the tree must defer them.
    EXPECT_EQ(panic_text([] { with_tree([](TreeOps &) { announce("nested"); }); }), "already borrowed");
    // The panic comes before the toolkit is reached, so nothing was half announced.
    EXPECT_TRUE(toolkit().app().announcements.empty());
    // The callback waits until the outer access has ended and can then take its own. It has run by
    // the time the next check reads the list.
    with_tree([](TreeOps &) { run_posted_or_defer([] { announce("deferred"); }); });
    EXPECT_EQ(toolkit().app().announcements,
              (std::vector<std::pair<std::string, bool>>{{"deferred", false}}));
}

} // namespace
} // namespace zox_core
