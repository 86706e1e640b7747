// The data keeper of a native list over a recording surface: splices and
// reloads, changes held while rows are produced, the selection kept by key,
// heights by row key, reports, and jobs of a released list.
#include "zox_toolkit_appkit/lists/list_data.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "row_edits.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace zox_toolkit_appkit::lists {
namespace {

using zox_spec::Event;
using zox_spec::NativeView;
using namespace row_edits;

// Rows 20 points high; cells are bound where the test says.
class RecordingSurface final : public ListSurface {
public:
    // The fields are open so that a test can set what the list shows and read what the data keeper
    // did to it, without a real widget.
    std::size_t rows_ = 0;
    // Structural changes in call order, as short texts. Binding, selecting and scrolling are not
    // written here, so an empty list means that no row was added, removed, moved or reset.
    std::vector<std::string> ops;
    // An ordered set, so selected rows come back ascending whatever order they were picked in.
    std::set<std::size_t> selected_;
    // Row to cell. Nothing fills or shifts it by itself: a test states which rows have a cell, and
    // it stays so after inserts, removals and moves.
    std::map<std::size_t, NativeView> bound;
    std::map<std::uintptr_t, double> heights;
    std::map<std::uintptr_t, bool> lines;
    NativeView floating{900};
    bool floating_shown = false;
    double floating_at = 0, floating_height = 0;
    // Scroll offset, page height and content height, in that order: at the top, with a page of 100
    // and no content yet.
    ScrollState state{0, 100, 0};

