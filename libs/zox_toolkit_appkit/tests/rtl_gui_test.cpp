// Under a right-to-left locale the widgets GTK lays out itself mirror too:
// list rows, the panes of a split and of a navigation host, sliders and the
// menu bar. The program runs these as zox_toolkit_appkit_rtl with
// ZOX_LOCALE=ar; the direction reaches GTK only through the toolkit, never set
// by the test. The main run checks a view told a direction of its own.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/split/split.h"

#include "platform/appkit/list_model.h"
#include "platform/appkit/menubar.h"
#include "platform/appkit/panes.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/layout/direction.h"
#include "zox_core/layout/leaf_layout.h"
#include "zox_core/list/list_source.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/props/nav_props.h"
#include "zox_spec/props/node_props.h"
#include "zox_spec/props/split_props.h"

#include <gtk/gtk.h>

#include <any>
#include <functional>
#include <string>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::NativeView;

// The condition never holds, so only the time limit ends the wait. Tests call this to let layout
// settle where no single condition says that it has.
void spin(int ms = 120) {
    spin_until([] { return false; }, ms);
}

// The box of a widget in its window's coordinates.
graphene_rect_t box_in_window(GtkWidget *w) {
    // The widget must already be inside a window, because its root is the target the bounds are
    // computed against. A failure is recorded with EXPECT and not ASSERT, since ASSERT can't be
    // used in a function that returns a value.
    graphene_rect_t r;
    GtkWidget *window = GTK_WIDGET(gtk_widget_get_root(w));
    EXPECT_TRUE(gtk_widget_compute_bounds(w, window, &r)) << G_OBJECT_TYPE_NAME(w);
    return r;
}
// Comparing middles gives the order of two widgets without regard to their widths: a box starting
// at 40 and 20 wide yields 50. It has the same precondition as box_in_window.
double middle_x(GtkWidget *w) {
    graphene_rect_t r = box_in_window(w);
    return r.origin.x + r.size.width / 2;
}

