// The sidebar over real widgets: rows and headers, selection and activation by
// item, patches that report nothing, progress rings, spinners and badges,
// icon fill factors, and its natural size.
#include "appkit_fixture.h"
#include "nav_wait.h"

#include "zox_toolkit_appkit/nav/nav_rules.h"
#include "zox_toolkit_appkit/nav/sidebar.h"

#include "platform/appkit/accessible.h"
#include "platform/appkit/menu.h"
#include "platform/appkit/sidebar.h"
#include "platform/appkit/testing/synth.h"

#include "zox_process/core/panic.h"
#include "zox_process/testing/log_capture.h"

#include <cairo.h>
#include <glib.h>

#include <gtk/gtk.h>

#include <filesystem>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Event;
using zox_spec::NavMenuPatch;
using zox_spec::NavMenuProps;
using zox_spec::NavProgress;

// A 64 x 64 PNG with an opaque square of the side in its middle.
std::string square_png(const std::string &name, int side) {
    // The process id is part of the directory name, so test processes running side by side do not
    // overwrite each other's images.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zox-nav-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / name).string();
    // A new image surface starts fully transparent, so the square is the only opaque part. A side
    // of 32 covers pixels 16 to 48 in both directions.
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 64);
    cairo_t *cr = cairo_create(s);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_rectangle(cr, (64 - side) / 2.0, (64 - side) / 2.0, side, side);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    return path;
}

// Fixture for the sidebar tests. It supplies the three-item menu that most of them start from,
// picks one node's events out of the shared log, and waits for the cells, which appear only as the
// main loop runs.
class NavSidebarTest : public AppKitTest {
protected:
    // The header before B gives the rows A, Later, B, C, so items 0, 1 and 2 are in rows 0, 2 and
    // 3. The tests below lean on that mapping whenever they switch between rows and items.
    NavMenuProps abc() {
        NavMenuProps p;
        p.titles = {"A", "B", "C"};
        p.sections = {std::nullopt, std::string("Later")};
        return p;
    }
    // Keeps the order in which the events arrived, so tests can compare them by position.
    std::vector<Event> events_for(zox_spec::NodeId node) const {
        std::vector<Event> out;
        for (const auto &[n, e] : events)
            if (n == node)
                out.push_back(e);
        return out;
    }
    // A row's cell does not exist until the list has bound it, so this turns the main loop until
    // it does. If run_until's default two seconds pass first, the result is null.
    pa::Widget *bound(zox_spec::NativeView v, std::size_t row) {
        pa::Widget *cell = nullptr;
        run_until([&] { return (cell = pa::sidebar_cell(widget_of(v), row)) != nullptr; });
        return cell;
    }
};

TEST_F(NavSidebarTest, RowsAHeaderBCAndSelectionByItem) {
    zox_spec::NativeView v = add("zox.nav_menu", abc(), {0, 0, 220, 300});
    zox_spec::NodeId node = node_of_last();
    pa::Widget *w = widget_of(v);
    EXPECT_TRUE(pa::has_css_class(pa::children_of(w).front(), "navigation-sidebar"));
    // The row count is known as soon as the rows are set, without waiting for any cell to be
    // bound.
    ASSERT_EQ(pa::sidebar_row_count(w), 4u);
    std::vector<std::pair<std::string, bool>> shown;
    for (std::size_t r = 0; r < 4; ++r) {
        pa::SidebarCellState s = pa::sidebar_cell_state(bound(v, r));
        shown.emplace_back(s.title, s.header);
    }
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, bool>>{
                         {"A", false}, {"Later", true}, {"B", false}, {"C", false}}));
    EXPECT_FALSE(pa::sidebar_cell_state(bound(v, 1)).selectable);
    // C's row is row 3; the event names item 2. A header does not take the selection.
    pa::sidebar_pick(w, 3);
    // Picking the header adds no event and leaves row 3 selected, which is why exactly two events
    // are expected below and the last check still finds row 3.
    pa::sidebar_pick(w, 1);
    // Activation is reported apart from selection: row 2 is B, so the event carries item 1, and
    // the selected row does not move.
    pa::sidebar_activate(w, 2);
    std::vector<Event> got = events_for(node);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], Event(Event::Select{2}));
    EXPECT_EQ(got[1], Event(Event::Activate{1}));
    EXPECT_EQ(pa::sidebar_selected(w), 3u);
}

