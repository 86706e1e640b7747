// Synchronising lists with their rows, guarded row edits and native list events.
#include "list_support.h"

#include "zox_core/list/list_edits.h"
#include "zox_core/list/list_sync.h"
#include "zox_core/list/section_map.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using list::CellKind;
using list::Snapshot;
using list::SyncOutcome;
using zox_spec::Event;
using zox_spec::ListPatch;
using zox_spec::NativeView;
using zox_spec::RowDelta;

class ListSync : public test::ListTest {};

// The diff speaks display positions; they reach the native list unchanged, so a
// list with rows in front of its data rows is spliced at the right rows.
TEST_F(ListSync, DisplayPositionsReachTheNativeListAsTheyAre) {
    const std::uint64_t a = 1, b = 2, c = 3;
    rows->keys = {a, b, c};
    list::ListDriver d = driver();
    // The inset and the header take display rows 0 and 1, so data row n is shown at n + 2.
    d.supplements.insets.top = 8;
    d.supplements.header = supplement(CellKind::ListHeader);
    RNode list = install(d);
    NativeView v = view_of(list);
    // The rows change before the sync because the driver reads them live; the two snapshots only
    // describe the difference.
    rows->keys = {c, a, b};
    SyncOutcome out = list::list_sync(list, Snapshot{{a, b, c}, {}}, Snapshot{{c, a, b}, {}});
    EXPECT_EQ(out, (SyncOutcome{SyncOutcome::Kind::Spliced, 1}));
    ASSERT_EQ(count_patches<ListPatch::Splice>(v), 1u);
    // Key c goes from data row 2 to data row 0, which is display row 4 to 2. A second shift on the
    // way to the native list would give 6 to 4.
    EXPECT_EQ(patches(v).back(), (ListPatch{ListPatch::Splice{{RowDelta{RowDelta::Kind::Move, 4, 2}}}}));
    EXPECT_EQ(toolkit().shown_rows(v),
              (std::vector<std::uint64_t>{list::supplement_identity(CellKind::TopInset),
                                          list::supplement_identity(CellKind::ListHeader), c, a, b}));
    EXPECT_TRUE(toolkit().failures().empty());
}

TEST_F(ListSync, DataRowSplicesAreShiftedPastTheLeadingRows) {
    rows->keys = {1, 2, 3};
    list::ListDriver d = driver();
    d.supplements.insets.top = 8;
    RNode list = install(d);
    rows->keys = {1, 3};
    // Unlike the deltas of a sync, this one counts data rows: data row 1 is display row 2 behind
    // the inset, so key 2 goes and the inset stays.
    list::list_splice(list, {RowDelta{RowDelta::Kind::Remove, 1, 0}});
    EXPECT_EQ(toolkit().shown_rows(view_of(list)),
              (std::vector<std::uint64_t>{list::supplement_identity(CellKind::TopInset), 1, 3}));
}

TEST_F(ListSync, OutcomesAndTheRefreshThatFollows) {
    rows->keys = {1, 2, 3};
    RNode list = install(driver());
    zox_spec::ListSource s = source(list);
    // Only two of the three rows get a cell, so a refresh has two cells to tell. The log is
    // cleared after binding so that only the refresh is counted.
    NativeView first = cell(), third = cell();
    (*s.bind)(0, first);
    (*s.bind)(2, third);
    built->rebinds.clear();

    // Unchanged still refreshes: every live cell is told its row.
    EXPECT_EQ(list::list_sync(list, Snapshot{{1, 2, 3}, {}}, Snapshot{{1, 2, 3}, {}}), SyncOutcome{});
    EXPECT_EQ(built->rebinds.size(), 2u);

    built->rebinds.clear();
    rows->keys = {3, 1, 2};
    EXPECT_EQ(list::list_sync(list, Snapshot{{1, 2, 3}, {}}, Snapshot{{3, 1, 2}, {}}).kind,
              SyncOutcome::Kind::Spliced);
    // The cell of key 1 moved to row 1, the cell of key 3 to row 0.
    std::vector<std::size_t> got = built->rebinds;
    // Sorted because the order in which live cells are refreshed is not part of the check.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::size_t>{0, 1}));

    built->rebinds.clear();
    // The old and new keys have nothing in common, and here the sync reloads instead of splicing.
    rows->keys = {7, 8};
    EXPECT_EQ(list::list_sync(list, Snapshot{{3, 1, 2}, {}}, Snapshot{{7, 8}, {}}).kind,
              SyncOutcome::Kind::Reloaded);
    EXPECT_TRUE(built->rebinds.empty()); // no refresh after a reload

    RNode not_a_list = test::label(root());
    // The snapshots differ, yet a node without a list gives the same outcome as an unchanged list.
    EXPECT_EQ(list::list_sync(not_a_list, Snapshot{{1}, {}}, Snapshot{{2}, {}}), SyncOutcome{});
}

