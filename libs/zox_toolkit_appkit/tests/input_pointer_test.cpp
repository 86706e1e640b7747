// Presses, hit areas, held taps, gestures and the disabled ledger over a
// small model of views and a clock of the test's own.
#include "zox_toolkit_appkit/input/cursors.h"
#include "zox_toolkit_appkit/input/gestures.h"
#include "zox_toolkit_appkit/input/monitor.h"
#include "zox_toolkit_appkit/input/pointer.h"
#include "zox_toolkit_appkit/input/state.h"
#include "zox_toolkit_appkit/input/world.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "zox_spec/event/event.h"

#include <gtest/gtest.h>

#include <map>

namespace zox_toolkit_appkit::input {
namespace {

using zox_spec::Event;
using zox_spec::NodeId;

// Views are rectangles in one window (1), each with a parent; points are window points.
class ModelWorld final : public ViewWorld {
public:
    // SetUp fills these fields by position, so their order matters. Every frame has its origin in
    // the window rather than in the parent, which is why one subtraction is enough to make a point
    // local.
    struct View {
        pa::ViewKey parent = 0;
        zox_geometry::Rect frame; // in window coordinates
        bool shown = true;
        pa::PriorState state;
        bool has_prior = true;
        // Goes up by one in disable and down by one in restore, so a value other than 0 at the end
        // of a test means the two calls did not pair up.
        int held = 0;
    };
    std::map<pa::ViewKey, View> views;
    std::vector<pa::ViewKey> picked; // the chain the next pick answers (empty: by frames)
    bool button = true, active = true;
    // Keyed by the absolute due time in ms. A multimap lets several jobs share one due time, and
    // those run in the order they were added.
    std::multimap<std::uint64_t, std::function<void()>> timers;
    std::uint64_t now = 0;
    pa::ViewKey focus = 0;

    // Runs what falls due in time order, with now set to each job's own due time. A job that
    // re-arms itself through after() therefore counts from that time: one repeating every 50 ms
    // runs at 50 and at 100 within advance(120).
    void advance(std::uint64_t ms) {
        std::uint64_t until = now + ms;
        while (!timers.empty() && timers.begin()->first <= until) {
            auto it = timers.begin();
            now = it->first;
            // The entry leaves the map before the job runs, so a job that adds timers, or a later
            // check that the map is empty, never meets a spent one.
            auto job = std::move(it->second);
            timers.erase(it);
            job();
        }
        now = until;
    }