TEST_F(NavSidebarTest, PatchesChangeTheSelectionWithoutEvents) {
    NavMenuProps p = abc();
    // `selected` in the props is an item index. Item 1 is shown in row 2, below the header.
    p.selected = 1;
    zox_spec::NativeView v = add("zox.nav_menu", p, {0, 0, 220, 300});
    pa::Widget *w = widget_of(v);
    EXPECT_EQ(pa::sidebar_selected(w), 2u);
    patch(v, "zox.nav_menu", NavMenuPatch{NavMenuPatch::Select{0}});
    EXPECT_EQ(pa::sidebar_selected(w), 0u);
    // New items with `changed`: only item 1's row is redrawn and the selection stays.
    NavMenuProps renamed = p;
    renamed.titles = {"A", "B2", "C"};
    // This differs on purpose from the current selection, item 0. The first patch below lists its
    // changed items, so the value has to be ignored there; the second patch has no list and
    // applies it.
    renamed.selected = 2;
    patch(v, "zox.nav_menu", NavMenuPatch{NavMenuPatch::Items{renamed, std::vector<std::size_t>{1}}});
    EXPECT_EQ(pa::sidebar_cell_state(bound(v, 2)).title, "B2");
    EXPECT_EQ(pa::sidebar_selected(w), 0u);
    // Without `changed` the selection follows `selected`; one naming no row clears it.
    patch(v, "zox.nav_menu", NavMenuPatch{NavMenuPatch::Items{renamed, std::nullopt}});
    EXPECT_EQ(pa::sidebar_selected(w), 3u);
    // There are only three items, so 9 matches no row. The selection becomes empty instead of
    // staying at the old row.
    renamed.selected = 9;
    patch(v, "zox.nav_menu", NavMenuPatch{NavMenuPatch::Items{renamed, std::nullopt}});
    EXPECT_FALSE(pa::sidebar_selected(w));
    patch(v, "zox.nav_menu", NavMenuPatch{NavMenuPatch::Select{std::nullopt}});
    // Covers every patch above, the clearing ones included. Were a programmatic selection reported
    // like a click, the program would get its own changes back as user input.
    EXPECT_TRUE(events_for(node_of_last()).empty());
}

TEST_F(NavSidebarTest, BusyItemsShowASpinnerInPlaceOfTheBadge) {
    NavMenuProps p = abc();
    // The badge list is shorter than the titles, so only A has one.
    p.badges = {std::string("12")};
    zox_spec::NativeView v = add("zox.nav_menu", p, {0, 0, 220, 300});
    EXPECT_EQ(pa::sidebar_cell_state(bound(v, 0)).badge, "12");
    // The expected size is worked out from the sidebar's real title size, so the check holds for
    // whatever font the theme uses.
    EXPECT_EQ(pa::sidebar_cell_state(bound(v, 0)).badge_points,
              nav::badge_point_size(pa::sidebar_title_points(widget_of(v))));
    EXPECT_FALSE(pa::sidebar_cell_state(bound(v, 1)).badge); // a header has none
    // Busy lists items, so 0 and 2 turn up in rows 0 and 3.
    patch(v, "zox.nav_menu", NavMenuPatch{NavMenuPatch::Busy{{0, 2}}});
    pa::SidebarCellState busy = pa::sidebar_cell_state(bound(v, 0));
    EXPECT_TRUE(busy.spinner);
    EXPECT_FALSE(busy.badge);
    EXPECT_TRUE(pa::sidebar_cell_state(bound(v, 3)).spinner);
    // Each Busy patch replaces the whole set. The empty one ends every spinner, and A's badge
    // returns because the spinner had only covered it, not erased it.
    patch(v, "zox.nav_menu", NavMenuPatch{NavMenuPatch::Busy{{}}});
    pa::SidebarCellState idle = pa::sidebar_cell_state(bound(v, 0));
    EXPECT_FALSE(idle.spinner);
    EXPECT_EQ(idle.badge, "12");
}