    std::size_t rows() override { return rows_; }
    // Drops the selection, as fresh rows would have none, so a selection seen after a reset was
    // put back by the data keeper. The content height follows the rows, for example 100 for five,
    // while the offset stays as it was.
    void reset(std::size_t n) override {
        rows_ = n;
        ops.push_back("reset " + std::to_string(n));
        selected_.clear();
        state.upper = 20.0 * double(n);
    }
    // Changes the count alone. Selected positions are not shifted and the content height is not
    // updated, here and in remove and move.
    void insert(std::size_t at) override {
        ++rows_;
        ops.push_back("insert " + std::to_string(at));
    }
    void remove(std::size_t at) override {
        --rows_;
        ops.push_back("remove " + std::to_string(at));
    }
    void move(std::size_t from, std::size_t to) override {
        ops.push_back("move " + std::to_string(from) + " " + std::to_string(to));
    }
    // A single row is recorded as its insertion or removal.
    void replace(std::size_t at, std::size_t removed, std::size_t added) override {
        // The base class is left to turn a single row into an insert or a remove, which then keep
        // the count and write the text. Larger runs are handled here as one step.
        if (removed + added <= 1)
            return ListSurface::replace(at, removed, added);
        rows_ += added;
        rows_ -= removed;
        ops.push_back("replace " + std::to_string(at) + " " + std::to_string(removed) + " " +
                      std::to_string(added));
    }
    std::vector<std::size_t> selected() override { return {selected_.begin(), selected_.end()}; }
    // Rows past the end are ignored. Nothing is announced either; a test that plays the user calls
    // selection_changed itself.
    void select(const std::vector<std::size_t> &rows) override {
        selected_.clear();
        for (std::size_t r : rows)
            if (r < rows_)
                selected_.insert(r);
    }
    std::vector<std::pair<std::size_t, NativeView>> bound_cells() override {
        return {bound.begin(), bound.end()};
    }
    // Looks the cell up among the bound ones. A cell without a row gives nothing, which stands for
    // one that has been recycled.
    std::optional<std::size_t> cell_row(NativeView cell) override {
        for (auto [row, c] : bound)
            if (c == cell)
                return row;
        return std::nullopt;
    }
    void set_cell_height(NativeView cell, double h) override { heights[cell.raw] = h; }
    // A cell that was never given a height answers 0 and adds no entry to the map.
    double cell_height(NativeView cell) override {
        return heights.contains(cell.raw) ? heights[cell.raw] : 0.0;
    }
    void set_cell_selectable(NativeView, bool) override {}
    void set_cell_line_below(NativeView cell, bool line) override { lines[cell.raw] = line; }
    // Binds again as the list would: through the data keeper.
    std::function<void(NativeView, std::size_t)> bind;
    // Does nothing for a cell without a row. Otherwise the binding goes back through ListData, so
    // it shows up in the source's list of binds.
    void bind_again(NativeView cell) override {
        if (std::optional<std::size_t> row = cell_row(cell); row && bind)
            bind(cell, *row);
    }
    NativeView floating_cell() override { return floating; }
    void show_floating(bool shown, double offset, double height) override {
        floating_shown = shown;
        floating_at = offset;
        floating_height = height;
    }
    ScrollState scroll() override { return state; }
    // Takes the offset as it is, without limits, so a value within the content must have been
    // worked out by the data keeper.
    void scroll_to(double y) override { state.y = y; }
    // Spans use the fixed 20 points and ignore the recorded heights: row 3 covers 60 to 80 even
    // when its cell was given another height.
    std::vector<std::pair<std::size_t, RowSpan>> bound_spans() override {
        std::vector<std::pair<std::size_t, RowSpan>> out;
        for (auto [row, cell] : bound)
            out.emplace_back(row, RowSpan{20.0 * double(row), 20.0 * double(row + 1)});
        return out;
    }
};

// A source over keys the test edits; bind and recycle are recorded.
struct Rows {
    // The source's current rows. Changing them tells the list nothing; a test does that separately
    // with a splice or a reload, which lets the two disagree on purpose.
    std::vector<std::uint64_t> keys;
    std::vector<std::pair<std::size_t, std::uintptr_t>> binds;
    std::vector<std::uintptr_t> recycled;
    std::map<std::uintptr_t, double> content_heights;
    std::vector<zox_spec::ListViewport> viewports;
};

// Wraps a lambda into the shared, constant function that a source holds. The type has to be
// spelled out at the call, since it cannot be deduced from a lambda.
template <class F> zox_spec::SharedFn<F> shared(std::function<F> f) {
    return std::make_shared<const std::function<F>>(std::move(f));
}

// Every callback holds the same Rows, so edits made after attaching are seen at the next call.
// Asking for the key of a row that does not exist throws, because at() checks the index.
zox_spec::ListSource source_over(std::shared_ptr<Rows> rows) {
    zox_spec::ListSource s;
    s.count = shared<std::size_t()>([rows] { return rows->keys.size(); });
    s.key = shared<std::uint64_t(std::size_t)>([rows](std::size_t r) { return rows->keys.at(r); });
    s.bind = shared<void(std::size_t, NativeView)>(
        [rows](std::size_t r, NativeView cell) { rows->binds.emplace_back(r, cell.raw); });
    s.recycle = shared<void(NativeView)>([rows](NativeView cell) { rows->recycled.push_back(cell.raw); });
    // A cell for which the test set no height answers nothing, which means "not measured" and
    // differs from a height of 0.
    s.height = shared<std::optional<double>(NativeView)>([rows](NativeView cell) -> std::optional<double> {
        auto h = rows->content_heights.find(cell.raw);
        return h == rows->content_heights.end() ? std::nullopt : std::optional<double>(h->second);
    });
    s.viewport = shared<void(const zox_spec::ListViewport &)>(
        [rows](const zox_spec::ListViewport &v) { rows->viewports.push_back(v); });
    return s;
}

// Work that the data keeper puts off lands in jobs and waits until run_jobs, so a test can look at
// the state both before and after the next turn.
class ListDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_sink([this](zox_spec::NodeId, Event e) { events.push_back(std::move(e)); });
    }
    // The sink refers to this fixture and would outlive it, so it is taken out after each test.
    void TearDown() override { set_sink(nullptr); }

    // Leaves s pointing at the surface of the newest list. The ListData owns that surface, so s
    // may be used only while that list exists, and a second call redirects it.
    std::shared_ptr<ListData> make(ListFlags flags = {}) {
        auto surface = std::make_unique<RecordingSurface>();
        s = surface.get();
        auto data =
            std::make_shared<ListData>(zox_spec::NodeId{7}, flags, std::move(surface),
                                       [this](std::function<void()> job) { jobs.push_back(std::move(job)); });
        // The surface belongs to the ListData and holds this callback. A shared pointer in it
        // would form a circle, and neither would ever be freed.
        std::weak_ptr<ListData> weak = data;
        s->bind = [weak](NativeView cell, std::size_t row) {
            if (auto d = weak.lock())
                d->bind_cell(cell, row);
        };
        return data;
    }
    // Jobs may queue further jobs, so each round moves the list aside before running it. The limit
    // of 50 rounds ends a job that keeps queuing itself instead of hanging the test.
    void run_jobs() {
        for (int round = 0; round < 50 && !jobs.empty(); ++round) {
            std::vector<std::function<void()>> now = std::move(jobs);
            jobs.clear();
            for (auto &job : now)
                job();
        }
    }
    // Attaches a source and lets the first load finish. The operations of that load are wiped, so
    // a test sees only what its own steps cause. All lists made in one test share the same Rows.
    std::shared_ptr<ListData> attached(std::vector<std::uint64_t> keys, ListFlags flags = {}) {
        rows->keys = std::move(keys);
        auto data = make(flags);
        data->attach(source_over(rows));
        run_jobs();
        s->ops.clear();
        return data;
    }

    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    RecordingSurface *s = nullptr;
    std::vector<std::function<void()>> jobs;
    std::vector<Event> events;
};