    // Goes by frames alone, so a view with shown set to false is still found. At 35,35 the frames
    // of 10, 11 and 12 all hold the point; 12 is deepest and the answer is 12, 11, 10. A point
    // outside every frame gives an empty chain.
    std::vector<pa::ViewKey> chain_at(pa::ViewKey, double x, double y) override {
        // The innermost view whose frame holds the point, then its ancestors.
        pa::ViewKey best = 0;
        for (auto &[k, v] : views)
            if (inside(v.frame, x, y) && (!best || depth(k) > depth(best)))
                best = k;
        std::vector<pa::ViewKey> out;
        for (pa::ViewKey k = best; k; k = views[k].parent)
            out.push_back(k);
        return out;
    }
    // Key 0 means no view and ends the walk, so a top view has depth 1 and view 12 has depth 3.
    int depth(pa::ViewKey k) {
        int d = 0;
        for (; k; k = views[k].parent)
            ++d;
        return d;
    }
    // Window point 35,35 becomes 15,15 in view 11, whose frame starts at 20,20.
    zox_geometry::Point point_in(pa::ViewKey view, pa::ViewKey, double x, double y) override {
        return {x - views[view].frame.x, y - views[view].frame.y};
    }
    zox_geometry::Size bounds(pa::ViewKey view) override {
        return {views[view].frame.width, views[view].frame.height};
    }
    bool right_to_left(pa::ViewKey) override { return false; }
    bool has_tooltip(pa::ViewKey) override { return false; }
    bool drag_region(pa::ViewKey) override { return false; }
    bool shown(pa::ViewKey view) override { return views[view].shown; }
    pa::ViewKey window_of(pa::ViewKey) override { return 1; }
    // Looks up with find, so an unknown key answers 0 and adds no blank entry to the map.
    pa::ViewKey parent_of(pa::ViewKey view) override {
        auto it = views.find(view);
        return it == views.end() ? 0 : it->second.parent;
    }
    bool window_active(pa::ViewKey) override { return active; }
    bool primary_button_down(pa::ViewKey) override { return button; }
    void after(unsigned ms, std::function<void()> job) override { timers.emplace(now + ms, std::move(job)); }
    unsigned double_click_ms() override { return 400; }
    // Breadth first: out is both the result and the queue, and children found are appended behind
    // the view being read. The loop goes by index because push_back may move the vector's storage.
    // From 10 it gives 10, 11, 12.
    std::vector<pa::ViewKey> subtree(pa::ViewKey root) override {
        std::vector<pa::ViewKey> out{root};
        for (std::size_t i = 0; i < out.size(); ++i)
            for (auto &[k, v] : views)
                if (v.parent == out[i])
                    out.push_back(k);
        return out;
    }
    // An empty answer marks a view the ledger has to leave alone, neither disabled nor restored.
    std::optional<pa::PriorState> prior_of(pa::ViewKey view) override {
        if (!views[view].has_prior)
            return std::nullopt;
        return views[view].state;
    }
    // Only the root stops being a target; the views below it just lose sensitive. The state is
    // overwritten here, so whoever calls this must have read prior_of first.
    void disable(pa::ViewKey view, bool root) override {
        View &v = views[view];
        ++v.held;
        if (root)
            v.state.can_target = false;
        v.state.sensitive = false;
    }
    void restore(pa::ViewKey view, const pa::PriorState &prior) override {
        views[view].state = prior;
        --views[view].held;
    }
    // Walks up from the focused view, so focus on the root itself counts as inside, while focus
    // elsewhere stays as it is.
    void drop_focus_inside(pa::ViewKey root) override {
        for (pa::ViewKey k = focus; k; k = views[k].parent)
            if (k == root) {
                focus = 0;
                return;
            }
    }
};

class PointerModel : public ::testing::Test {
protected:
    void SetUp() override {
        auto m = std::make_unique<ModelWorld>();
        // Taken before ownership moves into set_world; the pointer is borrowed and usable until
        // TearDown puts the saved world back.
        model = m.get();
        saved = set_world(std::move(m));
        // The sink captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        set_sink([this](NodeId n, Event e) { events.emplace_back(n, std::move(e)); });
        // outer 10 holds inner 11; a separate button 20 at 100,100 sized 20 x 20.
        model->views[10] = {0, {0, 0, 80, 80}, true, {}, true, 0};
        model->views[11] = {10, {20, 20, 40, 40}, true, {}, true, 0};
        model->views[12] = {11, {30, 30, 10, 10}, true, {}, true, 0};
        model->views[20] = {0, {100, 100, 20, 20}, true, {}, true, 0};
        state().press_poll = false; // a poll of an earlier test's clock never ran
    }
    // The state() tables outlive a test and the next one uses the same view keys, so what was
    // registered is removed by hand; a test that registers another view must remove it too.
    // Releasing presses and disabled roots comes first, while the model is still the world that
    // restore reaches. The saved world returns last.
    void TearDown() override {
        release_all();
        for (pa::ViewKey v : {10, 11, 12, 20})
            forget_disabled_root(v);
        state().press_nodes.remove(10);
        state().press_nodes.remove(11);
        state().press_nodes.remove(20);
        state().gestures.remove(20);
        state().hit_slops.remove(20);
        state().pending_taps.remove(20);
        state().long_held.remove(20);
        set_sink(nullptr);
        set_world(std::move(saved));
    }
    void pointer(pa::PointerRecord::Kind kind, double x, double y) {
        pa::PointerRecord r;
        r.kind = kind;
        r.window = 1;
        r.x = x;
        r.y = y;
        observe_pointer(r);
    }
    // Picks out the presses so that other events in the list, such as a change of pointer kind, do
    // not shift the indexes the tests check.
    std::vector<std::pair<NodeId, Event>> presses() const {
        std::vector<std::pair<NodeId, Event>> out;
        for (auto &e : events)
            if (e.second.is<Event::Press>())
                out.push_back(e);
        return out;
    }