TEST_F(NavSidebarTest, ProgressRingsOverIcons) {
    NavMenuProps p = abc();
    std::string icon = square_png("ring.png", 40);
    // Icons are given by item: A and C have one, B does not.
    p.icons = {icon, std::nullopt, icon};
    zox_spec::NativeView v = add("zox.nav_menu", p, {0, 0, 220, 300});
    pa::Widget *cell = bound(v, 0);
    EXPECT_TRUE(pa::sidebar_cell_state(cell).has_icon);
    EXPECT_FALSE(pa::sidebar_cell_state(cell).ring);
    // A fixed box makes the ring's size predictable: the smaller side of 20 x 16 gives a ring of
    // 16.
    pa::sidebar_set_icon_box(cell, 20, 16);
    patch(v, "zox.nav_menu",
          NavMenuPatch{NavMenuPatch::Progress{
              {{0, NavProgress::State::Fraction, 1.4}, {2, NavProgress::State::Indeterminate, 0}}}});
    // The ring takes its size when the cell is laid out, so the check has to wait for the main
    // loop.
    ASSERT_TRUE(run_until([&] { return pa::sidebar_cell_state(cell).ring_side == 16; }));
    pa::SidebarCellState s = pa::sidebar_cell_state(cell);
    // The fraction 1.4 is held at 1.0 before it reaches the widget, as in ring_stroke_end.
    EXPECT_EQ(s.ring->stroke_end, 1.0);
    EXPECT_FALSE(s.ring->spinning);
    EXPECT_EQ(s.ring_inset, 1.5);
    pa::SidebarCellState spin = pa::sidebar_cell_state(bound(v, 3));
    EXPECT_TRUE(spin.ring->spinning);
    EXPECT_EQ(spin.ring->stroke_end, 0.25);
    // Indeterminate to a fraction stops the turning; no entry removes the ring.
    patch(v, "zox.nav_menu", NavMenuPatch{NavMenuPatch::Progress{{{2, NavProgress::State::Fraction, -0.2}}}});
    spin = pa::sidebar_cell_state(bound(v, 3));
    EXPECT_FALSE(spin.ring->spinning);
    EXPECT_EQ(spin.ring->stroke_end, 0.0);
    // A Progress patch is the complete list, not an addition to the last one. Item 0 is missing
    // from the second patch, so its ring goes.
    EXPECT_FALSE(pa::sidebar_cell_state(cell).ring);
}

TEST_F(NavSidebarTest, IconFillFactorsFromTheImage) {
    std::string half = square_png("half.png", 32);
    std::string full = square_png("full.png", 64);
    std::optional<pa::SidebarImage> image = nav::resolve_icon(half);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->file, half); // an absolute path loads as itself, not a template
    // Half of the 64 pixels are covered in each direction, so the factor is 32 / 64.
    EXPECT_DOUBLE_EQ(nav::icon_fill(half, image), 0.5);
    EXPECT_DOUBLE_EQ(nav::icon_fill(full, nav::resolve_icon(full)), 1.0);
    // A name keeps its first factor; no image fills it all.
    EXPECT_DOUBLE_EQ(nav::icon_fill(half, nav::resolve_icon(full)), 0.5);
    // Without an image there is nothing to measure, and the factor falls back to 1.0.
    EXPECT_DOUBLE_EQ(nav::icon_fill("nothing", std::nullopt), 1.0);
    EXPECT_FALSE(nav::resolve_icon("/no/such/file.png"));
}

TEST_F(NavSidebarTest, NaturalSizeAndPropsOfAnotherType) {
    NavMenuProps p;
    p.titles = {"1", "2", "3", "4", "5"};
    p.sections = {std::string("S")};
    zox_spec::NativeView v = add("zox.nav_menu", p);
    // Five items give 12 + 5 * 32 = 172. The header "S" adds a row but no height to the natural
    // size.
    EXPECT_EQ(toolkit().measure(v, "zox.nav_menu", {}), (zox_geometry::Size{220, 172}));
    // Given sizes replace the natural ones in both directions, here with smaller values.
    EXPECT_EQ(toolkit().measure(v, "zox.nav_menu", {150.0, 40.0}), (zox_geometry::Size{150, 40}));
    zox_process::testing::LogCapture log;
    // Props of the wrong type still produce a view with a widget behind it, but that widget is not
    // registered as a menu. The log is captured from before the add.
    zox_spec::NativeView bad = add("zox.nav_menu", std::string("no"));
    EXPECT_FALSE(nav::is_menu(widget_of(bad)));
}