// Depth first, parent before children, starting with the widget itself. The first match in child
// order wins and null means that nothing matched, so callers check the result before they measure
// it.
GtkWidget *find(GtkWidget *w, const std::function<bool(GtkWidget *)> &is) {
    if (is(w))
        return w;
    for (GtkWidget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
        if (GtkWidget *found = find(c, is))
            return found;
    return nullptr;
}
// Compares the whole text by its characters. The texts in one searched subtree have to differ, or
// the first label in child order is returned.
GtkWidget *label_reading(GtkWidget *w, std::string_view text) {
    return find(w, [&](GtkWidget *c) { return GTK_IS_LABEL(c) && gtk_label_get_text(GTK_LABEL(c)) == text; });
}
// Reaches parts that GTK creates privately and offers no getter for, such as the knob of a scale,
// whose CSS name is "slider".
GtkWidget *css_node(GtkWidget *w, std::string_view name) {
    return find(w, [&](GtkWidget *c) { return gtk_widget_get_css_name(c) == name; });
}

class RightToLeftTest : public AppKitTest {
protected:
    void SetUp() override {
        AppKitTest::SetUp();
        // A skip here keeps the test body from running, but it returns from this function only. A
        // derived SetUp carries on after its call and has to ask IsSkipped itself; TearDown runs
        // in either case.
        if (!zox_core::is_rtl())
            GTEST_SKIP() << "runs as zox_toolkit_appkit_rtl, under ZOX_LOCALE=ar";
    }
};

// --- rows of a list that the core fills ---

class RightToLeftListTest : public RightToLeftTest {
protected:
    void SetUp() override {
        RightToLeftTest::SetUp();
        // Without this return a skipped test would still install a tree, and core_root would be
        // set.
        if (IsSkipped())
            return;
        toolkit().set_event_sink([](zox_spec::NodeId node, zox_spec::Event e) {
            zox_core::enqueue_native_event(node, std::move(e));
        });
        auto tree = std::make_unique<zox_core::Tree>(toolkit(), view_of(root), 600, 400);
        // The root is read before the tree is handed over: after the move the local pointer is
        // null.
        core_root = tree->root_node();
        zox_core::install_tree(std::move(tree));
    }
    void TearDown() override {
        // Empty when SetUp stopped at the skip, and then there is no core tree to take down.
        // Otherwise the remount is prepared and given 30 ms of the loop while the fixture's window
        // still exists, before the base class tears down.
        if (core_root) {
            zox_core::prepare_remount();
            spin(30);
        }
        AppKitTest::TearDown();
    }

    // A list of ready-made rows (a title, a detail, the checkmark), as wide as the window.
    pa::Widget *make_list(std::size_t rows) {
        zox_spec::ListProps props;
        props.row_height = 36;
        zox_core::RNode list =
            zox_core::BuildCx(*core_root)
                .native("zox.list", props, zox_core::layout::LeafLayout::shared(), {}, false);
        zox_core::list::ListDriver d;
        // The same 36 as props.row_height. The native list and the driver are told the height
        // separately, so a change to one needs the other.
        d.row_height = zox_core::list::RowHeight{zox_core::list::RowHeight::Rule::Fixed, 36.0};
        d.count = [rows] { return rows; };
        // Keys are distinct and follow the index: rows 0, 1 and 2 get 1, 2 and 3.
        d.key = [](std::size_t i) { return std::uint64_t(i + 1); };
        d.build = [](std::size_t i, zox_core::RNode host) {
            // Each row is built inside a child scope of its own, and that scope goes back to the
            // list in the BuiltRow.
            zox_reactive::Scope scope = zox_reactive::Scope::child();
            scope.enter([&] {
                zox_spec::ListItemProps item;
                // The index is part of both texts, so a test can look for exactly the labels that
                // belong to a given cell.
                item.title = "title " + std::to_string(i);
                item.detail = "detail " + std::to_string(i);
                // Makes the checkmark visible; the row test looks for a visible image and fails
                // without one.
                item.selected = true;
                zox_core::BuildCx(host).leaf("zox.list_item", item);
            });
            return zox_core::list::BuiltRow{
                scope, std::make_shared<const std::function<void(std::size_t)>>([](std::size_t) {})};
        };
        zox_core::list::install_list(list, std::make_shared<const zox_core::list::ListDriver>(std::move(d)));
        NativeView v = *zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_handle_any(list); });
        // The frame is set by hand. It is as wide as the tree, and its 300 leave ample room for
        // the test's three rows, 3 x 36 = 108, so no row has to be scrolled to before it is bound.
        toolkit().set_frame(v, {0, 0, 600, 300}, std::nullopt);
        pa::Widget *w = widget_of(v);
        pa::settle(w);
        spin();
        return w;
    }

    std::optional<zox_core::RNode> core_root;
};

TEST_F(RightToLeftListTest, ARowStartsAtTheRight) {
    pa::Widget *list = make_list(3);
    auto cells = pa::list_bound_cells(list);
    // The loop below checks nothing when there are no cells, so the count has to be certain first.
    ASSERT_EQ(cells.size(), 3u);
    for (auto [row, cell] : cells) {
        GtkWidget *title = label_reading(cell, "title " + std::to_string(row));
        GtkWidget *detail = label_reading(cell, "detail " + std::to_string(row));
        // Hidden images are passed over, so what is found is a checkmark that really shows.
        GtkWidget *check =
            find(cell, [](GtkWidget *c) { return GTK_IS_IMAGE(c) && gtk_widget_get_visible(c); });
        ASSERT_TRUE(title && detail && check) << "row " << row;
        // Title, detail, checkmark: from the right edge leftwards.
        EXPECT_GT(middle_x(title), middle_x(detail)) << "row " << row;
        // Together with the check above this fixes the order of all three parts, since title >
        // detail > checkmark leaves no other arrangement.
        EXPECT_GT(middle_x(detail), middle_x(check)) << "row " << row;
        graphene_rect_t whole = box_in_window(list);
        // The order alone would also hold for a row packed against the left edge. In a list 600
        // wide starting at 0, the title's middle has to lie beyond 300.
        EXPECT_GT(middle_x(title), whole.origin.x + whole.size.width / 2)
            << "the title in the right half, row " << row;
    }
}

// --- widgets GTK lays out itself ---