    ModelWorld *model = nullptr;
    std::unique_ptr<ViewWorld> saved;
    std::vector<std::pair<NodeId, Event>> events;
};

using Kind = pa::PointerRecord::Kind;

TEST_F(PointerModel, NestedPressViewsGetDownAndUpInnerFirst) {
    enable_presses(10, NodeId{1});
    enable_presses(11, NodeId{2});
    // The same point reads 15,15 in view 11 (origin 20,20) and 35,35 in view 10 (origin 0,0).
    pointer(Kind::Down, 35, 35); // inside 12, which takes no presses
    pointer(Kind::Up, 36, 36);
    auto p = presses();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], (std::pair<NodeId, Event>{NodeId{2}, Event::Press{{15, 15}, true}}));
    EXPECT_EQ(p[1], (std::pair<NodeId, Event>{NodeId{1}, Event::Press{{35, 35}, true}}));
    EXPECT_EQ(p[2].second, Event(Event::Press{{16, 16}, false}));
    EXPECT_EQ(p[2].first, NodeId{2});
    EXPECT_EQ(p[3].first, NodeId{1});
    EXPECT_EQ(active_presses(), 0u);
}

TEST_F(PointerModel, DraggingOutEndsThePressAtTheExitPointAndBackInDoesNotRestart) {
    enable_presses(11, NodeId{2});
    pointer(Kind::Down, 30, 30);
    pointer(Kind::Dragged, 59, 30); // x 39 of 40: still inside
    // View 11 spans x 20 to 60, so this is local x 40 of a width of 40. The press ends here at
    // {40, 10}, and the move back in and the Up add nothing, which leaves two events.
    pointer(Kind::Dragged, 60, 30); // the right edge is outside
    pointer(Kind::Dragged, 40, 30);
    pointer(Kind::Up, 40, 30);
    auto p = presses();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].second, Event(Event::Press{{40, 10}, false}));
}

TEST_F(PointerModel, ThePollReleasesPressesTheButtonNoLongerHolds) {
    enable_presses(11, NodeId{2});
    pointer(Kind::Down, 30, 30);
    // The button is still held, so the press has to survive the polls that run in this time.
    model->advance(120);
    EXPECT_EQ(active_presses(), 1u);
    model->button = false; // the release went to another program
    model->advance(50);
    EXPECT_EQ(active_presses(), 0u);
    auto p = presses();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].second, Event(Event::Press{{10, 10}, false}));
    EXPECT_TRUE(model->timers.empty()) << "no poll once no press remains";
}

TEST_F(PointerModel, ThePollReleasesHiddenViewsAndInactiveWindows) {
    // The button stays down throughout, so each release can only come from the view being hidden
    // or the window being inactive.
    enable_presses(11, NodeId{2});
    pointer(Kind::Down, 30, 30);
    model->views[11].shown = false;
    model->advance(50);
    EXPECT_EQ(active_presses(), 0u);
    model->views[11].shown = true;
    pointer(Kind::Down, 30, 30);
    model->active = false;
    model->advance(50);
    EXPECT_EQ(active_presses(), 0u);
}