// Three rows and one insert make four, but the source has five, so the splice cannot be trusted
// and the list resets. Key 11 moves from row 1 to row 2 and the selection goes with it, the scroll
// offset stays at 40, and the user is not told of any selection change.
TEST_F(ListDataTest, ASpliceThatDoesNotFitWarnsReloadsAndKeepsTheSelectionByKey) {
    auto data = attached({10, 11, 12});
    s->select({1}); // key 11
    s->state.y = 40;
    rows->keys = {9, 10, 11, 12, 13}; // two rows arrived, one splice announced
    zox_process::testing::LogCapture log;
    data->splice({{K::Insert, 0, 0}});
    EXPECT_EQ(
        log.count("zox-toolkit-appkit: a list splice of 1 rows does not fit the 3 rows shown; reloading"),
        1u);
    EXPECT_EQ(s->ops, (std::vector<std::string>{"reset 5"}));
    EXPECT_EQ(s->selected(), (std::vector<std::size_t>{2}));
    EXPECT_EQ(s->state.y, 40);
    EXPECT_TRUE(events.empty());
}

// A reload of as many rows as shown keeps the list's rows and binds every
// bound cell again to the row at its place; another count resets the list.
TEST_F(ListDataTest, ReloadsMovePermutedRowsOrBindTheShownCellsAgain) {
    struct Case {
        const char *name;
        std::vector<std::uint64_t> after;
        std::vector<std::size_t> bound;
        std::vector<std::string> ops;
        std::vector<std::size_t> bound_again; // rows whose cells bind again
    };
    // Starting from keys 1, 2, 3, the order 3, 1, 2 is one move from row 2 to row 0, but moves are
    // used only if every row whose key changes has a cell. Without a cell at row 2 the two bound
    // cells are bound again. For 2, 1, 3 the third row keeps its key, so it needs no cell.
    const std::vector<Case> cases = {
        {"all changed rows shown", {3, 1, 2}, {0, 1, 2}, {"move 2 0"}, {}},
        {"a changed row not shown", {3, 1, 2}, {0, 1}, {}, {0, 1}},
        {"same order reloads the contents", {1, 2, 3}, {0, 1, 2}, {}, {0, 1, 2}},
        {"new keys reload", {1, 2, 4}, {0, 1, 2}, {}, {0, 1, 2}},
        {"unchanged rows need no cell", {2, 1, 3}, {0, 1}, {"move 1 0"}, {}},
        {"a row more resets", {1, 2, 3, 4}, {0, 1, 2}, {"reset 4"}, {}},
        {"a row fewer resets", {1, 2}, {0, 1, 2}, {"reset 2"}, {}},
    };
    for (const Case &c : cases) {
        auto data = attached({1, 2, 3});
        for (std::size_t r : c.bound)
            s->bound[r] = NativeView{1000 + r};
        rows->binds.clear();
        rows->keys = c.after;
        data->reload();
        EXPECT_EQ(s->ops, c.ops) << c.name;
        std::vector<std::pair<std::size_t, std::uintptr_t>> expected;
        for (std::size_t r : c.bound_again)
            expected.emplace_back(r, 1000 + r);
        EXPECT_EQ(rows->binds, expected) << c.name;
        // Whichever way was taken, the keys the list believes it shows must match the source
        // afterwards.
        EXPECT_EQ(data->shown_keys(), c.after) << c.name;
    }
}

// The cells bound again keep the selection by key and take the heights known for their new rows.
TEST_F(ListDataTest, CellsBoundAgainAtAReloadKeepTheSelectionAndTakeTheirRowsHeights) {
    // The first pass learns 30, 50 and 70 for keys 10, 11 and 12. After the reload, the cell at
    // row 0 shows key 12 and takes 70, the cell at row 1 shows key 10 and takes 30. The selected
    // key 12 moves from row 2 to row 0.
    auto data = attached({10, 11, 12});
    NativeView a{500}, b{501}, c{502};
    s->bound = {{0, a}, {1, b}, {2, c}};
    rows->content_heights = {{a.raw, 30}, {b.raw, 50}, {c.raw, 70}};
    for (auto [row, cell] : s->bound)
        data->bind_cell(cell, row);
    run_jobs();
    s->select({2});                // key 12
    rows->content_heights.clear(); // not measured again: the known heights apply
    rows->keys = {12, 10, 13};
    data->reload();
    EXPECT_TRUE(s->ops.empty());
    EXPECT_EQ(s->selected(), (std::vector<std::size_t>{0}));
    EXPECT_EQ(s->heights.at(a.raw), 70);
    EXPECT_EQ(s->heights.at(b.raw), 30);
    EXPECT_TRUE(events.empty());
}

