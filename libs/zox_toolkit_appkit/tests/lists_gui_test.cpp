// Native lists, outlines and list items on real GTK widgets: the core's list
// driver binding only the shown rows, splices, selection reports, outline
// expansion and selection by key, type-ahead, guarded callbacks and release.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/lists/native_list.h"
#include "zox_toolkit_appkit/tree/native_tree.h"

#include "platform/appkit/accessible.h"
#include "platform/appkit/list_item.h"
#include "platform/appkit/list_model.h"
#include "platform/appkit/list_row.h"
#include "platform/appkit/menu.h"
#include "platform/appkit/render.h"
#include "platform/appkit/testing/synth.h"
#include "platform/appkit/tree_model.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/events/event_pump.h"
#include "zox_core/layout/leaf_layout.h"
#include "zox_core/list/list_source.h"
#include "zox_core/list/list_sync.h"
#include "zox_core/tree/tree.h"
#include "zox_core/tree/tree_access.h"

#include "zox_process/core/panic.h"
#include "zox_process/testing/log_capture.h"
#include "zox_spec/props/container_props.h"
#include "zox_spec/props/node_patches.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <map>
#include <string>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Event;
using zox_spec::NativeView;

// Callers name the signature, as in shared<std::size_t()>, because F cannot be deduced from a
// lambda through std::function. The result is an immutable function behind a shared pointer, the
// form the source structs take for their callbacks.
template <class F> zox_spec::SharedFn<F> shared(std::function<F> f) {
    return std::make_shared<const std::function<F>>(std::move(f));
}

// Turns the main loop for `ms` whatever happens.
void spin(int ms = 120) {
    spin_until([] { return false; }, ms);
}

// Searches depth first and returns the first text that is not empty. A label with empty text
// counts as nothing found, so the search goes on to its next sibling instead of stopping there.
std::string label_in(GtkWidget *w) {
    if (GTK_IS_LABEL(w))
        return gtk_label_get_text(GTK_LABEL(w));
    for (GtkWidget *c = gtk_widget_get_first_child(w); c; c = gtk_widget_get_next_sibling(c))
        if (std::string t = label_in(c); !t.empty())
            return t;
    // No label with text below `w`: the empty string also tells the caller one level up to try the
    // next child.
    return {};
}

// A drag as the user makes one, through the X server: pressed on `from` at
// (fx, fy), moved in small steps past GTK's drag threshold to (tx, ty) in
// `from`'s coordinates, released there.
void real_drag(pa::Widget *window, pa::Widget *from, double fx, double fy, double tx, double ty,
               const std::function<void()> &before_release = {}) {
    // The synthesiser is bound to the window for the whole gesture, so press, moves and release
    // come from the same pointer.
    pa::testing::Synth synth(window);
    synth.move_to(from, fx, fy);
    synth.button(1, true);
    pa::testing::Synth::pump(30);
    // Twenty equal steps, the last landing exactly on (tx, ty) because i / 20.0 is then 1. A drag
    // from y 15 to y 82.5 moves 3.375 points a step; a single jump would give GTK no run of motion
    // to recognise as a drag.
    for (int i = 1; i <= 20; ++i) {
        synth.move_to(from, fx + (tx - fx) * i / 20.0, fy + (ty - fy) * i / 20.0);
        pa::testing::Synth::pump(15);
    }
    // Lets the last motion be handled before the hook looks at the widgets.
    pa::testing::Synth::pump(50);
    // Runs while the button is still down, the one moment at which marks shown during a drag can
    // be read. The default empty function tests false and is skipped.
    if (before_release)
        before_release();
    synth.button(1, false);
}

// Serves lists and outlines alike: the list's inner view is tried first and the outline's taken
// when there is none. The model is borrowed from the view, so callers must not unref it.
GtkSelectionModel *selection_of(pa::Widget *list) {
    GtkWidget *view = pa::list_view_of(list) ? pa::list_view_of(list) : pa::tree_view_of(list);
    return gtk_list_view_get_model(GTK_LIST_VIEW(view));
}

// --- the core's list driver over the real list ---

class ListCoreTest : public AppKitTest {
protected:
    // The base sets up first, since the core's tree is then built over its toolkit and root view.
    void SetUp() override {
        AppKitTest::SetUp();
        // Events from native widgets go into the core's own queue under their node, so these tests
        // exercise the core and not a recorded list of events.
        toolkit().set_event_sink(
            [](zox_spec::NodeId node, Event e) { zox_core::enqueue_native_event(node, std::move(e)); });
        auto tree = std::make_unique<zox_core::Tree>(toolkit(), view_of(root), 600, 400);
        // The root must be read before the next line moves the tree away; afterwards `tree` is
        // null.
        core_root = tree->root_node();
        zox_core::install_tree(std::move(tree));
    }
    // The order mirrors SetUp: the core is told first, the loop then turns so that work left
    // queued can run, and the base takes its part down last.
    void TearDown() override {
        zox_core::prepare_remount();
        spin(30);
        AppKitTest::TearDown();
    }

    // Builds a list node whose driver reads `keys` through the shared pointer, so a test changes
    // the data by writing to the vector and then tells the core with list_sync. Also sets
    // `list_view`, which the checks below rely on.
    zox_core::RNode make_list(std::shared_ptr<std::vector<std::uint64_t>> keys) {
        zox_spec::ListProps props;
        props.row_height = 30;
        zox_core::RNode list = zox_core::BuildCx(core_root).native(
            "zox.list", props, zox_core::layout::LeafLayout::shared(), {}, false);
        zox_core::list::ListDriver d;
        // The driver's fixed height repeats the 30 given to the native list in the properties; the
        // two have to agree for rows to be laid out where the core expects them.
        d.row_height = zox_core::list::RowHeight{zox_core::list::RowHeight::Rule::Fixed, 30.0};
        d.count = [keys] { return keys->size(); };
        // An index past the end answers key 0 instead of reading outside the vector, and the text
        // below follows the same rule.
        d.key = [keys](std::size_t i) { return i < keys->size() ? (*keys)[i] : 0; };
        // Builds the content of one row inside `host`. The label is created within a child scope
        // that goes back with the row, and the same `text` function serves the first build and
        // later rebinds, so both give the wording expect_cells_match looks for.
        d.build = [keys](std::size_t i, zox_core::RNode host) {
            zox_reactive::Scope scope = zox_reactive::Scope::child();
            auto text = [keys](std::size_t row) {
                return "item " + std::to_string(row < keys->size() ? (*keys)[row] : 0);
            };
            // Declared outside the scope's lambda because `rebind` captures the node by value
            // after the label has been made.
            zox_core::RNode label;
            scope.enter([&] {
                label =
                    zox_core::BuildCx(host).leaf("zox.label", zox_spec::LabelProps{text(i), {}, {}, {}, {}});
            });
            // A recycled cell shows another row: its label follows.
            auto rebind = [label, text](std::size_t row) {
                // Patches the existing label instead of building a new one, so a cell that changes
                // rows keeps its nodes.
                zox_core::with_tree([&](zox_core::TreeOps &t) {
                    t.patch(label, zox_spec::LabelPatch{zox_spec::LabelPatch::Text{text(row), {}}}, true);
                });
            };
            // The scope travels with the rebind function, which takes the index of the row the
            // cell is to show next.
            return zox_core::list::BuiltRow{scope,
                                            std::make_shared<const std::function<void(std::size_t)>>(rebind)};
        };
        zox_core::list::install_list(list, std::make_shared<const zox_core::list::ListDriver>(std::move(d)));
        // Dereferenced without a check: the node has just been created as a native one, so a view
        // is expected here.
        NativeView v = *zox_core::with_tree([&](zox_core::TreeOps &t) { return t.node_handle_any(list); });
        // A height of 300 over rows of 30 puts ten rows in view, which is the lower bound the
        // first test asks of the bound cells.
        toolkit().set_frame(v, {0, 0, 300, 300}, std::nullopt);
        list_view = widget_of(v);
        return list;
    }
    // Each bound cell shows the key of its row.
    void expect_cells_match(const std::vector<std::uint64_t> &keys) {
        // Checks whatever cells are bound at the time of the call, so the loop must have turned
        // after a change. A fatal failure here returns from this helper but not from the test that
        // called it.
        auto cells = pa::list_bound_cells(list_view);
        // Without this an empty list of cells would pass, as the loop would check nothing.
        ASSERT_FALSE(cells.empty());
        for (auto [row, cell] : cells) {
            // Has to be fatal, because the next line indexes `keys` with this row.
            ASSERT_LT(row, keys.size());
            EXPECT_EQ(label_in(cell), "item " + std::to_string(keys[row])) << "row " << row;
        }
    }

    zox_core::RNode core_root;
    // Null until make_list has run.
    pa::Widget *list_view = nullptr;
};

TEST_F(ListCoreTest, TheDriverBindsOnlyTheShownRowsWithTheirContent) {
    auto keys = std::make_shared<std::vector<std::uint64_t>>();
    // Keys are ten times their row, so a cell that showed its row number in place of its key would
    // be caught: row 3 must read "item 30".
    for (std::uint64_t k = 0; k < 1000; ++k)
        keys->push_back(k * 10);
    make_list(keys);
    pa::settle(list_view);
    spin();
    EXPECT_EQ(pa::list_rows(list_view), 1000u);
    // Ten rows fit the frame, and GTK also keeps some rows bound around the shown ones. The upper
    // bound of 300 is therefore loose, yet far below the 1000 that binding everything would give.
    std::size_t bound = pa::list_bound_cells(list_view).size();
    EXPECT_GE(bound, 10u);
    EXPECT_LT(bound, 300u);
    EXPECT_LT(pa::list_items_made(list_view), 300u) << "GTK asks only for the rows it shows";
    expect_cells_match(*keys);
}