TEST_F(NavSidebarTest, RowMenusOnlyForItemsThatHaveThem) {
    NavMenuProps p = abc();
    zox_spec::MenuItem rename;
    rename.title = "Rename";
    // Menus are listed by item: A's is empty, B has one entry, and C lies past the end of the
    // list, which counts as no menu. B's row is 2 because of the header.
    p.menus = {{}, {rename}};
    zox_spec::NativeView v = add("zox.nav_menu", p, {0, 0, 220, 300});
    struct Case {
        std::size_t row;
        bool menu;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}}; // A has none, the header never
    for (const Case &c : cases) {
        pa::Widget *cell = bound(v, c.row);
        pa::secondary_click(cell, 4, 4);
        std::vector<std::vector<std::string>> sections = pa::open_menu_sections(cell);
        EXPECT_EQ(!sections.empty(), c.menu) << c.row;
        if (c.menu) {
            EXPECT_EQ(sections.front(), std::vector<std::string>{"Rename"});
        }
        // The order matters for the next turn of the loop. The popover is hidden first, then the
        // menu is closed, and the main loop runs for a moment so that the next secondary click
        // reaches its row.
        if (pa::Widget *popover = pa::open_menu_popover(cell))
            pa::set_visible(popover, false); // popped down, so it lets go of the pointer
        pa::close_menu(cell);
        run_for(50);
    }
    EXPECT_FALSE(pa::sidebar_selected(widget_of(v))); // the clicked row is not selected
}

TEST_F(NavSidebarTest, DropsReportItemsNotRows) {
    NavMenuProps p = abc();
    p.movable = {true, true, true};
    zox_spec::NativeView v = add("zox.nav_menu", p, {0, 0, 220, 300});
    zox_spec::NodeId node = node_of_last();
    pa::Widget *w = widget_of(v);
    // can_drag and drop_rows take rows, whereas `movable` above and the reported events use items.
    EXPECT_TRUE(nav::can_drag(w, 3));
    EXPECT_FALSE(nav::can_drag(w, 1)); // a header
    // C in row 3 dropped into gap 2, in front of B, becomes the event for item 2 moving to item 1.
    EXPECT_TRUE(nav::drop_rows(w, 3, 2, false));
    EXPECT_TRUE(nav::drop_rows(w, 3, 3, false)); // in place: taken, nothing reported
    std::vector<Event> got = events_for(node);
    // The second drop was accepted as well, so a return value of true does not imply an event.
    // Only the drop that changed the order is in the log.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], Event(Event::NavDrop{2, 1}));
    p.regroup = true;
    patch(v, "zox.nav_menu", NavMenuPatch{NavMenuPatch::Items{p, std::nullopt}});
    // Regroup is read from the props only; the patch's flag changes nothing.
    EXPECT_TRUE(nav::drop_rows(w, 3, 2, false));
    // The same drop still arrives as a plain NavDrop with the same items, so the menu went on
    // working in reorder mode after the patch.
    EXPECT_EQ(events_for(node).back(), Event(Event::NavDrop{2, 1}));
}

TEST_F(NavSidebarTest, ARealDragOfARowReportsTheReorder) {
    NavMenuProps p;
    // No sections here, so row and item numbers are the same.
    p.titles = {"A", "B", "C", "D"};
    p.movable = {true, true, true, true};
    zox_spec::NativeView v = add("zox.nav_menu", p, {0, 0, 220, 300});
    zox_spec::NodeId node = node_of_last();
    pa::Widget *from = bound(v, 3), *to = bound(v, 1);
    // From here on the test goes through synthetic pointer input instead of calling drop_rows, so
    // GTK's own drag and drop is exercised too.
    pa::testing::Synth synth(window);
    synth.move_to(from, 20, 6);
    synth.button(1, true);
    pa::testing::Synth::pump(30);
    // D moves up into the upper half of B's row: the gap before B.
    auto b = pa::bounds_in(to, from);
    ASSERT_TRUE(b);
    // Twenty small steps from y 6 to b->y + 3, three points below B's top edge. GTK begins a drag
    // only after the pointer has moved some distance with the button held, and the pumping lets
    // each motion be handled before the next.
    for (int i = 1; i <= 20; ++i) {
        synth.move_to(from, 20, 6 + (b->y + 3 - 6) * i / 20.0);
        pa::testing::Synth::pump(15);
    }
    pa::testing::Synth::pump(50);
    // While dragging, B's row shows the gap above it.
    GtkWidget *row_b = gtk_widget_get_parent(to);
    EXPECT_TRUE(gtk_widget_has_css_class(row_b, "zox-drop-above"));
    synth.button(1, false);
    ASSERT_TRUE(run_until([&] { return !gtk_widget_has_css_class(row_b, "zox-drop-above"); }, 3000))
        << "the gap goes with the drop";
    // Pressing and moving on a row can cause other events as well, so only the drops are looked
    // at.
    auto drops = [&] {
        std::vector<Event> out;
        for (const Event &e : events_for(node))
            if (e.is<Event::NavDrop>())
                out.push_back(e);
        return out;
    };
    ASSERT_TRUE(run_until([&] { return !drops().empty(); }, 5000));
    // D is item 3, and the gap before B is item 1's place.
    EXPECT_EQ(drops().front(), Event(Event::NavDrop{3, 1}));
}