// Changes are held while a RowPass object exists, so the list is not altered in the middle of
// producing its rows. Each splice is announced against the keys of its moment, so the order has to
// be kept.
TEST_F(ListDataTest, PatchesDuringARowPassAreHeldAndAppliedInOrder) {
    auto data = attached({1, 2, 3});
    {
        RowPass pass;
        rows->keys = {0, 1, 2, 3};
        data->splice({{K::Insert, 0, 0}});
        rows->keys = {0, 1, 3};
        data->splice({{K::Remove, 2, 0}});
        EXPECT_TRUE(s->ops.empty());
        EXPECT_TRUE(data->holding());
        // The list still shows three rows; they answer for the source's rows now.
        EXPECT_EQ(data->source_row(0), 1u);
        EXPECT_EQ(data->source_row(1), std::nullopt);
        EXPECT_EQ(data->source_row(2), 2u);
    }
    run_jobs();
    EXPECT_EQ(s->ops, (std::vector<std::string>{"insert 0", "remove 2"}));
    EXPECT_FALSE(data->holding());
    EXPECT_EQ(data->shown_keys(), (std::vector<std::uint64_t>{0, 1, 3}));
}

// Runs of edits reach the list as one replacement each, and the keys follow.
// Rows replaced keep their places: their cells bind again to the new rows and
// they are no longer selected.
TEST_F(ListDataTest, ASpliceReachesTheListRunByRun) {
    struct Case {
        const char *name;
        std::vector<std::uint64_t> after;
        std::vector<RowDelta> edits;
        std::vector<std::string> ops;
        std::vector<std::size_t> bound_again; // of the five rows bound
        std::vector<std::size_t> selected;    // rows 1 and 3 were
    };
    // Removals run from the bottom up, so earlier ones do not shift later indexes. In the second
    // case two rows leave and three come: the first two cells bind again in place and just the
    // third is inserted. Row 1 loses its selection when it is replaced in place. In the third case
    // only row 0 is replaced, so row 1 is removed and the recorded selection stays.
    const std::vector<Case> cases = {
        {"the first rows replaced", {7, 8, 3, 4, 5}, {rem(1), rem(0), ins(0), ins(0)}, {}, {0, 1}, {3}},
        {"more rows in than out",
         {7, 8, 9, 3, 4, 5},
         {rem(1), rem(0), ins(0), ins(0), ins(0)},
         {"insert 2"},
         {0, 1},
         {3}},
        {"fewer rows in than out", {7, 3, 4, 5}, {rem(1), rem(0), ins(0)}, {"remove 1"}, {0}, {1, 3}},
        {"rows cut from the middle", {1, 5}, {rem(3), rem(2), rem(1)}, {"replace 1 3 0"}, {}, {1, 3}},
        {"rows put in at the end", {1, 2, 3, 4, 5, 6, 7}, {ins(5), ins(5)}, {"replace 5 0 2"}, {}, {1, 3}},
        {"one row and a move", {2, 1, 3, 4}, {rem(4), mov(1, 0)}, {"remove 4", "move 1 0"}, {}, {1, 3}},
        {"two places",
         {9, 1, 2, 4},
         {rem(4), rem(2), ins(0)},
         {"remove 4", "remove 2", "insert 0"},
         {},
         {1, 3}},
    };
    for (const Case &c : cases) {
        // Rows 1 and 3 are selected together, which needs a list that allows several.
        auto data = attached({1, 2, 3, 4, 5}, ListFlags{.multiple = true});
        for (std::size_t r = 0; r < 5; ++r)
            s->bound[r] = NativeView{1000 + r};
        s->select({1, 3});
        rows->binds.clear();
        rows->keys = c.after;
        data->splice(c.edits);
        EXPECT_EQ(s->ops, c.ops) << c.name;
        EXPECT_EQ(s->rows(), c.after.size()) << c.name;
        EXPECT_EQ(data->shown_keys(), c.after) << c.name;
        std::vector<std::pair<std::size_t, std::uintptr_t>> expected;
        for (std::size_t r : c.bound_again)
            expected.emplace_back(r, 1000 + r);
        EXPECT_EQ(rows->binds, expected) << c.name;
        // The recording surface keeps selected positions where they are; only replaced rows drop out.
        EXPECT_EQ(s->selected(), c.selected) << c.name;
        EXPECT_TRUE(events.empty()) << c.name;
    }
}