TEST_F(ListCoreTest, SplicesFromTheCoreReachTheShownRows) {
    auto keys = std::make_shared<std::vector<std::uint64_t>>(std::vector<std::uint64_t>{1, 2, 3, 4, 5});
    zox_core::RNode list = make_list(keys);
    pa::settle(list_view);
    spin();
    // Describes the old rows and so has to be made before the vector is overwritten; list_sync is
    // given both states.
    zox_core::list::Snapshot before{*keys, std::nullopt};
    *keys = {9, 1, 2, 4, 5, 3};
    // From {1, 2, 3, 4, 5} to {9, 1, 2, 4, 5, 3}, key 9 comes in at the front and key 3 goes from
    // the middle to the end. One sync thus covers an insertion and a move, and the count goes from
    // five to six.
    zox_core::list::list_sync(list, before, zox_core::list::Snapshot{*keys, std::nullopt});
    spin();
    EXPECT_EQ(pa::list_rows(list_view), 6u);
    expect_cells_match(*keys);
}

// --- lists over a source of the test's own ---

class ListTest : public AppKitTest {
protected:
    // Adds a list, attaches a source over `k`, lets it bind and then forgets the events of that
    // start, so a test sees just those it causes. `header_row` and `throw_in_bind` must be set
    // beforehand if they are to affect the first binding.
    NativeView make(zox_spec::ListProps props, std::vector<std::uint64_t> k) {
        keys = std::make_shared<std::vector<std::uint64_t>>(std::move(k));
        NativeView v = add("zox.list", props, {0, 0, 300, 240});
        zox_spec::ListSource s;
        // The callbacks hold this copy of the pointer, not the member, so a later call that
        // replaces `keys` leaves an earlier list reading its own vector.
        auto ks = keys;
        s.count = shared<std::size_t()>([ks] { return ks->size(); });
        // There is no range check here: a row asked for must lie below what `count` answers.
        s.key = shared<std::uint64_t(std::size_t)>([ks](std::size_t r) { return (*ks)[r]; });
        // Reads the flag at the time of the call, so a test can turn the failure on and off. The
        // panic comes before the row is recorded, so a failed bind leaves no trace in
        // `bound_rows`.
        s.bind = shared<void(std::size_t, NativeView)>([this](std::size_t r, NativeView) {
            if (throw_in_bind)
                zox_process::panic("bind failed");
            bound_rows.push_back(r);
        });
        // With no `header_row` set, no row is a header.
        s.is_header =
            shared<bool(std::size_t)>([this](std::size_t r) { return header_row && r == *header_row; });
        toolkit().attach_list(v, s);
        pa::settle(widget_of(v));
        spin();
        // Only the events are dropped; `bound_rows` keeps the rows bound during the set-up.
        events.clear();
        return v;
    }
    std::shared_ptr<std::vector<std::uint64_t>> keys;
    // Rows in the order they were bound, with repeats when a row is bound again.
    std::vector<std::size_t> bound_rows;
    std::optional<std::size_t> header_row;
    bool throw_in_bind = false;
};

TEST_F(ListTest, TheUsersSelectionIsReportedAndAPatchsIsNot) {
    header_row = 1;
    NativeView v = make({}, {10, 20, 30, 40}); // rows A, header, B, C
    GtkSelectionModel *sel = selection_of(widget_of(v));
    // Changing GTK's model directly stands in for the user's choice, since it does not come
    // through a patch. TRUE drops any other selection first.
    gtk_selection_model_select_item(sel, 2, TRUE);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::Select{2}));
    // Taking the last row away is reported too, as an empty Selection and not as a Select.
    gtk_selection_model_unselect_item(sel, 2);
    EXPECT_EQ(events.back().second, Event(Event::Selection{}));
    events.clear();
    // The same model changes, but by the core's wish, and reporting it would send the core its own
    // change back. The selection is read from the list afterwards to show that the silence is not
    // a patch that did nothing.
    patch(v, "zox.list", zox_spec::ListPatch{zox_spec::ListPatch::Select{{3}}});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pa::list_selected(widget_of(v)), (std::vector<std::size_t>{3}));
    // The header's row is not selectable by the user; the others are.
    for (auto [row, cell] : pa::list_bound_cells(widget_of(v))) {
        // The cell carries its GtkListItem as object data under this name, which is how the test
        // gets from a cell to the item that holds the selectable flag.
        auto *item = static_cast<GtkListItem *>(
            g_object_get_qdata(G_OBJECT(cell), g_quark_from_static_string("zox-list-item")));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(bool(gtk_list_item_get_selectable(item)), row != 1) << "row " << row;
    }
}

// Space on a chosen row keeps it chosen: GTK's own binding would toggle it
// off, and an app following Select would keep a row the list no longer shows.
TEST_F(ListTest, SpaceOnTheSelectedRowKeepsItSelected) {
    zox_spec::ListProps props;
    props.row_height = 30;
    NativeView v = make(props, {10, 20, 30});
    std::map<std::size_t, pa::Widget *> cells;
    for (auto [row, cell] : pa::list_bound_cells(widget_of(v)))
        cells[row] = cell;
    ASSERT_TRUE(cells.contains(1));
    pa::testing::Synth synth(window);
    // Rows are 30 high, so y 15 is the middle of row 1. A real click is used because the key
    // presses that follow go to whatever has the keyboard focus.
    synth.click(cells[1], 40, 15);
    ASSERT_TRUE(spin_until([&] { return !events.empty(); }));
    EXPECT_EQ(events.back().second, Event(Event::Select{1}));
    // Checked after each of two presses: a toggle would turn the row off at the first and on again
    // at the second, so looking only at the end would miss it.
    for (int i = 0; i < 2; ++i) {
        synth.tap("space");
        spin(150);
        EXPECT_EQ(pa::list_selected(widget_of(v)), (std::vector<std::size_t>{1})) << "space " << i;
        // Holds whether a press reports nothing or reports the same row again; what must not
        // follow is an event for an emptied selection.
        EXPECT_EQ(events.back().second, Event(Event::Select{1})) << "space " << i;
    }
}

TEST_F(ListTest, SelectionSurvivesAReloadByKey) {
    NativeView v = make({}, {10, 20, 30});
    // Row 1 holds key 20 at this point. Once key 5 is put in front, key 20 sits at row 2, which is
    // where the selection is expected after the reload.
    patch(v, "zox.list", zox_spec::ListPatch{zox_spec::ListPatch::Select{{1}}});
    *keys = {5, 10, 20, 30};
    patch(v, "zox.list", zox_spec::ListPatch{zox_spec::ListPatch::Reload{}});
    spin();
    EXPECT_EQ(pa::list_selected(widget_of(v)), (std::vector<std::size_t>{2}));
    // The row index changed from 1 to 2 but the selected key did not, and the user did nothing, so
    // there is no event.
    EXPECT_TRUE(events.empty());
}

TEST_F(ListTest, APanicInTheSourceStaysInsideTheCallback) {
    // Set before the list exists, because the first binds already happen inside make.
    throw_in_bind = true;
    // Also has to be in place before make, or the messages of the first binds would be missed.
    zox_process::testing::LogCapture log;
    NativeView v = make({}, {1, 2, 3});
    // At least one and not exactly one, since several rows are bound and each of them may fail.
    EXPECT_GE(log.count("bind failed"), 1u);
    throw_in_bind = false;
    // While the flag was set nothing could be added to `bound_rows`, so any row found there after
    // this reload was bound after the failures.
    patch(v, "zox.list", zox_spec::ListPatch{zox_spec::ListPatch::Reload{}});
    spin();
    EXPECT_FALSE(bound_rows.empty()) << "the list goes on binding";
}

TEST_F(ListTest, AReleasedListEndsItsJobsQuietly) {
    NativeView v = make({}, {1, 2, 3});
    // The scroll and the reload that follows are both requested without turning the loop, so what
    // they put off is still waiting when the view is released.
    EXPECT_TRUE(toolkit().list_scroll(v, {zox_spec::ListScrollRequest::Target::End, 0, false,
                                          zox_spec::ListScrollRequest::Position::Bottom}));
    patch(v, "zox.list", zox_spec::ListPatch{zox_spec::ListPatch::Reload{}});
    // Taken before the release and compared after the loop has turned: a postponed reload that
    // still ran would bind rows and raise the count.
    std::size_t before = bound_rows.size();
    toolkit().release(v);
    spin();
    EXPECT_EQ(bound_rows.size(), before);
    // A handle that has been released is answered with false.
    EXPECT_FALSE(toolkit().list_scroll(v, {}));
}