// Checked, not a fault: a section-key change at an unchanged count is a token
// change, so the list reloads and its map is re-solved before the next event.
TEST_F(ListSync, ASectionChangeAtEqualCountReachesNativeEvents) {
    rows->keys = {1, 2, 3};
    rows->sections = {5, 5, 6};
    list::ListDriver d = driver();
    with_sections(d);
    RNode list = install(d);
    auto heard = hear(list);
    NativeView v = view_of(list);
    list::SharedSectionMap map = list::section_map(list.node_id());
    EXPECT_EQ(map->row(3), list::DisplayRow::header(2)); // H R0 R1 H R2
    // The keys stay as they were; only the middle row changes section, so the second header moves
    // from display row 3 to display row 2.
    rows->sections = {5, 6, 6};
    SyncOutcome out =
        list::list_sync(list, Snapshot{{1, 2, 3}, {{5, 5, 6}}}, Snapshot{{1, 2, 3}, {{5, 6, 6}}});
    EXPECT_EQ(out.kind, SyncOutcome::Kind::Spliced); // the tree reloads a list with sections
    EXPECT_EQ(count_patches<ListPatch::Reload>(v), 1u);
    // Under the old map position 3 was a header and the event would be dropped, so hearing row 1
    // proves that the new map is in use.
    toolkit().send_to(v, Event(Event::Select{3})); // H R0 H R1 R2: position 3 is row 1
    ASSERT_EQ(heard->size(), 1u);
    EXPECT_EQ(heard->back(), Event(Event::Select{1}));
}

TEST_F(ListSync, NativeEventsArriveInDataRows) {
    // Two sections give the display order H R0 R1 H R2, so the headers sit at 0 and 3 and display
    // row 4 is data row 2.
    rows->keys = {1, 2, 3};
    rows->sections = {1, 1, 2};
    list::ListDriver sectioned = driver();
    with_sections(sectioned);
    RNode s = install(sectioned);
    auto heard = hear(s);
    NativeView sv = view_of(s);
    // A selection of -1 names no row, so it passes through without translation.
    toolkit().send_to(sv, Event(Event::Select{-1}));
    toolkit().send_to(sv, Event(Event::Select{0}));  // a header: dropped
    toolkit().send_to(sv, Event(Event::Select{99})); // past the rows: dropped
    toolkit().send_to(sv, Event(Event::Activate{4}));
    toolkit().send_to(sv, Event(Event::Activate{3})); // a header
    ASSERT_EQ(heard->size(), 2u);
    EXPECT_EQ((*heard)[0], Event(Event::Select{-1}));
    EXPECT_EQ((*heard)[1], Event(Event::Activate{2}));

    list::ListDriver inset = driver();
    inset.supplements.insets.top = 8;
    RNode i = install(inset);
    auto heard_i = hear(i);
    // Each entry is translated by itself: 0 is the inset and is dropped, 3 becomes data row 2, and
    // -1 is dropped too, although a single Select keeps it.
    toolkit().send_to(view_of(i), Event(Event::Selection{{0, 3, -1}}));
    ASSERT_EQ(heard_i->size(), 1u);
    EXPECT_EQ(heard_i->back(), Event(Event::Selection{{2}}));

    RNode plain = install(driver());
    auto heard_p = hear(plain);
    // Without leading rows or sections nothing is translated or range-checked: 7 arrives although
    // the list has three rows.
    toolkit().send_to(view_of(plain), Event(Event::Select{7})); // no map: unchanged
    EXPECT_EQ(heard_p->back(), Event(Event::Select{7}));
}

