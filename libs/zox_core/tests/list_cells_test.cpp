// List cells in the tree and the list source that binds them.
#include "list_support.h"

#include "zox_core/list/list_sync.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zox_core {
namespace {

using list::CellKind;
using zox_spec::Event;
using zox_spec::ListPatch;
using zox_spec::NativeView;

class ListCells : public test::ListTest {};

TEST_F(ListCells, ACellIsBuiltOnceThenRebound) {
    rows->keys = {10, 20, 30, 40};
    rows->sections = {1, 1, 2, 2};
    list::ListDriver d = driver();
    with_sections(d);
    RNode list = install(d);
    zox_spec::ListSource s = source(list);
    ASSERT_EQ((*s.count)(), 6u); // H R R H R R
    NativeView c = cell();
    (*s.bind)(1, c);
    ASSERT_EQ(built->rows.size(), 1u);
    EXPECT_EQ(built->rows[0].first, 0u);
    EXPECT_EQ((*s.height)(c), 30.0); // the driver's fixed height
    (*s.bind)(5, c);
    EXPECT_EQ(built->rows.size(), 1u);
    EXPECT_EQ(built->rebinds, (std::vector<std::size_t>{3}));
    // A header cell: another kind class, so the row content goes and a header is built.
    std::size_t before = node_count();
    (*s.bind)(3, c);
    EXPECT_EQ(node_count(), before); // one host and label out, one in
    EXPECT_FALSE(built->scopes[0].is_alive());
    NativeView h = cell();
    (*s.bind)(0, h);
    (*s.bind)(3, h);
    EXPECT_EQ(built->rebinds.back(), 2u); // a header hears its section's first data index
}

TEST_F(ListCells, RecycledCellsHaveNoHeightAndNoIdsUntilBoundAgain) {
    rows->keys = {1, 2};
    list::ListDriver d = driver();
    d.build = [this](std::size_t i, RNode host) {
        list::BuiltRow row = content(host, "row");
        RNode inner = with_tree([&](TreeOps &t) { return *t.first_child(host); });
        with_tree([&](TreeOps &t) { t.set_id(inner, "row_" + std::to_string(i)); });
        return row;
    };
    RNode list = install(d);
    zox_spec::ListSource s = source(list);
    NativeView a = cell(), b = cell();
    (*s.bind)(0, a);
    (*s.bind_pinned)(1, b);
    auto find = [](const char *id) { return with_tree([&](TreeOps &t) { return t.find_by_id(id); }); };
    EXPECT_TRUE(find("row_0"));
    EXPECT_FALSE(find("row_1")); // pinned: ids cleared
    (*s.recycle)(a);
    EXPECT_EQ((*s.height)(a), std::nullopt);
    EXPECT_FALSE(find("row_0"));
    (*s.bind)(0, a);
    EXPECT_TRUE(find("row_0"));
    EXPECT_EQ((*s.height)(a), 30.0);
    (*s.recycle)(b);
    (*s.bind_pinned)(1, b);
    EXPECT_FALSE(find("row_1")); // a pinned cell keeps its ids cleared
}

TEST_F(ListCells, ContentOfACellBelongsToTheListsWindowAndDirection) {
    rows->keys = {1};
    RNode list = install(driver());
    zox_spec::ListSource s = source(list);
    // A detached node with the same id comes first in slot order: only the walk
    // through the list reaches a window root.
    RNode stray = test::detached("zox.label", true);
    with_tree([&](TreeOps &t) { t.set_id(stray, "dup"); });
    NativeView c = cell();
    (*s.bind)(0, c);
    RNode host = built->rows[0].second;
    RNode inner = with_tree([&](TreeOps &t) { return *t.first_child(host); });
    with_tree([&](TreeOps &t) { t.set_id(inner, "dup"); });
    EXPECT_EQ(with_tree([](TreeOps &t) { return t.find_by_id("dup"); }), inner);

    with_tree([&](TreeOps &t) { t.set_node_direction(list, Direction::RightToLeft); });
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.direction_of(inner); }), Direction::RightToLeft);
    EXPECT_EQ(toolkit().find(view_of(inner))->right_to_left, std::optional<bool>(true));
}