TEST_F(ListTest, ActivationCountsOnlyForListsThatActivate) {
    for (bool on : {false, true}) {
        zox_spec::ListProps props;
        props.activate_on_double_click = on;
        NativeView v = make(props, {1, 2, 3});
        // Emits the signal GtkListView sends for a double click or Return. The position is passed
        // through variable arguments and must be an unsigned int, hence 1u.
        g_signal_emit_by_name(pa::list_view_of(widget_of(v)), "activate", 1u);
        // The list of the first pass is still there in the second, but make has cleared the
        // events, so the count belongs to the current list.
        EXPECT_EQ(events.size(), on ? 1u : 0u);
        // The event may be read only when the count above allows for one.
        if (on) {
            EXPECT_EQ(events[0].second, Event(Event::Activate{1}));
        }
    }
}

// Real drags of rows inside the list, through GTK's own drag and drop: the
// drop reaches the source's reorder pair with the final index the gap asks
// for, or the one the guard answers instead, and a refused drop moves nothing.
TEST_F(ListTest, ARealDragOfARowMovesItWhereTheGuardAllows) {
    // One drag: where it starts and ends, what the guard says, and what must follow. Rows and
    // indices count from 0, while the keys start as 1 to 4.
    struct Case {
        const char *what;
        std::size_t from;
        std::size_t over;      // the row the pointer ends on
        double fraction;       // how far down that row
        // An answer of 0 or more replaces the index asked for, and -1 refuses the drop.
        std::ptrdiff_t answer; // the guard's answer; -2: the index asked for
        std::optional<std::pair<std::size_t, std::size_t>> moved;
        std::vector<std::uint64_t> keys_after;
        std::optional<std::size_t> line_above; // the row showing the gap line while dragging
    };
    using Move = std::pair<std::size_t, std::size_t>;
    // In the first case the pointer ends in the lower part of row 2, so the gap is above row 3.
    // With row 0 taken out that gap has index 2, and {1, 2, 3, 4} becomes {2, 3, 1, 4}. In the
    // second the row moves up, so nothing shifts and the gap above row 1 is index 1. In the third
    // the guard's answer 1 puts the line above row 2, because the gap is counted with the dragged
    // row still in place.
    const std::vector<Case> cases = {
        {"down past two rows", 0, 2, 0.75, -2, Move{0, 2}, {2, 3, 1, 4}, 3},
        {"up before the second row", 3, 1, 0.25, -2, Move{3, 1}, {1, 4, 2, 3}, 1},
        {"the guard answers another place", 0, 2, 0.75, 1, Move{0, 1}, {2, 1, 3, 4}, 2},
        {"refused", 0, 2, 0.75, -1, std::nullopt, {1, 2, 3, 4}, std::nullopt},
    };
    // The lists are not released between cases, so each gets its own column: 140 wide, with the
    // next starting 145 further on.
    double x = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto ks = std::make_shared<std::vector<std::uint64_t>>(std::vector<std::uint64_t>{1, 2, 3, 4});
        zox_spec::ListProps props;
        props.row_height = 30;
        props.reorderable = true;
        NativeView v = add("zox.list", props, {x, 0, 140, 240});
        x += 145;
        // Shared pointers, because the callbacks live on in the attached source after this pass of
        // the loop ends.
        auto asked = std::make_shared<std::vector<std::pair<std::size_t, std::size_t>>>();
        auto moved = std::make_shared<std::vector<std::pair<std::size_t, std::size_t>>>();
        zox_spec::ListSource s;
        s.count = shared<std::size_t()>([ks] { return ks->size(); });
        s.key = shared<std::uint64_t(std::size_t)>([ks](std::size_t r) { return (*ks)[r]; });
        s.bind = shared<void(std::size_t, NativeView)>([](std::size_t, NativeView) {});
        s.reorder = zox_spec::ListReorder{
            shared<std::ptrdiff_t(std::size_t, std::size_t)>(
                [asked, answer = c.answer](std::size_t f, std::size_t t) {
                    // Recorded before answering, so that a refused drag still leaves something for
                    // the test to wait on.
                    asked->emplace_back(f, t);
                    // -2 is this test's own mark for "answer with the index asked for" and is not
                    // passed on to the list.
                    return answer == -2 ? std::ptrdiff_t(t) : answer;
                }),
            shared<void(std::size_t, std::size_t)>([ks, moved](std::size_t f, std::size_t t) {
                // `t` is the index after the move, counted without the dragged row, so the key is
                // copied, erased and only then inserted. Moving 0 to 2 in {1, 2, 3, 4} leaves {2,
                // 3, 4} and then gives {2, 3, 1, 4}.
                moved->emplace_back(f, t);
                std::uint64_t k = (*ks)[f];
                ks->erase(ks->begin() + std::ptrdiff_t(f));
                ks->insert(ks->begin() + std::ptrdiff_t(t), k);
            })};
        toolkit().attach_list(v, s);
        pa::settle(widget_of(v));
        spin();
        std::map<std::size_t, pa::Widget *> cells;
        for (auto [row, cell] : pa::list_bound_cells(widget_of(v)))
            cells[row] = cell;
        // Both rows must be bound, since the map would otherwise hand out null widgets for them.
        ASSERT_TRUE(cells.contains(c.from) && cells.contains(c.over));
        pa::Widget *from = cells[c.from];
        // Measured in the dragged cell's coordinates, because real_drag takes its end point in
        // those.
        auto over = pa::bounds_in(cells[c.over], from);
        ASSERT_TRUE(over);
        std::optional<std::size_t> line;
        // The drag starts in the middle of a 30-point row and keeps x at 40, so only the height
        // decides the gap. The hook notes which row carries the line while the button is down; in
        // the refused case none may.
        real_drag(window, from, 40, 15, 40, over->y + over->height * c.fraction, [&] {
            for (auto [row, cell] : cells)
                if (gtk_widget_has_css_class(pa::row_of_cell(cell), "zox-drop-above"))
                    line = row;
        });
        EXPECT_EQ(line, c.line_above);
        if (c.moved) {
            // The drop is delivered by the main loop some time after the button is released, so
            // the test waits for it.
            ASSERT_TRUE(spin_until([&] { return !moved->empty(); }));
            EXPECT_EQ(*moved, (std::vector<std::pair<std::size_t, std::size_t>>{*c.moved}));
        } else {
            // A refusal has no result to wait for. The test waits until the guard has been asked,
            // then a little longer so that a move arriving late would still be seen.
            ASSERT_TRUE(spin_until([&] { return !asked->empty(); }));
            spin(200);
            EXPECT_TRUE(moved->empty());
        }
        EXPECT_EQ(*ks, c.keys_after);
        // The mover changed only the source's vector and the test sends no Reload; the turn of the
        // loop gives the list time to show the new order by itself.
        spin(100);
        // The list keeps the source's rows in their new order.
        EXPECT_EQ(lists::list_entry(widget_of(v))->shown_keys(), c.keys_after);
    }
}

// A list with row views draws its selection itself, inset and rounded; one
// without keeps GTK's selection across the whole row.
TEST_F(ListTest, RowViewsDrawTheSelectionInsetFromTheRowsEdges) {
    struct Pixel {
        double x, y;
    };
    auto argb = [](cairo_surface_t *surface, Pixel p) {
        cairo_surface_flush(surface);
        int stride = cairo_image_surface_get_stride(surface);
        const unsigned char *data = cairo_image_surface_get_data(surface);
        return *reinterpret_cast<const std::uint32_t *>(data + int(p.y) * stride + int(p.x) * 4);
    };
    // The plain list is the control: the same points are read in both passes, and the edges must
    // give opposite answers.
    for (bool rounded : {false, true}) {
        SCOPED_TRACE(rounded ? "row views" : "plain rows");
        zox_spec::ListProps props;
        props.row_height = 30;
        props.row_views = rounded;
        NativeView v = make(props, {1, 2, 3});
        // Selected by patch, so no pointer is over the row to change its colours.
        patch(v, "zox.list", zox_spec::ListPatch{zox_spec::ListPatch::Select{{1}}});
        pa::settle(widget_of(v));
        spin();
        auto shot = pa::render_widget(widget_of(v), false);
        // The error is read only when rendering failed, as the message is evaluated in that case
        // alone.
        ASSERT_TRUE(shot) << shot.error();
        cairo_surface_t *surface = *shot;
        // Taken at the same x as the middle of the selected row, so the two differ by their row
        // alone.
        std::uint32_t background = argb(surface, {60, 15});  // row 0, not selected
        std::uint32_t middle = argb(surface, {60, 45});      // row 1, selected
        std::uint32_t left_edge = argb(surface, {2, 45});    // inside the 5-point inset
        std::uint32_t right_edge = argb(surface, {297, 45}); // likewise on the right
        // Row 1 covers y 30 to 59, so this is its topmost line. The rounded selection leaves one
        // point free there and the plain one does not.
        std::uint32_t top_line = argb(surface, {60, 30});    // the row's first line
        // The pixels have been copied out, so the surface can go before the comparisons.
        cairo_surface_destroy(surface);
        EXPECT_NE(middle, background);
        // One line for both passes: with row views the edge must show the background, and without
        // them it must not.
        EXPECT_EQ(left_edge == background, rounded);
        EXPECT_EQ(right_edge == background, rounded);
        EXPECT_EQ(top_line == background, rounded);
        // Both passes use the same frame, so the first list has to make room for the second.
        toolkit().release(v);
    }
}