TEST_F(PointerModel, SlopWidensTheHitAreaOfATwentyPointButton) {
    state().gestures.insert(20, 1); // a tap recogniser: it takes the pointer
    set_hit_slop(20, {10, 10, 10, 10});
    // A slop of 10 around 20 x 20 reaches from -10 up to 30. The low edge belongs to the area and
    // the high edge does not: -10 is taken, 29.9 is taken, 30 is not.
    struct Case {
        double x, y;
        bool takes;
    } cases[] = {{-5, -5, true},  {25, 10, true},   {-10, 0, true},
                 {30, 10, false}, {10, -11, false}, {29.9, 29.9, true}};
    for (const Case &c : cases)
        EXPECT_EQ(container_takes(20, c.x, c.y), c.takes) << c.x << "," << c.y;
    set_hit_slop(20, {});
    EXPECT_FALSE(container_takes(20, -5, -5));
    // With the last argument true, the fourth inset lies on the left and the second on the right:
    // x is -4 and the width 4 + 20 + 2 = 26. The first and third give y -1 and the height 1 + 20 +
    // 3 = 24.
    EXPECT_EQ(hit_area({20, 20}, {1, 2, 3, 4}, true), (zox_geometry::Rect{-4, -1, 26, 24}));
}

TEST_F(PointerModel, LayoutOnlyContainersAndDisabledOnesTakeNoPick) {
    EXPECT_FALSE(container_takes(10, 5, 5));
    state().gestures.insert(10, 1);
    EXPECT_TRUE(container_takes(10, 5, 5));
    set_subtree_enabled(10, false);
    EXPECT_FALSE(container_takes(10, 5, 5));
    set_subtree_enabled(10, true);
    // TearDown clears the gestures of view 20 only, so this test removes its own entry for 10.
    state().gestures.remove(10);
}

TEST_F(PointerModel, DisablingTwiceAndEnablingOnceLeavesTheSubtreeDisabled) {
    model->views[12].state.sensitive = false; // a control that was disabled on its own
    model->views[11].has_prior = false;       // left alone
    model->focus = 12;
    enable_presses(10, NodeId{1});
    // This point lies in 10 but outside 11, so exactly one press begins.
    pointer(Kind::Down, 5, 5);
    set_subtree_enabled(10, false);
    EXPECT_EQ(model->focus, 0u) << "focus inside the subtree is cleared";
    EXPECT_EQ(active_presses(), 0u);
    EXPECT_EQ(presses().size(), 1u) << "the press inside is dropped without an event";
    EXPECT_FALSE(model->views[10].state.sensitive);
    EXPECT_FALSE(model->views[10].state.can_target);
    // Disables are counted per root: two disables less one enable leave one, so the subtree stays
    // disabled until the second enable.
    set_subtree_enabled(10, false);
    set_subtree_enabled(10, true);
    EXPECT_TRUE(subtree_disabled(12));
    EXPECT_FALSE(model->views[10].state.sensitive);
    set_subtree_enabled(10, true);
    EXPECT_FALSE(subtree_disabled(12));
    EXPECT_TRUE(model->views[10].state.sensitive);
    EXPECT_TRUE(model->views[10].state.can_target);
    EXPECT_FALSE(model->views[12].state.sensitive) << "its own prior state comes back";
    for (auto &[k, v] : model->views)
        EXPECT_EQ(v.held, 0) << k;
    set_subtree_enabled(10, true); // an enable too many changes nothing
    EXPECT_EQ(disabled_roots(), 0u);
}

// Two overlapping roots: the inner one keeps the outer one's prior state, and
// a view stays disabled while either root remains.
TEST_F(PointerModel, OverlappingRootsGiveViewsBackOnlyWhenTheLastGoes) {
    // The inner root goes first, so 11 already has can_target false when 10 is disabled. It can
    // only end up true again if the state from before the first disable is the one given back.
    set_subtree_enabled(11, false);
    set_subtree_enabled(10, false);
    set_subtree_enabled(11, true);
    EXPECT_FALSE(model->views[12].state.sensitive) << "still inside the outer root";
    EXPECT_TRUE(subtree_disabled(12));
    set_subtree_enabled(10, true);
    EXPECT_TRUE(model->views[12].state.sensitive);
    EXPECT_TRUE(model->views[11].state.can_target);
    for (auto &[k, v] : model->views)
        EXPECT_EQ(v.held, 0) << k;
}