// A cell host has no parent: a popover anchored in a cell is measured against the
// window of the cell's list, here a 300 x 200 layout root beside the main window.
TEST_F(ListCells, APopoverInACellMeasuresAgainstTheListsWindow) {
    toolkit().set_natural_size("zox.popover_content", {400, 900});
    rows->keys = {1};
    RNode window = test::detached("zox.container", true);
    with_tree([&](TreeOps &t) { t.add_extra_layout_root(window, 300, 200); });
    RNode list = BuildCx(window).native("zox.list", std::any(), layout::LeafLayout::shared(), {}, false);
    list::install_list(list, std::make_shared<const list::ListDriver>(driver()));
    (*source(list).bind)(0, cell());
    RNode anchor = with_tree([&](TreeOps &t) { return *t.first_child(built->rows[0].second); });
    RNode content = test::detached("zox.popover_content", true);
    // Against the main window (800 x 600) it would be 320 x 576.
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.measure_popover(anchor, content); }),
              zox_geometry::Size(276, 176));
}

TEST_F(ListCells, RevealingContentScrollsTheListToItsRow) {
    rows->keys = {1, 2, 3};
    list::ListDriver d = driver();
    d.supplements.insets.top = 8;
    RNode list = install(d);
    zox_spec::ListSource s = source(list);
    NativeView c = cell();
    (*s.bind)(3, c); // data row 2 below the inset row
    RNode inner = with_tree([&](TreeOps &t) { return *t.first_child(built->rows[0].second); });
    with_tree([&](TreeOps &t) { t.layout_if_needed(); });
    toolkit().clear_calls();
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return t.scroll_reveal(inner, false); }));
    // The recording list takes the request itself: no fallback patch.
    EXPECT_EQ(toolkit().count("list_scroll"), 1u);
    ScrollTarget bottom{ScrollTarget::Bottom{}};
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return t.scroll_to_target(list, bottom, false); }));
    ScrollTarget leading{ScrollTarget::Leading{}};
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.scroll_to_target(list, leading, false); }));
}

TEST_F(ListCells, EmptyStateFillsTheSpaceTheSupplementsLeave) {
    toolkit().set_natural_size("zox.header_box", {100, 40});
    toolkit().set_natural_size("zox.footer_box", {100, 30});
    toolkit().set_natural_size("zox.empty_box", {100, 20});
    list::ListDriver d = driver();
    d.supplements.insets.top = 8;
    d.supplements.insets.bottom = 8;
    auto box = [this](const char *kind) {
        return [this, kind](RNode host) {
            zox_reactive::Scope scope = zox_reactive::Scope::child();
            scope.enter([&] { test::leaf(host, kind); });
            built->scopes.push_back(scope);
            return list::BuiltRow{scope, nullptr};
        };
    };
    d.supplements.header = box("zox.header_box");
    d.supplements.footer = box("zox.footer_box");
    d.supplements.empty = box("zox.empty_box");
    struct Case {
        double list_height, empty_height;
    };
    for (Case c : {Case{400, 314}, Case{50, 20}}) {
        RNode list = install(d);
        with_tree([&](TreeOps &t) {
            t.set_root_size(root(), 800, c.list_height);
            t.layout_if_needed();
        });
        zox_spec::ListSource s = source(list);
        ASSERT_EQ((*s.count)(), 5u); // inset, header, empty, footer, inset
        std::vector<NativeView> cells;
        for (std::size_t p = 0; p < 5; ++p) {
            cells.push_back(cell());
            (*s.bind)(p, cells.back());
        }
        EXPECT_EQ((*s.height)(cells[0]), 8.0);
        EXPECT_EQ((*s.height)(cells[1]), 40.0);
        EXPECT_EQ((*s.height)(cells[3]), 30.0);
        EXPECT_EQ((*s.height)(cells[2]), c.empty_height) << c.list_height;
        with_tree([&](TreeOps &t) { t.remove_subtree(list); });
    }
}