// Pure arithmetic, so it runs as a plain test without a window.
TEST(RowViews, TheRoundedSelectionIsInsetAndNeverNegative) {
    struct Case {
        double width, height;
        pa::SelectionRect want;
    };
    // The inset is 5 at the sides and 1 above and below: 300 by 30 leaves 290 by 28. A row 10 wide
    // leaves exactly 0, and one 4 wide would leave -6, which must come out as 0.
    const std::vector<Case> cases = {
        {300, 30, {5, 1, 290, 28, 5}},
        {10, 2, {5, 1, 0, 0, 5}},
        {4, 1, {5, 1, 0, 0, 5}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pa::rounded_selection(c.width, c.height), c.want) << c.width << "x" << c.height;
}

// Separators on the real list: none below the supplement (row 2) nor above it.
TEST_F(ListTest, SeparatorsLeaveOutTheLinesBesideASupplement) {
    // Sets its source up by hand instead of through make, because it needs `is_supplement`, which
    // make leaves out.
    keys = std::make_shared<std::vector<std::uint64_t>>(std::vector<std::uint64_t>{1, 2, 3, 4, 5});
    zox_spec::ListProps props;
    props.row_height = 30;
    props.separators = true;
    NativeView v = add("zox.list", props, {0, 0, 300, 240});
    zox_spec::ListSource s;
    auto ks = keys;
    s.count = shared<std::size_t()>([ks] { return ks->size(); });
    s.key = shared<std::uint64_t(std::size_t)>([ks](std::size_t r) { return (*ks)[r]; });
    s.bind = shared<void(std::size_t, NativeView)>([](std::size_t, NativeView) {});
    s.is_supplement = shared<bool(std::size_t)>([](std::size_t r) { return r == 2; });
    toolkit().attach_list(v, s);
    pa::settle(widget_of(v));
    spin();
    auto shot = pa::render_widget(widget_of(v), false);
    ASSERT_TRUE(shot) << shot.error();
    cairo_surface_t *surface = *shot;
    cairo_surface_flush(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    // Keeps reading straight from the surface's memory, so the surface must live until the last
    // call.
    auto at = [&](int x, int y) {
        return *reinterpret_cast<const std::uint32_t *>(data + y * stride + x * 4);
    };
    // A point inside row 0, well above its bottom line.
    std::uint32_t background = at(60, 10);
    std::map<std::size_t, bool> line;
    for (auto [row, cell] : pa::list_bound_cells(widget_of(v))) {
        // The row's box and not the cell's, because the line sits on the row's bottom edge.
        auto box = pa::bounds_in(pa::row_of_cell(cell), widget_of(v));
        ASSERT_TRUE(box);
        // The last line of pixels inside the row: row 0 ends at 30, so y 29 is read. Any
        // difference from the background counts as a separator.
        line[row] = at(60, int(box->y + box->height) - 1) != background;
    }
    cairo_surface_destroy(surface);
    // Row 1 loses its line because the supplement follows it, and row 2 because it is the
    // supplement. Row 4, the last, still has one.
    EXPECT_EQ(line, (std::map<std::size_t, bool>{{0, true}, {1, false}, {2, false}, {3, true}, {4, true}}));
}

// Headers at rows 0, 10 and 20 of rows 30 points high: over the real list the
// floating header shows the section at the top, bound with that header's row,
// pushed up by the next header and gone when its own row is at the top.
TEST_F(ListTest, FloatingHeadersFollowTheSectionAtTheTop) {
    // Thirty rows of 30 points make 900 in all; with 240 in view the list can scroll to 660, so
    // every offset used below can be reached.
    keys = std::make_shared<std::vector<std::uint64_t>>();
    for (std::uint64_t k = 0; k < 30; ++k)
        keys->push_back(k);
    zox_spec::ListProps props;
    props.row_height = 30;
    props.floats_group_rows = true;
    NativeView v = add("zox.list", props, {0, 0, 300, 240});
    auto floating_binds = std::make_shared<std::vector<std::size_t>>();
    // Fetched before the source is attached, because the bind callback needs it to tell the
    // floating header's cell from the ordinary ones.
    pa::Widget *floating = pa::list_floating_cell(widget_of(v));
    ASSERT_TRUE(floating);
    zox_spec::ListSource s;
    auto ks = keys;
    s.count = shared<std::size_t()>([ks] { return ks->size(); });
    s.key = shared<std::uint64_t(std::size_t)>([ks](std::size_t r) { return (*ks)[r]; });
    // The same callback fills rows and the floating header; only binds of the latter are noted.
    s.bind =
        shared<void(std::size_t, NativeView)>([floating, floating_binds](std::size_t r, NativeView cell) {
            if (widget_of(cell) == floating)
                floating_binds->push_back(r);
        });
    s.height =
        shared<std::optional<double>(NativeView)>([](NativeView) -> std::optional<double> { return 30.0; });
    s.is_header = shared<bool(std::size_t)>([](std::size_t r) { return r % 10 == 0; });
    toolkit().attach_list(v, s);
    pa::settle(widget_of(v));
    spin();
    struct Case {
        double y;
        std::optional<std::size_t> row; // none: hidden
        double top;                     // of the floating header in the list
    };
    // Row 10 starts at 300. At offset 290 it is 10 points below the top, so a header 30 high is
    // pushed to 10 - 30 = -20. At 300 row 10 is itself at the top and no floating copy is needed.
    // At 340 the next header, at 600, is too far down to push, so the top is 0 again.
    const std::vector<Case> cases = {{45, 0, 0}, {290, 0, -20}, {300, std::nullopt, 0}, {340, 10, 0}};
    for (const Case &c : cases) {
        pa::list_scroll_to(widget_of(v), c.y);
        pa::settle(widget_of(v));
        spin(60);
        // The positions checked below are worked out from this offset, so a scroll that landed
        // elsewhere ends the test.
        ASSERT_NEAR(pa::list_scroll_state(widget_of(v)).y, c.y, 0.5);
        EXPECT_EQ(bool(gtk_widget_get_visible(floating)), c.row.has_value()) << c.y;
        // A hidden header has no position or row worth checking.
        if (!c.row)
            continue;
        // The most recent bind tells which section the header shows; no bind at all counts as no
        // row.
        EXPECT_EQ(floating_binds->empty() ? std::nullopt : std::optional(floating_binds->back()), c.row)
            << c.y;
        auto box = pa::bounds_in(floating, widget_of(v));
        ASSERT_TRUE(box) << c.y;
        EXPECT_NEAR(box->y, c.top, 0.5) << c.y;
        EXPECT_NEAR(box->height, 30, 0.5) << c.y;
    }
    // Two binds over the whole run: staying within a section from 45 to 290 does not bind the
    // header again.
    EXPECT_EQ(*floating_binds, (std::vector<std::size_t>{0, 10}));
}

// Rows measure 50 points only once bound; the list first lays them out at its estimate.
TEST_F(ListTest, AScrollToTheLastRowLandsOnceHeightsSettle) {
    // The default properties below give no row height, so the real height comes from the `height`
    // callback alone.
    keys = std::make_shared<std::vector<std::uint64_t>>();
    for (std::uint64_t k = 0; k < 200; ++k)
        keys->push_back(k);
    NativeView v = add("zox.list", zox_spec::ListProps{}, {0, 0, 300, 240});
    zox_spec::ListSource s;
    auto ks = keys;
    s.count = shared<std::size_t()>([ks] { return ks->size(); });
    s.key = shared<std::uint64_t(std::size_t)>([ks](std::size_t r) { return (*ks)[r]; });
    s.bind = shared<void(std::size_t, NativeView)>([](std::size_t, NativeView) {});
    s.height =
        shared<std::optional<double>(NativeView)>([](NativeView) -> std::optional<double> { return 50.0; });
    toolkit().attach_list(v, s);
    pa::settle(widget_of(v));
    spin();
    // Asked for while most rows still have an estimated height, so the offset for row 199 has to
    // be corrected as rows near the end are measured.
    ASSERT_TRUE(toolkit().list_scroll(v, {zox_spec::ListScrollRequest::Target::Row, 199, false,
                                          zox_spec::ListScrollRequest::Position::Bottom}));
    // Several rounds, because bringing new rows into view gets them measured, which can shift the
    // end of the list once more.
    for (int i = 0; i < 30; ++i) {
        pa::settle(widget_of(v));
        spin(20);
    }
    std::vector<pa::RowExtent> extents = pa::list_bound_extents(widget_of(v));
    ASSERT_FALSE(extents.empty());
    EXPECT_EQ(extents.back().row, 199u);
    pa::ListScroll at = pa::list_scroll_state(widget_of(v));
    // Position Bottom means that the lower edge of the row meets the lower edge of the page, which
    // is the scroll offset plus the page height.
    EXPECT_NEAR(extents.back().bottom, at.y + at.page, 1.0);
    // Shows that the row was placed at its measured height and not at the estimate.
    EXPECT_NEAR(extents.back().bottom - extents.back().top, 50.0, 0.5);
}

// An animated scroll glides there over frames, as the scroll views do; one
// not animated lands at once.
TEST_F(ListTest, AnAnimatedScrollGlidesToTheRow) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        zox_spec::ListProps props;
        props.row_height = 30;
        std::vector<std::uint64_t> k;
        for (std::uint64_t i = 0; i < 200; ++i)
            k.push_back(i);
        NativeView v = make(props, k);
        ASSERT_TRUE(toolkit().list_scroll(v, {zox_spec::ListScrollRequest::Target::Row, 100, animated,
                                              zox_spec::ListScrollRequest::Position::Top}));
        // Forty samples some 15 ms apart cover about 600 ms, long enough for the glide to end and
        // close enough together to catch it on its way.
        std::vector<double> seen;
        for (int i = 0; i < 40; ++i) {
            spin(15);
            seen.push_back(pa::list_scroll_state(widget_of(v)).y);
        }
        // Row 100 at 30 points a row starts at 3000.
        EXPECT_NEAR(seen.back(), 3000, 1.0);
        // Offsets strictly between the two ends; the margin of one point leaves out samples at the
        // start and at the landing.
        std::size_t between = 0;
        for (double y : seen)
            between += y > 1 && y < 2999;
        if (animated) {
            EXPECT_GE(between, 3u) << "the list passes through the rows between";
        } else {
            EXPECT_EQ(between, 0u);
        }
        toolkit().release(v);
    }
}