TEST_F(PointerModel, ReleasingARootGivesItsViewsBack) {
    set_subtree_enabled(10, false);
    // Ends the root without a matching enable, and TearDown relies on this to clean up after a
    // test that stopped halfway.
    forget_disabled_root(10);
    EXPECT_TRUE(model->views[12].state.sensitive);
    EXPECT_EQ(disabled_roots(), 0u);
}

TEST_F(PointerModel, TapsWithADoubleTapWaitForTheDoubleClickInterval) {
    state().gestures.insert(20, (1 << 0) | (1 << 2)); // Tap and DoubleTap
    pa::GestureRecord one;
    one.presses = 1;
    one.x = 3;
    one.y = 4;
    on_click(20, NodeId{5}, one);
    // One ms short of the 400 the model gives as its double-click interval, so the tap is still
    // held.
    model->advance(399);
    EXPECT_TRUE(events.empty());
    model->advance(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::TapAt{{3, 4}}));

    events.clear();
    on_click(20, NodeId{5}, one);
    pa::GestureRecord two = one;
    two.presses = 2;
    // The second click cancels the held tap. Advancing 1000 ms, well past the interval, shows that
    // no late tap follows the double tap.
    on_click(20, NodeId{5}, two);
    model->advance(1000);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::DoubleTap{{3, 4}}));
}

TEST_F(PointerModel, ALongPressEndsInNoTap) {
    // Without the DoubleTap bit a tap does not wait, so the last click is counted with no further
    // advance of the clock.
    state().gestures.insert(20, (1 << 0) | (1 << 1));
    pa::GestureRecord began;
    began.phase = pa::GestureRecord::Phase::Began;
    on_long_press(20, NodeId{5}, began);
    pa::GestureRecord click;
    click.presses = 1;
    // This click arrives while the long press is still under way, and it is swallowed.
    on_click(20, NodeId{5}, click);
    pa::GestureRecord ended;
    ended.phase = pa::GestureRecord::Phase::Ended;
    on_long_press(20, NodeId{5}, ended);
    model->advance(10);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].second.is<Event::LongPress>());
    on_click(20, NodeId{5}, click); // the next tap is a tap again
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(PointerModel, ADragEndsWithFlingThenDragEnded) {
    pa::GestureRecord end;
    end.phase = pa::GestureRecord::Phase::Ended;
    end.vx = 800;
    end.dx = 40;
    // One Ended record yields two events: the fling carries the velocity and the drag the distance
    // moved.
    on_drag(NodeId{5}, end);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].second, Event(Event::Fling{{800, 0}, zox_spec::GestureKind::Drag}));
    EXPECT_EQ(events[1].second, Event(Event::Drag{{0, 0}, {40, 0}, zox_spec::GesturePhase::Ended}));
}

TEST_F(PointerModel, PinchAndRotateCarryTheirPhases) {
    using Phase = pa::GestureRecord::Phase;
    using zox_spec::GesturePhase;
    pa::GestureRecord r;
    r.phase = Phase::Began;
    r.scale = 1.7; // a stale value: a pinch begins at 1
    on_pinch(NodeId{5}, r);
    r.phase = Phase::Moved;
    on_pinch(NodeId{5}, r);
    r.phase = Phase::Began;
    // A rotation begins at 0 whatever angle the record holds. Later angles are totals, not steps:
    // 0.17 is reported as 0.17, with neither this 0.3 nor an earlier value added.
    r.angle = 0.3;
    on_rotate(20, NodeId{5}, r);
    r.phase = Phase::Moved;
    r.angle = 0.17;
    on_rotate(20, NodeId{5}, r);
    r.phase = Phase::Ended;
    r.angle = 0;
    on_rotate(20, NodeId{5}, r);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].second, Event(Event::Pinch{1, {0, 0}, GesturePhase::Began}));
    EXPECT_EQ(events[1].second, Event(Event::Pinch{1.7, {0, 0}, GesturePhase::Changed}));
    EXPECT_EQ(events[2].second, Event(Event::Rotate{0, {0, 0}, GesturePhase::Began}));
    EXPECT_EQ(events[3].second, Event(Event::Rotate{0.17, {0, 0}, GesturePhase::Changed}));
    EXPECT_EQ(events[4].second, Event(Event::Rotate{0, {0, 0}, GesturePhase::Ended}))
        << "clockwise and back sums to 0";
    // The angle kept for the view goes away with Ended, so the next rotation starts fresh.
    EXPECT_FALSE(state().rotate_angle.contains(20));
}