TEST_F(ListCells, SupplementHeightChangesBelowAQuarterPointStayQuiet) {
    double header_height = 40;
    toolkit().set_measure("zox.header_box", [&](zox_spec::Proposal) {
        return zox_geometry::Size{100, header_height};
    });
    toolkit().set_natural_size("zox.empty_box", {100, 20});
    list::ListDriver d = driver();
    RNode header_leaf;
    d.supplements.header = [&](RNode host) {
        header_leaf = test::leaf(host, "zox.header_box");
        return list::BuiltRow::empty();
    };
    d.supplements.empty = [&](RNode host) {
        test::leaf(host, "zox.empty_box");
        return list::BuiltRow::empty();
    };
    RNode list = install(d);
    with_tree([&](TreeOps &t) { t.layout_if_needed(); }); // the list is 600 high
    zox_spec::ListSource s = source(list);
    NativeView header = cell(), empty = cell();
    (*s.bind)(0, header);
    (*s.bind)(1, empty);
    EXPECT_EQ((*s.height)(empty), 560.0);
    struct Step {
        double height;
        bool told;
        double empty_after;
    };
    for (Step step : {Step{40.2, false, 560.0}, Step{40.5, true, 559.5}}) {
        header_height = step.height;
        std::size_t resized = count_patches<ListPatch::RowResized>(view_of(list));
        with_tree([&](TreeOps &t) {
            t.mark_needs_measure(header_leaf);
            t.list_layout_cell(list, header);
        });
        EXPECT_EQ(count_patches<ListPatch::RowResized>(view_of(list)) - resized, step.told ? 2u : 0u)
            << step.height;
        EXPECT_EQ((*s.height)(empty), step.empty_after) << step.height;
    }
}

// A list's bound cells follow its width; with an empty-state supplement, which
// fills the height the list leaves, they follow its height too.
TEST_F(ListCells, ResizingAListLaysItsBoundCellsOutAgain) {
    // Content as tall as a tenth of its width; the row insets add 8 and 16.
    toolkit().set_measure("zox.wrap_box", [](zox_spec::Proposal p) {
        return zox_geometry::Size{p.width.value_or(0), p.width.value_or(0) / 10};
    });
    toolkit().set_natural_size("zox.empty_box", {100, 20});
    rows->keys = {1};
    list::ListDriver d = driver();
    d.row_height = list::RowHeight{list::RowHeight::Rule::Measured, 0.0};
    d.build = [](std::size_t, RNode host) {
        test::leaf(host, "zox.wrap_box");
        return list::BuiltRow::empty();
    };
    list::ListDriver empty = driver();
    empty.supplements.insets = {8, 0, 8, 0};
    empty.supplements.empty = [](RNode host) {
        test::leaf(host, "zox.empty_box");
        return list::BuiltRow::empty();
    };
    struct Step {
        double width, height;
        double cell_height;
    };
    struct Case {
        const char *name;
        list::ListDriver driver;
        std::size_t position;
        std::vector<Step> steps;
    };
    std::vector<Case> cases = {
        {"rows",
         d,
         0,
         {{816, 600, 88},
          {416, 600, 48},
          {416.2, 600, 48}, // moved by a quarter point or less: left as laid
          {416.2, 500, 48}, // the height alone: rows do not depend on it
          {316, 500, 38}}},
        {"empty state", empty, 1, {{800, 400, 384}, {800, 300, 284}, {800, 300.2, 284}, {600, 300.2, 284.2}}},
    };
    for (Case &c : cases) {
        rows->keys = c.position == 0 ? std::vector<std::uint64_t>{1} : std::vector<std::uint64_t>{};
        RNode list = install(c.driver);
        NativeView v = view_of(list);
        zox_spec::ListSource s = source(list);
        NativeView shown = cell();
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step &step = c.steps[i];
            with_tree([&](TreeOps &t) {
                t.set_root_size(root(), step.width, step.height);
                t.layout_if_needed();
            });
            if (i == 0)
                (*s.bind)(c.position, shown);
            EXPECT_NEAR((*s.height)(shown).value_or(-1), step.cell_height, 1e-9)
                << c.name << " " << step.width << "x" << step.height;
        }
        // The native list heard each height that moved by more than a quarter point.
        std::size_t told = 0;
        for (const ListPatch &p : patches(v))
            if (const auto *r = std::get_if<ListPatch::RowResized>(&p.change); r && r->cell == shown)
                ++told;
        std::size_t moves = 0;
        for (std::size_t i = 1; i < c.steps.size(); ++i)
            moves += std::abs(c.steps[i].cell_height - c.steps[i - 1].cell_height) > 0.25 ? 1 : 0;
        EXPECT_EQ(told, moves) << c.name;
        with_tree([&](TreeOps &t) { t.remove_subtree(list); });
    }
}

TEST_F(ListCells, ALastRowGoingScrollsToTheEmptyStateOnce) {
    rows->keys = {1, 2};
    list::ListDriver d = driver();
    d.supplements.empty = supplement(CellKind::EmptyState);
    RNode list = install(d);
    list::list_reload(list); // rows shown
    EXPECT_EQ(toolkit().count("list_scroll"), 0u);
    rows->keys.clear();
    list::list_reload(list);
    EXPECT_EQ(toolkit().count("list_scroll"), 1u);
    list::list_reload(list);
    EXPECT_EQ(toolkit().count("list_scroll"), 1u);
    RNode starts_empty = install(d);
    list::list_reload(starts_empty);
    EXPECT_EQ(toolkit().count("list_scroll"), 1u);
}