TEST_F(NavSidebarTest, AReleasedMenuAnswersNothing) {
    NavMenuProps p = abc();
    // The ring is drawn over an icon, so the item needs one.
    p.icons = {square_png("spin.png", 40)};
    zox_spec::NativeView v = add("zox.nav_menu", p, {0, 0, 220, 300});
    pa::Widget *w = widget_of(v);
    // A turning ring, released with its menu: its ticks end with the cell.
    patch(v, "zox.nav_menu",
          NavMenuPatch{NavMenuPatch::Progress{{{0, NavProgress::State::Indeterminate, 0}}}});
    // The ring may not exist yet when the cell is first read, hence the test of s.ring before
    // looking inside it.
    ASSERT_TRUE(run_until([&] {
        auto s = pa::sidebar_cell_state(bound(v, 0));
        return s.ring && s.ring->spinning;
    }));
    run_for(50);
    // The extra hold keeps the widget alive past the release, so the calls below have a valid
    // pointer to work on.
    pa::hold(w);
    toolkit().release(v);
    EXPECT_FALSE(nav::is_menu(w));
    // Both ways in are tried after the release: a patch from the program and a pick from the user.
    // Neither may find the old menu or report an event.
    patch(v, "zox.nav_menu", NavMenuPatch{NavMenuPatch::Select{0}});
    pa::sidebar_pick(w, 0);
    EXPECT_TRUE(events.empty());
    // This lets go of the hold taken above. The loop then runs on, so that a tick left behind by
    // the turning ring would show itself here.
    pa::unhold(w);
    run_for(100);
}

TEST_F(NavSidebarTest, APanicInARowCallbackStaysInsideIt) {
    zox_process::testing::LogCapture log;
    pa::SidebarHandlers h;
    // The sidebar calls these handlers from inside GTK's C callbacks, where an exception must not
    // unwind through C frames. Each callback therefore has to stop a panic itself.
    h.cell = [](std::size_t row) -> pa::SidebarCell {
        if (row == 1)
            zox_process::panic("a row that cannot be shown");
        pa::SidebarCell cell;
        cell.title = "row " + std::to_string(row);
        return cell;
    };
    h.selected = [](std::size_t) { zox_process::panic("a selection handler failed"); };
    pa::Widget *sidebar = pa::sidebar_new(std::move(h));
    pa::flipped_append(root, sidebar);
    pa::set_child_frame(sidebar, {0, 0, 200, 200});
    pa::sidebar_set_rows(sidebar, 3);
    // Row 2 still appears although row 1 before it failed, so one bad row does not end the filling
    // of the list.
    ASSERT_TRUE(run_until([&] { return pa::sidebar_cell(sidebar, 2) != nullptr; }));
    EXPECT_EQ(pa::sidebar_cell_state(pa::sidebar_cell(sidebar, 2)).title, "row 2");
    pa::sidebar_pick(sidebar, 0);
    // Exactly one message each: the panic is logged, and the failing row was not asked for a
    // second time within the test.
    EXPECT_EQ(log.count("a row that cannot be shown"), 1u);
    EXPECT_EQ(log.count("a selection handler failed"), 1u);
    pa::flipped_remove(root, sidebar);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
