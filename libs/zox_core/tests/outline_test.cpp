// Outline cells in the tree and the outline module's functions.
#include "tree_support.h"

#include "zox_core/tree/outline.h"

#include <gtest/gtest.h>

#include <map>

namespace zox_core {
namespace {

using zox_spec::NativeView;

// The driver's callbacks read these maps through the fixture, so a test can change expansion after
// making a driver and the same driver sees it. The vectors record which rows were built or
// rebound, and copies of the cell scopes let a test ask later whether a cell is still alive.
class Outlines : public testing::TreeTest {
protected:
    // A: [A1, A2], B: []
    std::map<std::optional<std::uint64_t>, std::vector<std::uint64_t>> children{
        {std::nullopt, {1, 2}}, {1, {11, 12}}, {2, {}}};
    std::map<std::uint64_t, bool> expanded{{1, true}};
    std::map<std::uint64_t, bool> expandable{{1, true}, {2, true}};
    std::vector<std::uint64_t> built;
    std::vector<std::uint64_t> rebound;
    std::vector<zox_reactive::Scope> scopes;

    TreeDriver driver() {
        TreeDriver d;
        d.row_height = 24;
        // Indexing a map adds a missing key with an empty value, so rows 11 and 12, which have no
        // entries, read as childless, collapsed and not expandable.
        d.child_count = [this](std::optional<std::uint64_t> p) { return children[p].size(); };
        d.child_at = [this](std::optional<std::uint64_t> p, std::size_t i) { return children[p][i]; };
        d.expandable = [this](std::uint64_t r) { return expandable[r]; };
        d.expanded = [this](std::uint64_t r) { return expanded[r]; };
        // Each cell gets a scope of its own, and its label is made inside it. The returned
        // function is what gets called when the cell is reused for another row, so it records the
        // row and builds nothing.
        d.build_cell = [this](std::uint64_t row, RNode host) {
            built.push_back(row);
            zox_reactive::Scope scope = zox_reactive::Scope::child();
            scope.enter([&] { test::label(host, "row"); });
            scopes.push_back(scope);
            return OutlineContent{scope, std::make_shared<const std::function<void(std::uint64_t)>>(
                                             [this](std::uint64_t r) { rebound.push_back(r); })};
        };
        return d;
    }
    RNode install(TreeDriver d) {
        RNode node = BuildCx(root()).native("zox.tree", std::any(), layout::LeafLayout::shared(), {}, false);
        outline::install_tree(node, std::make_shared<const TreeDriver>(std::move(d)));
        return node;
    }
    // Fetches the source the toolkit holds for this node's native view, so tests call the same
    // functions a native outline would.
    zox_spec::TreeSource source(RNode node) {
        NativeView v = *with_tree([&](TreeOps &t) { return t.node_handle_any(node); });
        return *toolkit().find(v)->outline;
    }
    NativeView cell() { return NativeView{toolkit().make_cell().raw}; }
};

// As for lists: a popover anchored in an outline cell is measured against the
// outline's window, here a 300 x 200 layout root beside the main window.
TEST_F(Outlines, APopoverInACellMeasuresAgainstTheOutlinesWindow) {
    // Larger than either window in height and than the small one in width, so the window decides
    // the size. The result is 24 less on each axis: 300 - 24 = 276 and 200 - 24 = 176.
    toolkit().set_natural_size("zox.popover_content", {400, 900});
    RNode window = test::detached("zox.container", true);
    with_tree([&](TreeOps &t) { t.add_extra_layout_root(window, 300, 200); });
    RNode node = BuildCx(window).native("zox.tree", std::any(), layout::LeafLayout::shared(), {}, false);
    TreeDriver d = driver();
    RNode host;
    // The wrapper takes its own copy of the original builder before the assignment replaces it. It
    // records the host, which is unset until the cell provider has run.
    d.build_cell = [&host, build = d.build_cell](std::uint64_t row, RNode h) {
        host = h;
        return build(row, h);
    };
    outline::install_tree(node, std::make_shared<const TreeDriver>(std::move(d)));
    (*source(node).cell_provider)(1, cell());
    RNode anchor = with_tree([&](TreeOps &t) { return *t.first_child(host); });
    RNode content = test::detached("zox.popover_content", true);
    // Against the main window (800 x 600) it would be 320 x 576.
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.measure_popover(anchor, content); }),
              zox_geometry::Size(276, 176));
}