// The list's own scroll controller, whose begin and end frame the user's live scroll.
GtkEventController *list_scroll_controller(pa::Widget *list) {
    // Walks from the inner GTK view up to the list's own widget, because the controller may sit on
    // either or on one between them. Null if none carries the name.
    for (GtkWidget *w = pa::list_view_of(list); w; w = gtk_widget_get_parent(w)) {
        // observe_controllers returns a new model that the caller owns; g_autoptr drops it at the
        // end of each step.
        g_autoptr(GListModel) controllers = gtk_widget_observe_controllers(w);
        for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
            // The widget keeps its own reference to the controller.
            auto *c = GTK_EVENT_CONTROLLER(g_list_model_get_item(controllers, i));
            // get_item adds a reference, which is given back at once. The pointer returned is thus
            // borrowed and good for as long as the widget keeps the controller.
            g_object_unref(c);
            const char *name = gtk_event_controller_get_name(c);
            // A controller without a name gives null, which must not reach std::string.
            if (name && std::string(name) == "zox-list-scroll")
                return c;
        }
        // Checked after the controllers, so the list's own widget is searched too but nothing
        // above it.
        if (w == list)
            break;
    }
    return nullptr;
}

// While the user drives a live scroll, a glide stops where it is and a
// programmatic scroll waits it out; after it ends they land again.
TEST_F(ListTest, ALiveScrollStopsGlidesAndProgrammaticScrolls) {
    zox_spec::ListProps props;
    props.row_height = 30;
    std::vector<std::uint64_t> k;
    for (std::uint64_t i = 0; i < 200; ++i)
        k.push_back(i);
    NativeView v = make(props, k);
    GtkEventController *scroll = list_scroll_controller(widget_of(v));
    ASSERT_NE(scroll, nullptr);
    auto y = [&] { return pa::list_scroll_state(widget_of(v)).y; };
    ASSERT_TRUE(toolkit().list_scroll(v, {zox_spec::ListScrollRequest::Target::Row, 100, true,
                                          zox_spec::ListScrollRequest::Position::Top}));
    // The glide must be under way before it is interrupted; otherwise the checks would also hold
    // for one that had not begun.
    ASSERT_TRUE(spin_until([&] { return y() > 1; }));
    // Emitted by hand, so the list believes a user's scroll has begun while no scroll events move
    // it and the offset stays comparable.
    g_signal_emit_by_name(scroll, "scroll-begin");
    double stopped = y();
    spin(400);
    EXPECT_NEAR(y(), stopped, 1.0) << "the glide stopped";
    // Rules out a glide that had already arrived at 3000 when it was stopped.
    EXPECT_LT(y(), 2999);
    // The request is accepted with true although nothing moves while the live scroll lasts.
    ASSERT_TRUE(toolkit().list_scroll(v, {zox_spec::ListScrollRequest::Target::Row, 20, false,
                                          zox_spec::ListScrollRequest::Position::Top}));
    spin(200);
    EXPECT_NEAR(y(), stopped, 1.0) << "a request during the live scroll waits";
    g_signal_emit_by_name(scroll, "scroll-end");
    // Asks again after the end, so what is shown is that new requests work; row 20 at 30 points a
    // row is offset 600.
    ASSERT_TRUE(toolkit().list_scroll(v, {zox_spec::ListScrollRequest::Target::Row, 20, false,
                                          zox_spec::ListScrollRequest::Position::Top}));
    spin(200);
    EXPECT_NEAR(y(), 600, 1.0);
}

TEST_F(ListCoreTest, ScrollingToTheEndBindsTheLastRow) {
    auto keys = std::make_shared<std::vector<std::uint64_t>>();
    for (std::uint64_t k = 0; k < 5000; ++k)
        keys->push_back(k);
    make_list(keys);
    pa::settle(list_view);
    spin();
    // The patch goes straight to the toolkit and not through the core, yet the rows it brings into
    // view are still built by the core's driver.
    toolkit().update(view_of(list_view), "zox.list", zox_spec::ListPatch{zox_spec::ListPatch::ScrollToEnd{}},
                     std::nullopt);
    // Turns the loop in rounds, so that rows reached by the scroll can be built and laid out
    // before they are read.
    for (int i = 0; i < 30; ++i) {
        pa::settle(list_view);
        spin(10);
    }
    auto cells = pa::list_bound_cells(list_view);
    ASSERT_FALSE(cells.empty());
    // With 5000 keys the last row is 4999; it comes last because the bound cells are in row order.
    EXPECT_EQ(cells.back().first, 4999u);
    expect_cells_match(*keys);
}

// A row's content builds its menu on a small badge; a secondary click elsewhere
// on the row asks that builder, one on the badge is the badge's own.
TEST_F(ListTest, ASecondaryClickOnARowAsksItsContentsMenuBuilder) {
    auto asked = std::make_shared<std::vector<zox_geometry::Point>>();
    keys = std::make_shared<std::vector<std::uint64_t>>(std::vector<std::uint64_t>{1, 2, 3});
    zox_spec::ListProps props;
    props.row_height = 30;
    NativeView v = add("zox.list", props, {0, 0, 300, 240});
    zox_spec::ListSource s;
    auto ks = keys;
    s.count = shared<std::size_t()>([ks] { return ks->size(); });
    s.key = shared<std::uint64_t(std::size_t)>([ks](std::size_t r) { return (*ks)[r]; });
    s.bind = shared<void(std::size_t, NativeView)>([asked](std::size_t, NativeView cell) {
        // A cell can be bound more than once, and a second badge would bring a second menu
        // builder, so a cell that has content is left alone.
        if (pa::flipped_child_count(widget_of(cell)) > 0)
            return;
        NativeView badge = toolkit().realize("zox.container", std::any(), zox_spec::NodeId{900});
        toolkit().insert(cell, badge, 0);
        toolkit().set_frame(badge, {10, 5, 40, 20}, std::nullopt);
        toolkit().set_context_menu_fn(
            badge, {},
            std::make_shared<const std::function<std::vector<zox_spec::MenuItem>(zox_geometry::Point)>>(
                [asked](zox_geometry::Point p) {
                    asked->push_back(p);
                    // An empty menu is enough: the test counts the questions and where they were
                    // asked, not what opens.
                    return std::vector<zox_spec::MenuItem>{};
                }));
    });
    toolkit().attach_list(v, s);
    pa::settle(widget_of(v));
    spin();
    auto cells = pa::list_bound_cells(widget_of(v));
    ASSERT_FALSE(cells.empty());
    pa::Widget *cell = cells.front().second;
    pa::Widget *row = pa::row_view_of(cell); // takes the row's clicks; the cell sits at its origin
    ASSERT_TRUE(row);
    // The point (200, 15) in the row, less the badge's origin (10, 5), is (190, 10) in the badge's
    // coordinates, which is what the builder must receive.
    pa::secondary_click(row, 200, 15);
    ASSERT_EQ(asked->size(), 1u);
    EXPECT_NEAR((*asked)[0].x, 190, 0.01); // in the badge's coordinates
    EXPECT_NEAR((*asked)[0].y, 10, 0.01);
    // The badge covers x 10 to 50 and y 5 to 25, so (20, 10) is on it. The row must then keep out,
    // and the count stays at one.
    pa::secondary_click(row, 20, 10); // on the badge: its own handler answers
    EXPECT_EQ(asked->size(), 1u);
    // A real right click on the row where its content has nothing reaches the builder too.
    pa::testing::Synth synth(window);
    // Button 3 is the secondary button. This repeats the click through the X server, where GTK
    // itself picks the widget hit.
    synth.click(row, 200, 15, 3);
    pa::testing::Synth::pump(50);
    ASSERT_EQ(asked->size(), 2u);
    EXPECT_NEAR((*asked)[1].x, 190, 0.5);
}

// --- outlines ---