// A reload reads the source as it is when the held changes are applied, with five keys by then.
// That already covers the splices before and after it, so applying them as well would count rows
// twice.
TEST_F(ListDataTest, AReloadAmongHeldPatchesMakesOneReload) {
    auto data = attached({1, 2, 3});
    {
        RowPass pass;
        rows->keys = {0, 1, 2, 3};
        data->splice({{K::Insert, 0, 0}});
        data->reload();
        rows->keys = {0, 1, 2, 3, 4};
        data->splice({{K::Insert, 4, 0}});
    }
    run_jobs();
    EXPECT_EQ(s->ops, (std::vector<std::string>{"reset 5"}));
}

// The selection names source row 2, while the list still shows its three old rows. It is therefore
// kept by key and set after the insert.
TEST_F(ListDataTest, ASelectionWhileRowsAreHeldFollowsTheKeys) {
    auto data = attached({1, 2, 3});
    {
        RowPass pass;
        rows->keys = {0, 1, 2, 3};
        data->splice({{K::Insert, 0, 0}});
        data->select({2}); // source row 2 is key 2
    }
    // Leaving the pass applies nothing by itself; the held work waits for the queued job.
    EXPECT_TRUE(s->selected().empty());
    run_jobs();
    EXPECT_EQ(s->selected(), (std::vector<std::size_t>{2}));
    EXPECT_TRUE(events.empty()) << "a selection from a patch is not reported";
}

// A single-choice list reports the row itself, and an empty selection when nothing is picked. A
// list with several choices reports all rows together. One that is not selectable stays silent
// even when told of a change.
TEST_F(ListDataTest, SelectionReportsBySelectionMode) {
    struct Case {
        bool multiple;
        std::vector<std::size_t> picked;
        Event want;
    };
    const std::vector<Case> cases = {
        {false, {2}, Event(Event::Select{2})},
        {false, {}, Event(Event::Selection{})},
        {true, {0, 2}, Event(Event::Selection{{0, 2}})},
    };
    for (const Case &c : cases) {
        ListFlags flags;
        flags.multiple = c.multiple;
        auto data = attached({1, 2, 3}, flags);
        events.clear();
        s->select(c.picked);
        data->selection_changed();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], c.want);
    }
    ListFlags unselectable;
    unselectable.selectable = false;
    auto data = attached({1, 2, 3}, unselectable);
    events.clear();
    data->selection_changed();
    EXPECT_TRUE(events.empty());
}

// A cell that GTK recycled and bound to another row keeps no old key: a
// resize reported for it must not land on the row it showed before.
// In a list with separators no line is drawn below a supplement nor directly
// above one; rows already shown follow when the supplement moves away.
TEST_F(ListDataTest, NoSeparatorTouchesASupplement) {
    auto data = attached({10, 11, 12, 13, 14});
    zox_spec::ListSource source = source_over(rows);
    // A lambda cannot capture a member directly, so a local copy of the pointer is taken. It also
    // keeps the keys alive for as long as the source.
    auto keys = rows;
    source.is_supplement =
        shared<bool(std::size_t)>([keys](std::size_t r) { return keys->keys.at(r) == 12; });
    // The second attach replaces the source set up by attached, as that one knows no supplements.
    data->attach(source);
    run_jobs();
    for (std::size_t r = 0; r < 5; ++r) {
        s->bound[r] = NativeView{600 + r};
        data->bind_cell(s->bound[r], r);
    }
    auto lines = [&] {
        std::vector<bool> out;
        for (std::size_t r = 0; r < 5; ++r)
            out.push_back(s->lines.at(600 + r));
        return out;
    };
    // Key 12 at row 2 is the supplement, so row 2 has no line, and neither has row 1 above it.
    // After the move it is at row 4, so rows 3 and 4 go without and rows 1 and 2 gain theirs.
    EXPECT_EQ(lines(), (std::vector<bool>{true, false, false, true, true}));
    rows->keys = {10, 11, 13, 14, 12}; // the supplement moves to the end; the rows move, none is bound again
    data->reload();
    EXPECT_EQ(lines(), (std::vector<bool>{true, true, true, false, false}));
}