TEST_F(Outlines, ACellIsBuiltOnceAndReboundToItsNextRow) {
    RNode node = install(driver());
    zox_spec::TreeSource s = source(node);
    NativeView c = cell();
    (*s.cell_provider)(7, c);
    (*s.cell_provider)(9, c);
    EXPECT_EQ(built, (std::vector<std::uint64_t>{7}));
    EXPECT_EQ(rebound, (std::vector<std::uint64_t>{9}));
    EXPECT_EQ((*s.cell_height)(c), 24.0); // the fixed height, whatever the content
    (*s.cell_size)(c, zox_geometry::Size{200, 40});
    // A reported size replaces the fixed row height for that cell: after 200 x 40 the height is
    // 40, no longer 24.
    EXPECT_EQ((*s.cell_height)(c), 40.0);
}

TEST_F(Outlines, ACellAskedForInsideATreeAccessIsBuiltRightAfterIt) {
    RNode node = install(driver());
    zox_spec::TreeSource s = source(node);
    NativeView c = cell();
    // Building a cell needs tree access of its own, and the provider is called here while one is
    // open. The work waits until with_tree ends, and the checks below run no queue in between.
    with_tree([&](TreeOps &) { (*s.cell_provider)(7, c); });
    EXPECT_EQ(built, (std::vector<std::uint64_t>{7}));
    EXPECT_EQ((*s.cell_height)(c), 24.0);
}

TEST_F(Outlines, VisibleRowsFollowExpansion) {
    using Rows = std::vector<std::pair<std::uint64_t, std::uint16_t>>;
    TreeDriver d = driver();
    // Each pair is a row and its depth, listed parent first: 1 is expanded, so 11 and 12 follow it
    // at depth 1 before 2.
    EXPECT_EQ(outline::tree_visible_rows(d), (Rows{{1, 0}, {11, 1}, {12, 1}, {2, 0}}));
    expanded[1] = false;
    EXPECT_EQ(outline::tree_visible_rows(d), (Rows{{1, 0}, {2, 0}}));
    expanded[1] = true;
    expandable[1] = false; // expanded but not expandable: no children shown
    EXPECT_EQ(outline::tree_visible_rows(d), (Rows{{1, 0}, {2, 0}}));
}

TEST_F(Outlines, MovesAreGuarded) {
    RNode list = BuildCx(root()).native("zox.list", std::any(), layout::LeafLayout::shared(), {}, false);
    // Turns success into an empty string, so both outcomes can be compared as text.
    auto error = [](std::expected<void, std::string> r) { return r ? std::string() : r.error(); };
    EXPECT_EQ(error(outline::tree_try_move(list, 1, std::nullopt, 0)), "no tree at this node");
    RNode fixed = install(driver());
    EXPECT_EQ(error(outline::tree_try_move(fixed, 1, std::nullopt, 0)), "tree is not movable");
    TreeDriver d = driver();
    std::vector<std::uint64_t> moved;
    // The first function is the guard, and true from it refuses the move. Row 2 is therefore
    // denied, while row 1 goes on to the second function, which carries the move out.
    d.moves = TreeMovesDriver{[](std::uint64_t row, auto, auto) { return row == 2; },
                              [&](std::uint64_t row, auto, auto) { moved.push_back(row); }};
    RNode movable = install(d);
    EXPECT_EQ(error(outline::tree_try_move(movable, 2, 1, std::nullopt)), "move denied by the guard");
    EXPECT_EQ(error(outline::tree_try_move(movable, 1, std::nullopt, 1)), "");
    // Holds row 1 alone, so the denied move of row 2 never reached the second function.
    EXPECT_EQ(moved, (std::vector<std::uint64_t>{1}));
}

TEST_F(Outlines, ReinstallingAndRemovingLeaveNoCellsBehind) {
    std::size_t base = with_tree([](TreeOps &t) { return test::tree_of(t).node_count(); });
    RNode node = install(driver());
    (*source(node).cell_provider)(1, cell());
    // Installing again on the same node must dispose of the cells built for the former driver,
    // which the dead first scope confirms.
    outline::install_tree(node, std::make_shared<const TreeDriver>(driver()));
    (*source(node).cell_provider)(2, cell());
    EXPECT_FALSE(scopes[0].is_alive());
    EXPECT_TRUE(scopes[1].is_alive());
    // The three extra nodes are the tree node, the second cell's host and its label. A leftover
    // from the first cell would raise the count.
    EXPECT_EQ(with_tree([](TreeOps &t) { return test::tree_of(t).node_count(); }), base + 3);
    with_tree([&](TreeOps &t) { t.remove_subtree(node); });
    EXPECT_FALSE(scopes[1].is_alive());
    EXPECT_EQ(with_tree([](TreeOps &t) { return test::tree_of(t).node_count(); }), base);
}

} // namespace
} // namespace zox_core