// The rules read these fields when they are called, so a test can change an answer after the list
// is installed. The apply callbacks only record; they leave `rows` alone, so indices keep their
// meaning from one edit to the next.
class ListEdits : public test::ListTest {
protected:
    std::vector<std::pair<std::size_t, std::size_t>> moves;
    std::vector<std::size_t> deleted;
    std::vector<std::size_t> performed;
    // The reorder guard's answer: a negative value such as -1 refuses the move, except -99, which
    // makes the guard echo the target it was given.
    std::ptrdiff_t reorder_answer = 0;
    bool allow_delete = true;

    list::ListDriver editable() {
        list::ListDriver d = driver();
        d.delete_ = list::ListDeleteRule{[this](std::size_t) { return allow_delete; },
                                         [this](std::size_t i) { deleted.push_back(i); }};
        d.reorder =
            list::ListReorderRule{[this](std::size_t, std::size_t t) {
                                      return reorder_answer == -99 ? std::ptrdiff_t(t) : reorder_answer;
                                  },
                                  [this](std::size_t f, std::size_t t) { moves.emplace_back(f, t); }};
        d.swipe = list::ListSwipeRule{
            [](std::size_t, zox_spec::SwipeEdge) {
                // Each row offers the same two actions on both edges. The quote in the second
                // label shows how a refusal text escapes it.
                return std::vector<zox_spec::ListSwipeAction>{{"Archive"}, {"Del\"ete"}};
            },
            [this](std::size_t i, zox_spec::SwipeEdge, std::size_t) { performed.push_back(i); }};
        return d;
    }
};

TEST_F(ListEdits, RefusalsAreTheFixedTexts) {
    rows->keys = {1, 2, 3};
    RNode bare = install(driver());
    RNode edit = install(editable());
    RNode label = test::label(root());
    // The three helpers turn a result into its refusal text, with an empty string for success.
    auto del = [](RNode n, std::size_t i) {
        auto r = list::list_try_delete(n, i);
        return r ? std::string() : std::string(r.error());
    };
    auto reorder = [](RNode n, std::size_t f, std::size_t t) {
        auto r = list::list_try_reorder(n, f, t);
        return r ? std::string() : std::string(r.error());
    };
    auto swipe = [](RNode n, std::size_t i, std::size_t a, std::optional<std::string_view> label) {
        auto r = list::list_try_swipe(n, i, zox_spec::SwipeEdge::Trailing, a, label);
        return r ? std::string() : r.error();
    };
    EXPECT_EQ(del(label, 0), "no list at this node");
    EXPECT_EQ(reorder(label, 0, 1), "no list at this node");
    EXPECT_EQ(swipe(label, 0, 0, std::nullopt), "no list at this node");
    EXPECT_EQ(del(bare, 99), "list is not deletable"); // the missing rule before the bad index
    EXPECT_EQ(reorder(bare, 0, 1), "list is not reorderable");
    EXPECT_EQ(swipe(bare, 0, 0, std::nullopt), "list has no swipe actions");
    // With three rows, 3 is the first index out of range, for the row as well as for a reorder's
    // target.
    EXPECT_EQ(del(edit, 3), "row index out of bounds");
    EXPECT_EQ(reorder(edit, 0, 3), "row index out of bounds");
    EXPECT_EQ(swipe(edit, 3, 0, std::nullopt), "row index out of bounds");
    allow_delete = false;
    EXPECT_EQ(del(edit, 0), "delete denied by the guard");
    reorder_answer = -1;
    EXPECT_EQ(reorder(edit, 0, 1), "reorder denied by the guard");
    EXPECT_EQ(swipe(edit, 0, 2, std::nullopt), "no such action in this row's offer");
    // A given label makes the press conditional: action 1 exists but is named differently, so
    // nothing is performed. With nullopt no label is compared.
    EXPECT_EQ(swipe(edit, 0, 1, "Delete"),
              "the offer holds \"Del\\\"ete\", expected \"Delete\" — not pressed");
    // None of the refusals above may have reached an apply callback.
    EXPECT_TRUE(performed.empty());
    EXPECT_TRUE(deleted.empty());
    EXPECT_TRUE(moves.empty());

    rows->keys = {1, 2, 3, 4};
    rows->sections = {1, 1, 2, 2};
    list::ListDriver sectioned = editable();
    with_sections(sectioned);
    RNode s = install(sectioned);
    reorder_answer = 3; // row 0 may not end in the second section
    // The requested target 1 lies in row 0's own section; it is the guard's answer of 3 that leads
    // out of it and is refused.
    EXPECT_EQ(reorder(s, 0, 1), "reorder would leave the row's section");
}