class TreeTest : public AppKitTest {
protected:
    // Roots 1 "Alpha", 2 "Beta" (children 21, 22), 3 "Gamma".
    NativeView make_tree(bool multiple = false) {
        zox_spec::TreeProps props;
        props.multiple = multiple;
        return make_tree(props);
    }
    // Attaches the standard source, lets the rows bind and drops the events of the start.
    // `core_expanded` and `group` are read through that source, so set them first if the initial
    // rows depend on them.
    NativeView make_tree(const zox_spec::TreeProps &props, zox_geometry::Rect frame = {0, 0, 300, 240}) {
        NativeView v = add("zox.tree", props, frame);
        toolkit().attach_tree(v, source());
        pa::settle(widget_of(v));
        spin();
        events.clear();
        return v;
    }
    // Each call gives a new source over the same fixed tree, so tests can replace a callback or
    // attach an equal source again. No parent key stands for the top level.
    zox_spec::TreeSource source() {
        zox_spec::TreeSource s;
        s.child_count = shared<std::size_t(std::optional<std::uint64_t>)>(
            [](std::optional<std::uint64_t> p) -> std::size_t { return !p        ? 3
                                                                       : *p == 2 ? 2
                                                                                 : 0; });
        // The top level gives keys 1, 2 and 3. The other branch does not look at the parent, which
        // works because only key 2 has children: 21 and 22.
        s.child_at = shared<std::uint64_t(std::optional<std::uint64_t>, std::size_t)>(
            [](std::optional<std::uint64_t> p, std::size_t i) -> std::uint64_t {
                return !p ? i + 1 : 21 + i;
            });
        s.expandable = shared<bool(std::uint64_t)>([](std::uint64_t k) { return k == 2; });
        // The flags are looked up through `this` at each call, so changing a member takes effect
        // the next time the outline asks.
        s.group_row = shared<bool(std::uint64_t)>([this](std::uint64_t k) { return group && k == *group; });
        s.expanded = shared<bool(std::uint64_t)>([this](std::uint64_t k) { return k == 2 && core_expanded; });
        // Keeps every call in order, repeats included.
        s.cell_provider = shared<void(std::uint64_t, NativeView)>(
            [this](std::uint64_t k, NativeView) { provided.push_back(k); });
        s.type_select_text = shared<std::optional<std::string>(std::uint64_t)>(
            [](std::uint64_t k) -> std::optional<std::string> {
                switch (k) {
                case 1:
                    return "Alpha";
                case 2:
                    return "Beta";
                case 3:
                    return "Gamma";
                default:
                    return "Child";
                }
            });
        return s;
    }
    // Keys of the rows from top to bottom; children of a collapsed row are not among them.
    std::vector<std::uint64_t> shown(NativeView v) {
        std::vector<std::uint64_t> out;
        for (std::size_t i = 0; i < pa::tree_rows(widget_of(v)); ++i)
            out.push_back(*pa::tree_key_at(widget_of(v), i));
        return out;
    }
    std::vector<std::uint64_t> provided;
    // What the source answers about row 2. It is separate from what the widget shows until the
    // outline asks, for instance on a reload.
    bool core_expanded = false;
    // The key shown as a group row, if there is one.
    std::optional<std::uint64_t> group;
};

TEST_F(TreeTest, TheCoresExpansionIsQuietAndTheUsersIsReported) {
    NativeView v = make_tree();
    EXPECT_EQ(shown(v), (std::vector<std::uint64_t>{1, 2, 3}));
    patch(v, "zox.tree", zox_spec::TreePatch{zox_spec::TreePatch::SetExpanded{2, true}});
    spin();
    EXPECT_EQ(shown(v), (std::vector<std::uint64_t>{1, 2, 21, 22, 3}));
    EXPECT_TRUE(events.empty());

    // Position 1 is Beta's row, and the selection model hands out GtkTreeListRow objects. The call
    // returns a reference of the test's own, dropped two lines further on.
    auto *row = GTK_TREE_LIST_ROW(g_list_model_get_item(G_LIST_MODEL(selection_of(widget_of(v))), 1));
    gtk_tree_list_row_set_expanded(row, FALSE); // as the expander does for a click
    g_object_unref(row);
    // Picks out the expansions first and then checks the total, so a collapse that also reported
    // something else, such as a selection, would fail.
    std::vector<Event> expands;
    for (const auto &[node, e] : events)
        if (e.get_if<Event::Expand>())
            expands.push_back(e);
    EXPECT_EQ(expands, (std::vector<Event>{Event(Event::Expand{2, false})}));
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(TreeTest, SelectionByKeyIsQuietAndTheUsersIsReportedInRowOrder) {
    NativeView v = make_tree(true);
    // Given as 3 then 1, read back as 1 then 3: the order is that of the rows and not of the
    // patch.
    patch(v, "zox.tree", zox_spec::TreePatch{zox_spec::TreePatch::Select{{3, 1}}});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(pa::tree_selected(widget_of(v)), (std::vector<std::uint64_t>{1, 3}));
    // FALSE keeps the rows already selected, as an extending click does. The event carries the
    // whole selection and not just the row added.
    gtk_selection_model_select_item(selection_of(widget_of(v)), 1, FALSE);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::TreeSelection{{1, 2, 3}}));
    events.clear();
    // An empty set of keys clears the selection, again without a report.
    patch(v, "zox.tree", zox_spec::TreePatch{zox_spec::TreePatch::Select{{}}});
    EXPECT_TRUE(pa::tree_selected(widget_of(v)).empty());
    EXPECT_TRUE(events.empty());
}

TEST_F(TreeTest, AKeyKeepsItsRowObjectAcrossReloadsAndSources) {
    NativeView v = make_tree();
    // Kept only to compare addresses: if the object for key 2 were replaced, GTK would take it for
    // a different row.
    void *item = pa::tree_item_of(widget_of(v), 2);
    patch(v, "zox.tree", zox_spec::TreePatch{zox_spec::TreePatch::Reload{}});
    EXPECT_EQ(pa::tree_item_of(widget_of(v), 2), item);
    toolkit().attach_tree(v, source());
    EXPECT_EQ(pa::tree_item_of(widget_of(v), 2), item);
    auto *row = GTK_TREE_LIST_ROW(g_list_model_get_item(G_LIST_MODEL(selection_of(widget_of(v))), 1));
    // Also a reference of its own, so the item and the row are both released below. This checks
    // that the row on show holds that same object, not merely that the lookup by key finds it.
    gpointer shown_item = gtk_tree_list_row_get_item(row);
    EXPECT_EQ(shown_item, item);
    g_object_unref(shown_item);
    g_object_unref(row);
}

TEST_F(TreeTest, AReloadKeepsTheRowsTheSourceSaysAreExpanded) {
    NativeView v = make_tree();
    // Changed after the outline was first filled with Beta collapsed, so the children can appear
    // only if the reload asks the source again.
    core_expanded = true;
    patch(v, "zox.tree", zox_spec::TreePatch{zox_spec::TreePatch::Reload{}});
    EXPECT_EQ(shown(v), (std::vector<std::uint64_t>{1, 2, 21, 22, 3}));
    EXPECT_TRUE(events.empty());
}

TEST_F(TreeTest, TypingAPrefixSelectsTheMatchingRow) {
    NativeView v = make_tree();
    // "g" finds "Gamma" whatever the case. Typing is the user's act, so unlike a patch it is
    // reported.
    EXPECT_TRUE(pa::tree_type_select(widget_of(v), "g"));
    EXPECT_EQ(pa::tree_selected(widget_of(v)), (std::vector<std::uint64_t>{3}));
    EXPECT_EQ(events.back().second, Event(Event::TreeSelection{{3}}));
    EXPECT_FALSE(pa::tree_type_select(widget_of(v), "zeta"));
}

// A child row's cell is narrower than its parent's by the indentation, and the
// source hears each cell's size to lay its content out at.
TEST_F(TreeTest, TheSourceHearsTheSizeOfEachCellItsIndentationLeaves) {
    // Does not go through make_tree, because the size callback has to be in the source from the
    // first attachment.
    NativeView v = add("zox.tree", zox_spec::TreeProps{}, {0, 0, 300, 240});
    auto sizes = std::make_shared<std::map<std::uint64_t, double>>();
    // The size callback receives just the cell, so this map, filled when a cell is provided, leads
    // back to the row's key.
    auto cells = std::make_shared<std::map<std::uint64_t, std::uint64_t>>(); // view key to row
    zox_spec::TreeSource s = source();
    s.cell_provider = shared<void(std::uint64_t, NativeView)>(
        [cells](std::uint64_t k, NativeView cell) { (*cells)[cell.key()] = k; });
    s.cell_size = shared<void(NativeView, zox_geometry::Size)>(
        [cells, sizes](NativeView cell, zox_geometry::Size size) {
            // A size that arrives for a cell not yet given a row is passed over. When a cell is
            // provided anew, its later sizes count for the new row.
            if (auto it = cells->find(cell.key()); it != cells->end())
                (*sizes)[it->second] = size.width;
        });
    core_expanded = true;
    toolkit().attach_tree(v, s);
    patch(v, "zox.tree", zox_spec::TreePatch{zox_spec::TreePatch::SetExpanded{2, true}});
    pa::settle(widget_of(v));
    spin();
    ASSERT_TRUE(sizes->contains(2) && sizes->contains(21)) << sizes->size();
    EXPECT_GT((*sizes)[2], 0);
    // Rows 2 and 21 have the same width to share out, so the indentation in front of the child
    // comes off its cell.
    EXPECT_LT((*sizes)[21], (*sizes)[2]);
    EXPECT_LE((*sizes)[2], 300);
}

TEST_F(TreeTest, CellsOfShownRowsAreProvided) {
    make_tree();
    // Cells may be provided more than once while the outline settles, so the last three calls are
    // compared. With fewer than three the whole list is used, which avoids stepping back before
    // its beginning and fails with a readable difference.
    EXPECT_EQ(provided.size() >= 3 ? std::vector<std::uint64_t>(provided.end() - 3, provided.end())
                                   : provided,
              (std::vector<std::uint64_t>{1, 2, 3}));
}