// Headers at rows 0, 5 and 10 of rows 20 points high, a viewport 60 high: the
// floating header takes the section at the top, bound through the pinned bind,
// measured, and pushed up by the next header.
TEST_F(ListDataTest, TheFloatingHeaderFollowsTheSectionAtTheTop) {
    ListFlags flags;
    flags.floats_groups = true;
    rows->keys = {};
    for (std::uint64_t k = 0; k < 15; ++k)
        rows->keys.push_back(100 + k);
    auto data = make(flags);
    zox_spec::ListSource source = source_over(rows);
    auto pinned = std::make_shared<std::vector<std::size_t>>();
    source.bind_pinned =
        shared<void(std::size_t, NativeView)>([pinned](std::size_t r, NativeView) { pinned->push_back(r); });
    source.is_header = shared<bool(std::size_t)>([](std::size_t r) { return r % 5 == 0; });
    data->attach(source);
    run_jobs();
    // 900 is the floating cell, which is measured through the same height callback as the others.
    rows->content_heights[900] = 20;
    for (std::size_t r = 0; r < 15; ++r)
        s->bound[r] = NativeView{700 + r};
    s->state.page = 60;
    s->state.upper = 300;
    struct Case {
        double y;
        bool shown;
        std::optional<std::size_t> row;
        double offset;
    };
    // At 0 and 100 a header stands exactly at the top, so its own row shows it and nothing floats.
    // At 85 the next header, at 100, is 15 points below the top; a header 20 high has to move up
    // by 5. The last step scrolls back and must find row 0 again.
    const std::vector<Case> cases = {
        {0, false, std::nullopt, 0},   {30, true, 0, 0},  {85, true, 0, -5},
        {100, false, std::nullopt, 0}, {130, true, 5, 0}, {10, true, 0, 0},
    };
    for (const Case &c : cases) {
        s->state.y = c.y;
        data->viewport_changed();
        EXPECT_EQ(s->floating_shown, c.shown) << c.y;
        EXPECT_EQ(data->floating_row(), c.row) << c.y;
        if (c.shown) {
            EXPECT_EQ(s->floating_at, c.offset) << c.y;
            EXPECT_EQ(s->floating_height, 20) << c.y;
        }
    }
    // Each header was bound into the floating cell when it came to the top, not at every move.
    EXPECT_EQ(*pinned, (std::vector<std::size_t>{0, 5, 0}));
    // Its content grows: the floating header shows at the new height; its row's height is not touched.
    data->row_resized(s->floating, 32);
    // The new height stays with the floating cell. Key 100, the header's row, gets no stored
    // height, since the row in the list was not measured.
    EXPECT_EQ(s->floating_height, 32);
    EXPECT_FALSE(data->heights().contains(100));
    // A list whose headers do not float never shows one.
    auto plain = make();
    // The call to make pointed s at the new surface, so the lines below set and read the list
    // without floating headers.
    plain->attach(source);
    run_jobs();
    s->state.y = 30;
    s->floating_shown = false;
    plain->viewport_changed();
    EXPECT_FALSE(s->floating_shown);
}

TEST_F(ListDataTest, ARecycledCellForgetsTheKeyOfItsOldRow) {
    auto data = attached({10, 11});
    NativeView cell{500};
    s->bound[0] = cell;
    rows->content_heights[cell.raw] = 30;
    data->bind_cell(cell, 0);
    run_jobs(); // the visible-row pass measures it
    ASSERT_EQ(data->cell_keys().count(cell.raw), 1u);
    EXPECT_EQ(data->heights().at(10), 30);

    // The cell has to leave the bound rows before the job runs; one that still shows a row is not
    // recycled, as the next test checks.
    s->bound.clear();
    data->unbind_cell(cell);
    run_jobs();
    EXPECT_EQ(rows->recycled, (std::vector<std::uintptr_t>{cell.raw}));
    EXPECT_EQ(data->cell_keys().count(cell.raw), 0u);

    // With its key forgotten, the cell's resize has no row to belong to and is ignored. Otherwise
    // key 10 would go from 30 to 99.
    data->row_resized(cell, 99); // the cell shows another row now, not yet measured
    EXPECT_EQ(data->heights().at(10), 30);
}

// Unbinding only queues the recycling. When the job runs, the surface still lists the cell at row
// 0, so the source keeps it.
TEST_F(ListDataTest, ACellBoundAgainBeforeTheNextTurnIsNotRecycled) {
    auto data = attached({10, 11});
    NativeView cell{500};
    s->bound[0] = cell;
    data->unbind_cell(cell);
    run_jobs();
    EXPECT_TRUE(rows->recycled.empty());
}

// Key 10 has left the source, so its height goes. Key 11 keeps its 50 although it moved and no
// cell shows it, so the height must come from the stored table and not from a new measurement.
TEST_F(ListDataTest, HeightsOfRowsThatLeftAreDroppedAtAReload) {
    auto data = attached({10, 11});
    NativeView a{500}, b{501};
    s->bound = {{0, a}, {1, b}};
    rows->content_heights = {{a.raw, 30}, {b.raw, 50}};
    data->bind_cell(a, 0);
    data->bind_cell(b, 1);
    run_jobs();
    ASSERT_EQ(data->heights().size(), 2u);
    s->bound.clear();
    rows->keys = {11, 12};
    data->reload();
    EXPECT_EQ(data->heights().count(10), 0u);
    EXPECT_EQ(data->heights().at(11), 50);
}