TEST_F(ListEdits, EditsPerformAndReload) {
    rows->keys = {1, 2, 3, 4};
    rows->sections = {1, 1, 2, 2};
    list::ListDriver d = editable();
    with_sections(d);
    RNode s = install(d);
    NativeView v = view_of(s);

    EXPECT_TRUE(list::list_try_delete(s, 1)); // works with sections too
    EXPECT_EQ(deleted, (std::vector<std::size_t>{1}));
    EXPECT_EQ(count_patches<ListPatch::Reload>(v), 1u);

    reorder_answer = 0;
    // The guard answers with the row's own position, so there is nothing to move.
    EXPECT_EQ(list::list_try_reorder(s, 0, 0), 0u); // no apply, still a reload
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(count_patches<ListPatch::Reload>(v), 2u);

    // The answer is cut to the last row before the section is checked: 50 becomes 3, which is in
    // the section of row 2. An answer of 3 for row 0 would be refused.
    reorder_answer = 50; // beyond the last row: the last row of the section
    EXPECT_EQ(list::list_try_reorder(s, 2, 3), 3u);
    EXPECT_EQ(moves.back(), (std::pair<std::size_t, std::size_t>{2, 3}));

    // Success returns the label of the pressed action, here matching the expected one.
    EXPECT_EQ(list::list_try_swipe(s, 1, zox_spec::SwipeEdge::Leading, 1, "Del\"ete"),
              std::string("Del\"ete"));
    EXPECT_EQ(performed, (std::vector<std::size_t>{1}));
    // The total of three comes from the delete and the two reorders.
    EXPECT_EQ(count_patches<ListPatch::Reload>(v), 3u); // a swipe does not reload
}

TEST_F(ListEdits, AReorderGuardSeesItsTargetClampedToTheSection) {
    rows->keys = {1, 2, 3, 4};
    rows->sections = {1, 1, 2, 2};
    std::vector<std::pair<std::size_t, std::size_t>> guarded;
    list::ListDriver d = editable();
    with_sections(d);
    // Replaced before the install, since the list keeps its own copy of the driver. The guard
    // refers to the local `guarded`, so it must not run after this test returns.
    d.reorder->guard = [&](std::size_t f, std::size_t t) {
        guarded.emplace_back(f, t);
        return std::ptrdiff_t(t);
    };
    RNode s = install(d);
    // Row 0's section covers rows 0 and 1, so target 3 is lowered to 1 before the guard is asked.
    // Below, row 3's section starts at 2, so target 0 is raised to 2.
    EXPECT_EQ(list::list_try_reorder(s, 0, 3), 1u);
    EXPECT_EQ(guarded.back(), (std::pair<std::size_t, std::size_t>{0, 1}));
    EXPECT_EQ(list::list_try_reorder(s, 3, 0), 2u);
    EXPECT_EQ(guarded.back(), (std::pair<std::size_t, std::size_t>{3, 2}));
}

} // namespace
} // namespace zox_core