TEST_F(TreeTest, DropSpotsAreOntoARowOrBetweenSiblings) {
    NativeView v = make_tree();
    patch(v, "zox.tree", zox_spec::TreePatch{zox_spec::TreePatch::SetExpanded{2, true}});
    spin();
    pa::settle(widget_of(v));
    // Rows: 1, 2, 21, 22, 3; each row's own box in the view.
    std::vector<pa::Bounds> rows;
    // Boxes are collected in row order, so `rows` can be indexed by the row numbers in the cases.
    for (auto [row, cell] : pa::tree_bound_cells(widget_of(v))) {
        GtkWidget *row_widget = pa::row_of_cell(cell);
        rows.push_back(*pa::bounds_in(row_widget, pa::tree_view_of(widget_of(v))));
    }
    ASSERT_EQ(rows.size(), 5u);
    // Key 3 is the one being dragged; the fraction says how far down the row the pointer is.
    auto at = [&](std::size_t row, double fraction) {
        return pa::tree_spot_at(widget_of(v), 3, rows[row].y + rows[row].height * fraction);
    };
    using Spot = pa::TreeDropSpot;
    struct Case {
        std::size_t row;
        double fraction;
        Spot want;
    };
    // The middle of a row gives a parent and no index; near an edge it is an index among the
    // siblings. Above 21 is index 0 inside 2, and below 22 is index 2 there. Below Beta stays at
    // the top level, index 2, even though Beta is open and its children follow.
    const std::vector<Case> cases = {
        {0, 0.5, Spot{3, 1, std::nullopt}}, // onto row 1
        {1, 0.1, Spot{3, std::nullopt, 1}}, // above 2, at the top level
        {1, 0.9, Spot{3, std::nullopt, 2}}, // below 2
        {2, 0.1, Spot{3, 2, 0}},            // above 21, inside 2
        {3, 0.9, Spot{3, 2, 2}},            // below 22
        {3, 0.5, Spot{3, 22, std::nullopt}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(at(c.row, c.fraction), std::optional<Spot>(c.want)) << c.row << " at " << c.fraction;
    // Forty points below the last row there is no row to aim at, so there is no spot.
    EXPECT_EQ(pa::tree_spot_at(widget_of(v), 3, rows.back().y + rows.back().height + 40), std::nullopt);
}

// Real drags of outline rows through GTK's drag and drop: onto a row makes it
// the parent, the top quarter of a row goes before it; an outline that is not
// reorderable starts no drag even with a mover.
TEST_F(TreeTest, ARealDragOfARowReachesTheMoverWithItsSpot) {
    // The dragged row is Gamma, key 3, in each case; only the target height and the permission
    // differ.
    struct Case {
        const char *what;
        bool reorderable;
        double fraction; // how far down row 1 (Alpha) the drag of Gamma ends
        std::optional<pa::TreeDropSpot> moved;
        const char *mark; // on Alpha's row while the drag is over it; null: none
    };
    const std::vector<Case> cases = {
        {"onto a row", true, 0.5, pa::TreeDropSpot{3, 1, std::nullopt}, "zox-drop-onto"},
        {"before a row", true, 0.1, pa::TreeDropSpot{3, std::nullopt, 0}, "zox-drop-above"},
        {"not reorderable", false, 0.5, std::nullopt, nullptr},
    };
    // Looks for all three marks in a fixed order, so two shown at once would be noticed.
    auto marks = [](pa::Widget *row) {
        std::vector<std::string> out;
        for (const char *c : {"zox-drop-onto", "zox-drop-above", "zox-drop-below"})
            if (gtk_widget_has_css_class(row, c))
                out.push_back(c);
        return out;
    };
    // Outlines of earlier cases stay in the window, so each new one is put 200 further to the
    // right.
    double x = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        zox_spec::TreeProps props;
        props.reorderable = c.reorderable;
        props.row_height = 30;
        NativeView v = make_tree(props, {x, 0, 190, 240});
        x += 200;
        auto moved = std::make_shared<std::vector<pa::TreeDropSpot>>();
        zox_spec::TreeSource s = source();
        s.mover = shared<void(std::uint64_t, std::optional<std::uint64_t>, std::optional<std::size_t>)>(
            [moved](std::uint64_t k, std::optional<std::uint64_t> parent, std::optional<std::size_t> index) {
                moved->push_back(pa::TreeDropSpot{k, parent, index});
            });
        // Takes the place of the source make_tree attached, adding the mover.
        toolkit().attach_tree(v, s);
        pa::settle(widget_of(v));
        spin();
        std::map<std::size_t, pa::Widget *> cells;
        for (auto [row, cell] : pa::tree_bound_cells(widget_of(v)))
            cells[row] = cell;
        ASSERT_TRUE(cells.contains(0) && cells.contains(2));
        pa::Widget *from = pa::row_of_cell(cells[2]);
        // Alpha lies above Gamma, so its offset is negative here: with rows of 30 its top is at
        // -60, and the middle that the drag aims for is at -45.
        auto over = pa::bounds_in(pa::row_of_cell(cells[0]), from);
        ASSERT_TRUE(from && over);
        pa::Widget *alpha = pa::row_of_cell(cells[0]);
        std::vector<std::string> shown;
        real_drag(window, from, 60, 15, 60, over->y + over->height * c.fraction,
                  [&] { shown = marks(alpha); });
        EXPECT_EQ(shown, c.mark ? std::vector<std::string>{c.mark} : std::vector<std::string>{});
        if (c.moved) {
            ASSERT_TRUE(spin_until([&] { return !moved->empty(); }));
            EXPECT_EQ(*moved, std::vector<pa::TreeDropSpot>{*c.moved});
            // Marks left on a row after the drop would stay on screen, so they must be gone by the
            // time the mover has been called.
            EXPECT_TRUE(marks(alpha).empty()) << "the mark goes with the drop";
        } else {
            // Nothing signals a drag that did not start, so the test can only give one time to
            // show itself.
            spin(400);
            EXPECT_TRUE(moved->empty());
        }
    }
}

// What the outline's properties ask for, on the real widgets: rows of a fixed
// height or 24 points, the sidebar look keeping the theme's rows and its own
// selection, the rest rounded row views, and the step of each level.
TEST_F(TreeTest, PropertiesShapeRowsIndentationAndSelection) {
    struct Case {
        const char *what;
        std::optional<double> row_height;
        std::optional<double> indentation;
        bool source_list;
        double want_height; // 0: the theme's, not checked
        std::optional<double> want_step;
    };
    // A row height that is not given means 24, and one that is given is used as it stands. The
    // step is the distance between levels, so 30, 10 and 18 must come out exactly, while the first
    // case only asks that children lie further right.
    const std::vector<Case> cases = {
        {"automatic rows", std::nullopt, std::nullopt, false, 24, std::nullopt},
        {"fixed rows", 33, 30, false, 33, 30},
        {"a narrow step", std::nullopt, 10, false, 24, 10},
        {"the sidebar look", std::nullopt, 18, true, 0, 18},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Open from the start, so that Beta's first child is row 2 and the step can be measured.
        core_expanded = true;
        zox_spec::TreeProps props;
        props.row_height = c.row_height;
        props.indentation = c.indentation;
        props.source_list = c.source_list;
        NativeView v = make_tree(props);
        pa::settle(widget_of(v));
        spin();
        std::map<std::size_t, pa::Widget *> cells;
        for (auto [row, cell] : pa::tree_bound_cells(widget_of(v)))
            cells[row] = cell;
        ASSERT_TRUE(cells.contains(1) && cells.contains(2)); // Beta and its first child
        pa::Widget *row = pa::row_of_cell(cells[1]);
        ASSERT_TRUE(row);
        // The row view, which draws the rounded selection, is the first child of GTK's row widget.
        pa::Widget *row_view = gtk_widget_get_first_child(row);
        EXPECT_EQ(pa::row_view_rounded(row_view), !c.source_list);
        EXPECT_EQ(bool(gtk_widget_has_css_class(pa::tree_view_of(widget_of(v)), "navigation-sidebar")),
                  c.source_list);
        if (c.want_height > 0) {
            EXPECT_NEAR(gtk_widget_get_height(row), c.want_height, 0.5);
        } else {
            EXPECT_GT(gtk_widget_get_height(row), 0);
        }
        // Both cells are measured in the same widget, so the difference of their left edges is the
        // step of one level.
        auto parent_at = pa::bounds_in(cells[1], widget_of(v));
        auto child_at = pa::bounds_in(cells[2], widget_of(v));
        ASSERT_TRUE(parent_at && child_at);
        if (c.want_step) {
            EXPECT_NEAR(child_at->x - parent_at->x, *c.want_step, 0.5);
        } else {
            EXPECT_GT(child_at->x, parent_at->x);
        }
        toolkit().release(v);
    }
}

TEST_F(TreeTest, AnUnselectableOutlineReportsAndTakesNoSelection) {
    zox_spec::TreeProps props;
    props.selectable = false;
    NativeView v = make_tree(props);
    // Three ways to select are tried in turn: the core's patch, GTK's own model and typing. None
    // may take hold and none may be reported.
    patch(v, "zox.tree", zox_spec::TreePatch{zox_spec::TreePatch::Select{{1}}});
    EXPECT_TRUE(pa::tree_selected(widget_of(v)).empty());
    gtk_selection_model_select_item(selection_of(widget_of(v)), 0, TRUE);
    EXPECT_FALSE(pa::tree_type_select(widget_of(v), "g"));
    EXPECT_TRUE(pa::tree_selected(widget_of(v)).empty());
    EXPECT_TRUE(events.empty());
}

// A secondary click anywhere on an outline row asks the source's menu for that
// row's key; a row whose menu is empty, or a source without menus, shows none.
TEST_F(TreeTest, ASecondaryClickOnARowShowsTheSourcesMenuForItsKey) {
    for (bool with_menus : {true, false}) {
        SCOPED_TRACE(with_menus ? "a source with menus" : "a source without");
        NativeView v = make_tree();
        auto asked = std::make_shared<std::vector<std::uint64_t>>();
        zox_spec::TreeSource s = source();
        // Without menus the callback stays unset, which the outline has to accept as well as one
        // that returns nothing.
        if (with_menus)
            s.context_menu = shared<std::vector<zox_spec::MenuItem>(std::uint64_t)>([asked](std::uint64_t k) {
                asked->push_back(k);
                std::vector<zox_spec::MenuItem> items;
                // Only Beta has an item. Alpha is asked for too, but its empty answer must not
                // open a menu.
                if (k == 2) {
                    zox_spec::MenuItem rename;
                    rename.title = "Rename";
                    items.push_back(rename);
                }
                return items;
            });
        toolkit().attach_tree(v, s);
        pa::settle(widget_of(v));
        spin();
        std::map<std::size_t, pa::Widget *> rows;
        // Clicks go to the row view, the first child of the row widget, because it spans the whole
        // width and not just the cell.
        for (auto [row, cell] : pa::tree_bound_cells(widget_of(v)))
            rows[row] = gtk_widget_get_first_child(pa::row_of_cell(cell));
        ASSERT_TRUE(rows.contains(0) && rows.contains(1));
        for (std::size_t row : {std::size_t(0), std::size_t(1)}) {
            pa::secondary_click(rows[row], 250, 5); // far right: outside the cell's content
            bool shown = !pa::open_menu_sections(rows[row]).empty();
            EXPECT_EQ(shown, with_menus && row == 1) << "row " << row;
            if (shown) {
                EXPECT_EQ(pa::open_menu_sections(rows[row]).front(), std::vector<std::string>{"Rename"});
            }
            // The menu is hidden and closed before the next row is clicked, so that row starts
            // with nothing open.
            if (pa::Widget *popover = pa::open_menu_popover(rows[row]))
                pa::set_visible(popover, false);
            pa::close_menu(rows[row]);
            spin(30);
        }
        // Both rows were asked for by key and in order, including the one whose menu was empty.
        EXPECT_EQ(*asked, with_menus ? (std::vector<std::uint64_t>{1, 2}) : std::vector<std::uint64_t>{});
        toolkit().release(v);
    }
}

TEST_F(TreeTest, AGroupRowCannotBeSelected) {
    // Set before the outline is made, because the flag is checked on cells that are bound during
    // the set-up.
    group = 1;
    NativeView v = make_tree();
    for (auto [row, cell] : pa::tree_bound_cells(widget_of(v))) {
        // Outline cells carry their list item under a name of their own, different from the one
        // used for list cells.
        auto *item = static_cast<GtkListItem *>(
            g_object_get_qdata(G_OBJECT(cell), g_quark_from_static_string("zox-tree-list-item")));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(bool(gtk_list_item_get_selectable(item)), row != 0) << "row " << row;
    }
}

// --- list items ---

TEST_F(AppKitTest, AListItemShowsOnlyItsNonEmptyParts) {
    zox_spec::ListItemProps props;
    props.title = "Inbox";
    NativeView v = add("zox.list_item", props, {0, 0, 200, 40});
    // A copy of what is shown at this moment, so it has to be read again after the patches.
    pa::ListItemShown s = pa::list_item_shown(widget_of(v));
    EXPECT_EQ(s.title, "Inbox");
    EXPECT_EQ(s.subtitle, "");
    EXPECT_EQ(s.detail, "");
    EXPECT_FALSE(s.icon);
    EXPECT_FALSE(s.check);
    EXPECT_EQ(pa::accessible_label(widget_of(v)), "Inbox");
    // The accessible name joins the parts that are shown, so adding the detail turns "Inbox" into
    // "Inbox, 3". Being selected shows the check but does not enter the name.
    patch(v, "zox.list_item", zox_spec::ListItemPatch::detail("3"));
    patch(v, "zox.list_item", zox_spec::ListItemPatch{zox_spec::ListItemPatch::Selected{true}});
    s = pa::list_item_shown(widget_of(v));
    EXPECT_EQ(s.title, "Inbox");
    EXPECT_EQ(s.detail, "3");
    EXPECT_TRUE(s.check);
    EXPECT_EQ(pa::accessible_label(widget_of(v)), "Inbox, 3");
    // The width is fixed at 200 and the height left open, so the item answers with the height it
    // needs.
    EXPECT_GE(toolkit().measure(v, "zox.list_item", zox_spec::Proposal{200.0, std::nullopt}).height, 28);
}

// List items stacked in a container, as a sidebar of them is: Tab walks
// them, and a screen reader hears a list of items and which one is selected.
TEST_F(AppKitTest, ListItemsOutsideAListAreAFocusableListOfItems) {
    NativeView box = add("zox.container", zox_spec::ContainerProps{}, {0, 0, 300, 120});
    std::vector<NativeView> items;
    for (int i = 0; i < 2; ++i) {
        zox_spec::ListItemProps props;
        props.title = i == 0 ? "Inbox" : "Sent";
        props.selected = i == 1;
        // Realised and inserted by hand, so that the container is the parent of the items; the
        // roles depend on that nesting.
        NativeView v = toolkit().realize("zox.list_item", props, zox_spec::NodeId{++next_node});
        toolkit().insert(box, v, std::size_t(i));
        toolkit().set_frame(v, {0, double(i) * 40, 300, 40}, std::nullopt);
        items.push_back(v);
    }
    pa::settle(widget_of(box));
    spin();
    // The container was given no role in its properties; holding list items is what makes it a
    // list.
    EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(widget_of(box))), GTK_ACCESSIBLE_ROLE_LIST);
    for (std::size_t i = 0; i < items.size(); ++i) {
        GtkWidget *w = widget_of(items[i]);
        EXPECT_EQ(gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(w)), GTK_ACCESSIBLE_ROLE_LIST_ITEM) << i;
        // Returns null when the state matches, otherwise a newly allocated description of the
        // difference, which is why it is printed and then freed. g_free accepts null.
        char *diff = gtk_test_accessible_check_state(GTK_ACCESSIBLE(w), GTK_ACCESSIBLE_STATE_SELECTED,
                                                     gboolean(i == 1));
        EXPECT_EQ(diff, nullptr) << i << ": " << (diff ? diff : "");
        g_free(diff);
    }
    // The second item was selected from the start. Patching the first shows that the state follows
    // later changes too and not just the initial properties.
    patch(items[0], "zox.list_item", zox_spec::ListItemPatch{zox_spec::ListItemPatch::Selected{true}});
    char *diff = gtk_test_accessible_check_state(GTK_ACCESSIBLE(widget_of(items[0])),
                                                 GTK_ACCESSIBLE_STATE_SELECTED, TRUE);
    EXPECT_EQ(diff, nullptr) << (diff ? diff : "");
    g_free(diff);

    pa::testing::Synth synth(window);
    // Each press must move the focus on by exactly one item, in the order they were inserted.
    for (std::size_t i = 0; i < items.size(); ++i) {
        synth.tap("Tab");
        spin(100);
        EXPECT_TRUE(gtk_widget_has_focus(widget_of(items[i]))) << "Tab " << i;
    }
}