TEST_F(PointerModel, ScrollsPanCanvasesAndOnlyHorizontalOnesElsewhere) {
    pa::GestureRecord vertical;
    vertical.dy = 3;
    // A refused scroll also sends no event, which is why three calls leave two events.
    EXPECT_FALSE(on_scroll(NodeId{5}, false, vertical));
    EXPECT_TRUE(on_scroll(NodeId{5}, true, vertical));
    pa::GestureRecord horizontal;
    horizontal.dx = -4;
    horizontal.dy = 1;
    EXPECT_TRUE(on_scroll(NodeId{5}, false, horizontal));
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(PointerModel, APenComingNearMakesTheStylusThePrimaryPointer) {
    pa::PointerRecord near;
    near.kind = Kind::ProximityIn;
    near.stylus = true;
    observe_pointer(near);
    // The helper's records do not set stylus, so this move switches the kind back to Mouse. The
    // second move changes nothing and sends nothing.
    pointer(Kind::Moved, 1, 1);
    pointer(Kind::Moved, 2, 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (std::pair<NodeId, Event>{NodeId::application(),
                                                   Event::Pointer{zox_spec::PointerKind::Stylus}}));
    EXPECT_EQ(events[1].second, Event(Event::Pointer{zox_spec::PointerKind::Mouse}));
    EXPECT_EQ(pointer_kind(), zox_spec::PointerKind::Mouse);
}

TEST(CursorTable, KindsMapToCssNamesWithFallbacks) {
    using K = zox_spec::Cursor::Kind;
    // A null name means the kind has no look of its own, and a null fallback means there is no
    // second choice. Named cursors match by exact case: dragCopy gives copy, dragcopy gives
    // nothing.
    struct Case {
        zox_spec::Cursor cursor;
        CursorLook look;
    } cases[] = {
        {{K::Default, ""}, {nullptr, nullptr}},
        {{K::Pointer, ""}, {"pointer", nullptr}},
        {{K::Text, ""}, {"text", nullptr}},
        {{K::Hidden, ""}, {"none", nullptr}},
        {{K::ZoomIn, ""}, {"zoom-in", "default"}},
        {{K::ColResize, ""}, {"col-resize", "ew-resize"}},
        {{K::RowResize, ""}, {"row-resize", "ns-resize"}},
        {{K::Wait, ""}, {"default", nullptr}},
        {{K::Named, "dragCopy"}, {"copy", nullptr}},
        {{K::Named, "dragcopy"}, {nullptr, nullptr}},
    };
    for (const Case &c : cases) {
        CursorLook got = cursor_look(c.cursor);
        // Compared as strings because comparing the pointers would test addresses. A null becomes
        // "-" first, since std::string cannot be built from a null pointer.
        EXPECT_EQ(std::string(got.name ? got.name : "-"), std::string(c.look.name ? c.look.name : "-"));
        EXPECT_EQ(std::string(got.fallback ? got.fallback : "-"),
                  std::string(c.look.fallback ? c.look.fallback : "-"));
    }
}

} // namespace
} // namespace zox_toolkit_appkit::input