// Three kinds of work are pending at the release: a cell to recycle, a scroll to the end and a
// held splice. Their jobs still run later, but must find the list released and leave the source
// and surface alone.
TEST_F(ListDataTest, AReleasedListEndsItsJobsQuietly) {
    auto data = attached({10, 11});
    NativeView cell{500};
    data->unbind_cell(cell);
    data->scroll(
        {zox_spec::ListScrollRequest::Target::End, 0, false, zox_spec::ListScrollRequest::Position::Bottom});
    {
        RowPass pass;
        rows->keys = {9, 10, 11};
        data->splice({{K::Insert, 0, 0}});
    }
    data->release();
    run_jobs();
    EXPECT_TRUE(rows->recycled.empty());
    EXPECT_TRUE(s->ops.empty());
    EXPECT_EQ(s->state.y, 0);
}

// With offset 20 and a page of 100 the view ends at 120. Row 1 starts at 20 and row 5 ends at 120,
// so the rows are 1 to 5, and 160 − 120 leaves 40 below. With nine keys against eight rows shown,
// row numbers would mean different things, so nothing is reported.
TEST_F(ListDataTest, TheViewportIsReportedOnlyWhenListAndSourceAgree) {
    auto data = attached({1, 2, 3, 4, 5, 6, 7, 8});
    for (std::size_t r = 0; r < 8; ++r)
        s->bound[r] = NativeView{900 + r};
    s->state = ScrollState{20, 100, 160};
    data->viewport_changed();
    ASSERT_EQ(rows->viewports.size(), 1u);
    EXPECT_EQ(rows->viewports[0], (zox_spec::ListViewport{1, 5, 40}));
    rows->keys.push_back(9); // the source is ahead of the list
    data->viewport_changed();
    EXPECT_EQ(rows->viewports.size(), 1u);
}

// Content of 200 less a page of 100 puts the end at 100, not at 200. Once there, no settle request
// remains.
TEST_F(ListDataTest, AScrollToTheEndLandsAtTheContentsEnd) {
    auto data = attached({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    s->state = ScrollState{0, 100, 200};
    data->scroll(
        {zox_spec::ListScrollRequest::Target::End, 0, false, zox_spec::ListScrollRequest::Position::Bottom});
    run_jobs();
    EXPECT_EQ(s->state.y, 100);
    EXPECT_EQ(data->settle().kind, SettleRequest::Kind::None);
}

} // namespace
} // namespace zox_toolkit_appkit::lists