// A section card draws the lines between its rows where the layout says.
TEST_F(AppKitTest, ASectionCardDrawsItsRowSeparators) {
    zox_spec::ContainerProps props;
    props.section_card = 10;
    NativeView card = add("zox.container", props, {0, 0, 200, 100});
    // Renders the card afresh on each call, so readings before and after a patch can be compared.
    auto pixel = [&](int x, int y) {
        auto shot = pa::render_widget(widget_of(card), false);
        EXPECT_TRUE(shot) << shot.error();
        // The lambda returns a value, which rules out a fatal assertion, so a failed render is
        // reported and left by hand with 0.
        if (!shot)
            return std::uint32_t(0);
        cairo_surface_t *surface = *shot;
        cairo_surface_flush(surface);
        auto v = *reinterpret_cast<const std::uint32_t *>(
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4);
        cairo_surface_destroy(surface);
        return v;
    };
    // Read before the separators are set, as the card's plain colour that the later points are
    // held against.
    std::uint32_t plain = pixel(100, 50);
    // One line at y 50, running from x 16 to x 184. Of the points read next, (100, 50) is on it,
    // (8, 50) lies before its start and (100, 30) above it.
    patch(card, "zox.container",
          zox_spec::ContainerPatch{zox_spec::ContainerPatch::Separators{{50}, 16, 184}});
    spin(50);
    EXPECT_NE(pixel(100, 50), plain) << "on the line";
    EXPECT_EQ(pixel(8, 50), plain) << "inside the leading inset";
    EXPECT_EQ(pixel(100, 30), plain) << "between the lines";
}

} // namespace
} // namespace zox_toolkit_appkit::testing