TEST_F(RightToLeftTest, TheFirstPaneOfASplitIsAtTheRight) {
    struct Case {
        const char *name;
        zox_spec::SplitAxis axis;
        bool mirrored; // stacked panes keep their order top to bottom
    } cases[] = {{"side by side", zox_spec::SplitAxis::SideBySide, true},
                 {"stacked", zox_spec::SplitAxis::Stacked, false}};
    for (const Case &c : cases) {
        NativeView v = add("zox.split", zox_spec::SplitProps{c.axis, 0.3, 0}, {0, 0, 500, 300});
        pa::Widget *paned = split::paned_of(widget_of(v));
        // Until the paned has been given a size, the boxes of its panes say nothing about their
        // places.
        ASSERT_TRUE(spin_until([&] { return pa::paned_extent(paned) > 0; })) << c.name;
        spin(60);
        // Start and end are the logical panes, not left and right, so the same two calls serve
        // both axes. Side by side, the first pane must begin at or after the second one's right
        // edge, which leaves room for a handle between them. Its share is 0.3 x 500 = 150, give or
        // take 10.
        graphene_rect_t first = box_in_window(pa::paned_start(paned));
        graphene_rect_t second = box_in_window(pa::paned_end(paned));
        if (c.mirrored) {
            EXPECT_GE(first.origin.x, second.origin.x + second.size.width) << c.name;
            // The share is the first pane's, wherever it is.
            EXPECT_NEAR(first.size.width, 0.3 * 500, 10) << c.name;
        } else {
            EXPECT_EQ(first.origin.x, second.origin.x) << c.name;
            EXPECT_LT(first.origin.y, second.origin.y) << c.name;
        }
        // The next case uses the same frame, so this split goes first.
        toolkit().release(v);
    }
}

TEST_F(RightToLeftTest, TheSidebarOfANavigationHostIsAtTheRight) {
    NativeView host = add("zox.nav", std::any(), {0, 0, 600, 300});
    // Both pages are inserted at index 0. What sets the sidebar apart is the pane in its props;
    // the detail page names none.
    auto page = [&](std::optional<zox_spec::props::Pane> pane) {
        NativeView v =
            toolkit().realize("zox.nav_page", zox_spec::NavPageProps{pane}, zox_spec::NodeId{++next_node});
        toolkit().insert(host, v, 0);
        return widget_of(v);
    };
    pa::Widget *sidebar = page(zox_spec::props::Pane::Sidebar);
    pa::Widget *detail = page(std::nullopt);
    // box_in_window records a failure when a widget has no bounds in the window, so both pages
    // have to be inserted before this first polls them.
    ASSERT_TRUE(spin_until(
        [&] { return box_in_window(sidebar).size.width > 0 && box_in_window(detail).size.width > 0; }));
    spin(60);
    graphene_rect_t side = box_in_window(sidebar), content = box_in_window(detail);
    // With the sidebar 240 wide and ending at 600, it starts at about 360, and the content has to
    // end there or earlier.
    EXPECT_GE(side.origin.x, content.origin.x + content.size.width);
    EXPECT_NEAR(side.origin.x + side.size.width, 600, 2) << "against the right edge";
    EXPECT_NEAR(side.size.width, 240, 2) << "the sidebar's first width, wherever it is";
}

TEST_F(RightToLeftTest, ASliderRunsFromTheRight) {
    // The range is 0 to 1, so the two cases are its ends: the minimum belongs at the right and the
    // maximum at the left.
    struct Case {
        double value;
        bool knob_right;
    } cases[] = {{0.0, true}, {1.0, false}};
    for (const Case &c : cases) {
        NativeView v = add("zox.slider", zox_spec::SliderProps{c.value, 0.0, 1.0, true}, {0, 0, 300, 30});
        pa::Widget *scale = widget_of(v);
        spin(60);
        GtkWidget *knob = css_node(scale, "slider");
        ASSERT_NE(knob, nullptr);
        graphene_rect_t track = box_in_window(scale);
        // The knob is compared with the middle of the scale, not with its edge, because its own
        // width keeps its middle short of the end. With a scale 300 wide starting at 0, the middle
        // is 150, so the knob must lie beyond 250 or before 50.
        double middle = track.origin.x + track.size.width / 2;
        if (c.knob_right)
            EXPECT_GT(middle_x(knob), middle + 100) << c.value;
        else
            EXPECT_LT(middle_x(knob), middle - 100) << c.value;
        toolkit().release(v);
    }
}