TEST_F(ListCells, CommandsMapDataRowsToDisplayRows) {
    rows->keys = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    list::ListDriver d = driver();
    d.supplements.insets.top = 4;
    RNode list = install(d);
    NativeView v = view_of(list);
    with_tree([&](TreeOps &t) {
        t.list_set_selected(list, {0, 2, 99});
        t.list_scroll(list, 50, 1, false);
        t.list_set_editing(list, true);
    });
    std::vector<ListPatch> got = patches(v);
    EXPECT_EQ(got.back(), (ListPatch{ListPatch::SetEditing{true}}));
    EXPECT_EQ(got[got.size() - 2], (ListPatch{ListPatch::Select{{1, 3}}}));
    // The recording list took the scroll: row 50 of 10 is row 9, shown at 10.
    EXPECT_EQ(toolkit().count("list_scroll"), 1u);

    rows->keys.clear();
    toolkit().clear_calls();
    with_tree([&](TreeOps &t) { t.list_scroll(list, 3, 0, false); });
    EXPECT_EQ(toolkit().count("list_scroll"), 0u); // no rows, nothing to scroll
}

TEST_F(ListCells, SplicingAListWithSectionsReloadsIt) {
    rows->keys = {1, 2};
    rows->sections = {1, 2};
    list::ListDriver d = driver();
    with_sections(d);
    RNode list = install(d);
    list::list_splice(list, {zox_spec::RowDelta{zox_spec::RowDelta::Kind::Remove, 0, 0}});
    EXPECT_EQ(count_patches<ListPatch::Splice>(view_of(list)), 0u);
    EXPECT_EQ(count_patches<ListPatch::Reload>(view_of(list)), 1u);
}

// Installing a list again disposes the cells of the earlier source: their hosts,
// scopes and element ids would otherwise stay behind.
TEST_F(ListCells, ReinstallingLeavesOnlyTheNewCells) {
    rows->keys = {1, 2, 3};
    RNode list = make_list();
    std::size_t base = node_count();
    for (int round = 0; round < 3; ++round) {
        list::install_list(list, std::make_shared<const list::ListDriver>(driver()));
        zox_spec::ListSource s = source(list);
        for (std::size_t p = 0; p < 2; ++p)
            (*s.bind)(p, cell());
        EXPECT_EQ(node_count(), base + 4) << round; // two hosts, each with a label
        EXPECT_EQ(built->alive_scopes(), 2u) << round;
        EXPECT_EQ(with_tree([&](TreeOps &t) { return t.list_live_cells(list).size(); }), 2u);
    }
    with_tree([&](TreeOps &t) { t.remove_subtree(list); });
    EXPECT_EQ(node_count(), base - 1);
    EXPECT_EQ(built->alive_scopes(), 0u);
    with_tree([&](TreeOps &t) { t.layout_if_needed(); });
    EXPECT_TRUE(toolkit().detached_views().empty());
}

// A native list that binds inside a reload meets a busy tree: the binds run right
// after that access, report their heights, and nothing is left when the list goes.
TEST_F(ListCells, BindsInsideATreeAccessRunRightAfterIt) {
    toolkit().answers().lists_bind_synchronously = true;
    rows->keys = {1, 2, 3};
    std::size_t base = node_count();
    RNode list = install(driver());
    NativeView v = view_of(list);
    std::vector<NativeView> cells = toolkit().list_cells(v);
    ASSERT_EQ(cells.size(), 3u);
    zox_spec::ListSource s = source(list);
    for (NativeView c : cells)
        EXPECT_EQ((*s.height)(c), 30.0);
    EXPECT_EQ(built->rows.size(), 3u);
    EXPECT_EQ(count_patches<ListPatch::RowResized>(v), 3u);

    rows->keys = {3, 1, 2, 4};
    list::list_reload(list);
    EXPECT_EQ(built->rows.size(), 4u); // three rebound, one built
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.list_live_cells(list).size(); }), 4u);

    // A release that meets a busy tree waits as well.
    NativeView last = toolkit().list_cells(v).back();
    with_tree([&](TreeOps &) { (*s.release)(last); });
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.list_live_cells(list).size(); }), 3u);

    // A bind superseded by a release before the tree was free is skipped.
    NativeView fresh = cell();
    with_tree([&](TreeOps &) {
        (*s.bind)(0, fresh);
        (*s.release)(fresh);
    });
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.list_live_cells(list).size(); }), 3u);

    with_tree([&](TreeOps &t) { t.remove_subtree(list); });
    EXPECT_EQ(node_count(), base);
    EXPECT_EQ(built->alive_scopes(), 0u);
}