namespace zox_toolkit_appkit::lists {
namespace {

// A source that reorders: the guard answers from the table below and is recorded.
struct Reorder {
    // Both lists hold pairs of source row and final index. Asked records questions put to the
    // guard, applied records moves that were carried out; by default the guard accepts the index
    // it is given.
    std::vector<std::pair<std::size_t, std::size_t>> asked, applied;
    std::function<std::ptrdiff_t(std::size_t, std::size_t)> answer = [](std::size_t, std::size_t t) {
        return std::ptrdiff_t(t);
    };
};

// Adds a source that can reorder, with keys 100, 101 and so on, and a header at row 0. The marked
// flag sets whether the list itself is reorderable, apart from what its source offers.
class ListDropTest : public ListDataTest {
protected:
    std::shared_ptr<ListData> reorderable(std::size_t n, bool marked = true) {
        std::vector<std::uint64_t> keys;
        for (std::size_t i = 0; i < n; ++i)
            keys.push_back(100 + i);
        rows->keys = keys;
        ListFlags flags;
        flags.reorderable = marked;
        auto data = make(flags);
        zox_spec::ListSource source = source_over(rows);
        auto r = reorder;
        source.reorder = zox_spec::ListReorder{
            shared<std::ptrdiff_t(std::size_t, std::size_t)>([r](std::size_t f, std::size_t t) {
                r->asked.emplace_back(f, t);
                return r->answer(f, t);
            }),
            shared<void(std::size_t, std::size_t)>(
                [r](std::size_t f, std::size_t t) { r->applied.emplace_back(f, t); })};
        source.is_header = shared<bool(std::size_t)>([](std::size_t row) { return row == 0; });
        data->attach(source);
        run_jobs();
        s->ops.clear();
        return data;
    }
    std::shared_ptr<Reorder> reorder = std::make_shared<Reorder>();
};

// A gap is counted with the dragged row still in place, the final index without it. Row 2 dropped
// into gap 4 ends at index 3, while moving up, from 5 to gap 1, needs no correction. The answer is
// turned back the same way: index 3 shows as gap 4. A negative answer refuses, and 50 is limited
// to the last index 9, which is gap 10.
TEST_F(ListDropTest, DropGapsAskTheSourceForAFinalIndexAndShowItsAnswer) {
    struct Case {
        const char *name;
        std::size_t from, gap;
        std::function<std::ptrdiff_t(std::size_t, std::size_t)> answer;
        std::pair<std::size_t, std::size_t> asked;
        std::optional<std::size_t> shown;
    };
    auto same = [](std::size_t, std::size_t t) { return std::ptrdiff_t(t); };
    const std::vector<Case> cases = {
        {"one gap down", 2, 4, same, {2, 3}, 4},
        {"past the end", 2, 10, same, {2, 9}, 10},
        {"upwards", 5, 1, same, {5, 1}, 1},
        {"the core answers another place",
         2,
         6,
         [](std::size_t, std::size_t) { return std::ptrdiff_t(3); },
         {2, 5},
         4},
        {"refused", 2, 6, [](std::size_t, std::size_t) { return std::ptrdiff_t(-1); }, {2, 5}, std::nullopt},
        {"an answer past the end is limited",
         2,
         6,
         [](std::size_t, std::size_t) { return std::ptrdiff_t(50); },
         {2, 5},
         10},
    };
    for (const Case &c : cases) {
        // Replaced before the list is made, because the source keeps the pointer it finds at that
        // time.
        reorder = std::make_shared<Reorder>();
        reorder->answer = c.answer;
        auto data = reorderable(10);
        EXPECT_EQ(data->drop_gap(c.from, c.gap), c.shown) << c.name;
        ASSERT_EQ(reorder->asked.size(), 1u) << c.name;
        EXPECT_EQ(reorder->asked[0], c.asked) << c.name;
    }
}

// Row 0 is a header and row 4 lies past the end, so neither can be dragged. Reordering needs both
// a source that offers it and a list marked for it; lacking one of them, a drop is turned down and
// the source is not told to move anything.
TEST_F(ListDropTest, HeadersCannotBeDraggedNorListsWithoutReordering) {
    auto data = reorderable(4);
    EXPECT_FALSE(data->can_drag(0));
    EXPECT_TRUE(data->can_drag(1));
    EXPECT_FALSE(data->can_drag(4));
    auto plain = attached({1, 2, 3});
    EXPECT_FALSE(plain->can_drag(1));
    EXPECT_EQ(plain->drop_gap(1, 3), std::nullopt);
    // A source that reorders in a list not realised as reorderable: nothing moves.
    auto unmarked = reorderable(4, false);
    EXPECT_FALSE(unmarked->can_drag(1));
    EXPECT_EQ(unmarked->drop_gap(1, 3), std::nullopt);
    EXPECT_FALSE(unmarked->accept_drop(1, 3));
    EXPECT_TRUE(reorder->applied.empty());
}

TEST_F(ListDropTest, ADropMovesTheRowThenSettlesKeepingSelectionAndScroll) {
    auto data = reorderable(10);
    s->select({1});
    s->state.y = 30;
    // Gap 2 lies directly above row 2, so the drop counts as accepted but the source is not asked
    // to move the row.
    EXPECT_TRUE(data->accept_drop(2, 2)); // its own place: nothing changes
    EXPECT_TRUE(reorder->applied.empty());
    // Gap 5 becomes final index 4. The list moves its row and keys at once, ahead of the source,
    // so the row does not jump back while the source catches up.
    EXPECT_TRUE(data->accept_drop(2, 5));
    EXPECT_EQ(reorder->applied, (std::vector<std::pair<std::size_t, std::size_t>>{{2, 4}}));
    EXPECT_EQ(s->ops, (std::vector<std::string>{"move 2 4"}));
    EXPECT_EQ(data->shown_keys()[4], 102u);
    std::swap(rows->keys[2], rows->keys[4]); // the core's model, roughly
    run_jobs();
    // The queued settling resets the list even though the count is unchanged, unlike a plain
    // reload. The reset drops the selection, so key 101 at row 1 has to be selected again, without
    // an event.
    EXPECT_EQ(s->ops.back(), "reset 10");
    EXPECT_EQ(s->selected(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(s->state.y, 30);
    EXPECT_TRUE(events.empty());
    reorder->answer = [](std::size_t, std::size_t) { return std::ptrdiff_t(-1); };
    EXPECT_FALSE(data->accept_drop(3, 6));
}

} // namespace
} // namespace zox_toolkit_appkit::lists