TEST_F(RightToLeftTest, TheMenuBarStartsAtTheRight) {
    using pa::BarEntry;
    // Builds a submenu with a single item. The item names the action "nothing", which is the one
    // action passed to menubar_new below, so the two names have to stay the same.
    auto menu = [](std::string title, std::string item) {
        return BarEntry{BarEntry::Kind::Submenu,
                        title,
                        "",
                        "",
                        std::nullopt,
                        {BarEntry{BarEntry::Kind::Item, item, "nothing", "", std::nullopt, {}}}};
    };
    pa::Widget *bar = pa::menubar_new({menu("First", "One"), menu("Second", "Two"), menu("Third", "Three")},
                                      {pa::BarAction{"nothing", true, std::nullopt, [] {}}});
    pa::Widget *box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_append(GTK_BOX(box), bar);
    pa::Widget *shown = show_window(box, 500, 200);
    pa::menubar_attach(shown, bar);
    spin(60);
    std::vector<double> xs;
    // Sibling order is the order of the menus whatever the direction, so xs[0] belongs to "First"
    // and the positions alone show the mirroring.
    for (GtkWidget *item = gtk_widget_get_first_child(bar); item; item = gtk_widget_get_next_sibling(item))
        xs.push_back(middle_x(item));
    ASSERT_EQ(xs.size(), 3u);
    EXPECT_GT(xs[0], xs[1]);
    EXPECT_GT(xs[1], xs[2]);
    // Decreasing positions would also fit a bar packed at the left. The window is 500 wide, so the
    // first title has to be in its last fifth.
    EXPECT_GT(xs[0], 400) << "the first menu against the right edge";
}

// --- a view told a direction of its own ---

// A view told the direction opposite to the application's lays its parts out
// in that direction, the parts GTK made for it included.
TEST_F(AppKitTest, AViewToldItsOwnDirectionMirrorsItsParts) {
    // The props are held as std::any so that kinds with different props types fit in one table.
    struct Case {
        const char *kind;
        std::any props;
        // The middles of what comes first in reading order and of what follows.
        std::function<std::pair<double, double>(pa::Widget *)> reading;
    };
    zox_spec::ListItemProps item;
    item.title = "title";
    item.detail = "detail";
    // The slider has no second part, so its knob is compared with the middle of the whole scale:
    // at the minimum the knob stands where reading starts.
    const Case cases[] = {
        {"zox.split", zox_spec::SplitProps{zox_spec::SplitAxis::SideBySide, 0.3, 0},
         [](pa::Widget *w) {
             pa::Widget *paned = split::paned_of(w);
             return std::pair(middle_x(pa::paned_start(paned)), middle_x(pa::paned_end(paned)));
         }},
        {"zox.slider", zox_spec::SliderProps{0.0, 0.0, 1.0, true},
         [](pa::Widget *w) { return std::pair(middle_x(css_node(w, "slider")), middle_x(w)); }},
        {"zox.list_item", item,
         [](pa::Widget *w) {
             return std::pair(middle_x(label_reading(w, "title")), middle_x(label_reading(w, "detail")));
         }},
    };
    // This test is built on AppKitTest and so is not skipped in either run. The direction is the
    // opposite of the application's, so a part that merely follows the application's default ends
    // up on the wrong side.
    const bool rtl = !zox_core::is_rtl();
    for (const Case &c : cases) {
        NativeView v = add(c.kind, c.props, {0, 0, 400, 60});
        // The direction is told after the view was made, so parts that already exist have to turn
        // around too.
        toolkit().set_layout_direction(v, c.kind, rtl);
        spin(80);
        auto [first, then] = c.reading(widget_of(v));
        // The margin of 50 rules out parts that merely coincide. For the split, 400 wide with a
        // share of 0.3, the middles are near 340 and 140 right to left, and near 60 and 260 left
        // to right.
        if (rtl)
            EXPECT_GT(first, then + 50) << c.kind << " told right to left";
        else
            EXPECT_LT(first + 50, then) << c.kind << " told left to right";
        toolkit().release(v);
    }
}

} // namespace
} // namespace zox_toolkit_appkit::testing