TEST_F(ListCells, ViewportReportsInDataRows) {
    rows->keys = {1, 2, 3, 4, 5};
    list::ListDriver d = driver();
    d.supplements.insets.top = 8;
    d.reports_viewport = true;
    d.reports_end_leaving = true;
    RNode list = install(d);
    auto heard = hear(list);
    zox_spec::ListSource s = source(list);
    (*s.viewport)(zox_spec::ListViewport{0, 3, 120.0}); // inset, rows 0 to 2
    (*s.viewport)(zox_spec::ListViewport{0, 3, 120.0});
    (*s.viewport)(zox_spec::ListViewport{2, 9, -4.0});
    (*s.end_left)();
    (*s.viewport)(zox_spec::ListViewport{2, 9, std::nan("")});
    (*s.first_shown)(1);
    ASSERT_EQ(heard->size(), 5u);
    EXPECT_EQ((*heard)[0], Event(Event::Viewport{0, 3, 120.0}));
    EXPECT_EQ((*heard)[1], Event(Event::Viewport{1, 5, 0.0}));
    EXPECT_EQ((*heard)[2], Event(Event::ListNotify{}));
    EXPECT_EQ((*heard)[3], Event(Event::Viewport{1, 5, 0.0})); // sent again after the end was left
    EXPECT_EQ((*heard)[4], Event(Event::Viewport{0, 1, std::nullopt}));

    rows->keys.clear();
    (*s.viewport)(zox_spec::ListViewport{0, 0, 0.0});
    EXPECT_EQ(heard->back(), Event(Event::Viewport{0, 0, 0.0}));
}

TEST_F(ListCells, GuardsSeeDataRowsOnly) {
    rows->keys = {1, 2, 3, 4};
    rows->sections = {1, 1, 2, 2};
    std::vector<std::pair<std::size_t, std::size_t>> guarded;
    list::ListDriver plain = driver();
    plain.supplements.insets.top = 8;
    plain.delete_ = list::ListDeleteRule{[](std::size_t) { return true; }, [](std::size_t) {}};
    plain.swipe = list::ListSwipeRule{
        [](std::size_t, zox_spec::SwipeEdge) { return std::vector<zox_spec::ListSwipeAction>{{"Delete"}}; },
        [](std::size_t, zox_spec::SwipeEdge, std::size_t) {}};
    zox_spec::ListSource s = source(install(plain));
    EXPECT_EQ((*s.key)(0), 0x5da75c0ff5e70001ull);
    EXPECT_TRUE((*s.is_supplement)(0));
    EXPECT_FALSE((*s.is_supplement)(1));
    EXPECT_FALSE(s.is_header);
    EXPECT_FALSE((*s.delete_->guard)(0));
    EXPECT_TRUE((*s.delete_->guard)(1));
    EXPECT_TRUE((*s.swipe->actions)(0, zox_spec::SwipeEdge::Trailing).empty());
    EXPECT_EQ((*s.swipe->actions)(1, zox_spec::SwipeEdge::Trailing).size(), 1u);

    list::ListDriver sectioned = driver();
    with_sections(sectioned);
    sectioned.delete_ = plain.delete_;
    sectioned.reorder = list::ListReorderRule{[&](std::size_t f, std::size_t t) {
                                                  guarded.emplace_back(f, t);
                                                  return std::ptrdiff_t(t + 1);
                                              },
                                              [](std::size_t, std::size_t) {}};
    zox_spec::ListSource ss = source(install(sectioned));
    EXPECT_FALSE(ss.delete_); // never offered with sections
    // H R0 R1 H R2 R3: moving R0 to position 5 is clamped to its section's end.
    EXPECT_EQ((*ss.reorder->guard)(1, 5), -1); // the guard's answer 2 leaves the section
    EXPECT_EQ(guarded.back(), (std::pair<std::size_t, std::size_t>{0, 1}));
    EXPECT_EQ((*ss.reorder->guard)(0, 1), -1); // a header does not move
    EXPECT_EQ((*ss.reorder->guard)(4, 4), 5);
}

} // namespace
} // namespace zox_core
