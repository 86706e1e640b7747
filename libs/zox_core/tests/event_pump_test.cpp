/*
 * Sends events into the test tree and checks which nodes hear them, in what order and in how many
 * pump passes. Events enter through `toolkit().send()` or `enqueue_event()`; while `with_tree`
 * holds the tree they only queue up, and the pump delivers them when that access ends. A send
 * outside an access has been delivered by the time it returns, so tests read the result right
 * after it. Handlers write to the shared `heard`, whose order is the order of delivery across
 * nodes.
 */
#include "tree_support.h"

#include "zox_core/events/event_pump.h"
#include "zox_core/gesture/gesture.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_core {
namespace {

using namespace test;
using zox_spec::Event;
using zox_spec::NodeId;

class EventPump : public testing::TreeTest {
protected:
    // Records "<name>" for every event the node hears.
    void hear(RNode node, std::string name) {
        // An entry is the name, a colon and the event kind as a number, the form that `tag` builds
        // for the expected side; the two must change together.
        BuildCx(node).on(node, [this, name](const Event &e) {
            heard.push_back(name + ":" + std::to_string(int(e.kind())));
        });
    }
    std::string tag(std::string name, zox_spec::EventKind kind) {
        return name + ":" + std::to_string(int(kind));
    }

    std::vector<std::string> heard;
};

TEST_F(EventPump, AnEventQueuedDuringAnAccessWaitsForItsEnd) {
    hear(root(), "root");
    with_tree([&](TreeOps &) {
        toolkit().send(root().node_id(), Event::Tap{});
        EXPECT_TRUE(heard.empty());
    });
    EXPECT_EQ(heard, (std::vector<std::string>{tag("root", zox_spec::EventKind::Tap)}));
}

TEST_F(EventPump, AnEventQueuedByAHandlerIsTakenByTheSamePumpAfterTheQueued) {
    RNode a = label(root());
    RNode b = label(root());
    hear(b, "b");
    // The Submit is queued while the pump is running. It lands behind b's Tap, which is already
    // waiting, so b hears the Tap first.
    BuildCx(a).on(a, [&](const Event &) {
        heard.push_back("a");
        enqueue_event(b.node_id(), Event::Submit{});
    });
    std::uint64_t before = pump_generation();
    with_tree([&](TreeOps &) {
        enqueue_event(a.node_id(), Event::Tap{});
        enqueue_event(b.node_id(), Event::Tap{});
    });
    EXPECT_EQ(heard, (std::vector<std::string>{"a", tag("b", zox_spec::EventKind::Tap),
                                               tag("b", zox_spec::EventKind::Submit)}));
    EXPECT_EQ(pump_generation(), before + 1); // one pass, however many events
}

TEST_F(EventPump, PumpGenerationCountsPasses) {
    RNode a = label(root());
    hear(a, "a");
    // The pointer kind is written outside any handler's batch, so its reaction
    // runs in the pass's closing flush; the event it queues makes a second pass.
    auto pointer = gesture::pointer_signal();
    pointer.set(zox_spec::PointerKind::Mouse); // the kind is thread-wide: an earlier test may have left touch
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.enter([&] {
        // Reading the pointer with `get()` ties the effect to it. While the kind is Mouse it
        // queues nothing; the switch to Touch below makes it queue the Submit.
        zox_reactive::Effect effect([pointer, a] {
            if (pointer.get() == zox_spec::PointerKind::Touch)
                enqueue_event(a.node_id(), Event::Submit{});
        });
    });
    std::uint64_t before = pump_generation();
    toolkit().send(a.node_id(), Event::Pointer{zox_spec::PointerKind::Touch});
    EXPECT_EQ(pump_generation(), before + 2);
    // Ends the effect, which would otherwise react to later changes of the thread-wide pointer
    // kind with this test's node.
    scope.dispose();
    EXPECT_EQ(heard, (std::vector<std::string>{tag("a", zox_spec::EventKind::Submit)}));
}

TEST_F(EventPump, FocusHandover) {
    RNode a = label(root());
    RNode b = label(root());
    BuildCx(a).on(a,
                  [&](const Event &e) { heard.push_back(e.get_if<Event::Focus>()->gained ? "a+" : "a-"); });
    BuildCx(b).on(b,
                  [&](const Event &e) { heard.push_back(e.get_if<Event::Focus>()->gained ? "b+" : "b-"); });
    struct Case {
        std::vector<std::pair<RNode, bool>> queued;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {{{a, false}, {b, true}}, {"b+", "a-"}}, // the gaining node hears first
        {{{a, false}, {a, true}}, {"a-", "a+"}}, // the same node: queue order
        {{{b, true}, {a, false}}, {"b+", "a-"}},
    };
    for (const Case &c : cases) {
        heard.clear();
        with_tree([&](TreeOps &) {
            for (auto [node, gained] : c.queued)
                enqueue_event(node.node_id(), Event::Focus{gained});
        });
        EXPECT_EQ(heard, c.heard);
    }
    // In the last case b's gain is delivered before a's loss, and that loss must not take the
    // focus away from b.
    EXPECT_FALSE(with_tree([&](TreeOps &t) { return t.node_probe(a)->focused; }));
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return t.node_probe(b)->focused; }));
}

TEST_F(EventPump, KeyAndFocusReachTheWrappersAboveOthersOnlyTheNode) {
    RNode outer = wrapper(root());
    RNode inner = wrapper(outer);
    RNode field = label(inner);
    hear(field, "node");
    hear(inner, "inner");
    hear(outer, "outer");
    // A key climbs from the node through the nearest wrapper to the outermost; the Toggle sent
    // below stays at the node.
    toolkit().send(field.node_id(), Event::Key{zox_spec::KeyEvent::named("a", {})});
    using K = zox_spec::EventKind;
    EXPECT_EQ(heard,
              (std::vector<std::string>{tag("node", K::Key), tag("inner", K::Key), tag("outer", K::Key)}));
    heard.clear();
    toolkit().send(field.node_id(), Event::Toggle{true});
    EXPECT_EQ(heard, (std::vector<std::string>{tag("node", K::Toggle)}));
}

TEST_F(EventPump, InputToADisabledSubtreeIsDropped) {
    RNode box = container(root());
    RNode button = leaf(box, "zox.button");
    hear(button, "button");
    // A press in progress, so that the release below has one to end.
    toolkit().send(button.node_id(), Event::Press{{1, 1}, true});
    with_tree([&](TreeOps &t) { t.set_subtree_enabled(box, false); });
    using K = zox_spec::EventKind;
    struct Case {
        Event event;
        bool delivered;
    };
    // Events that end something, the release of a press and the Left phase of a hover, still get
    // through, so what began before the disabling can finish. Toggle is delivered as well; the
    // rest is dropped. Only the box was disabled, so the state has to be taken from the button's
    // ancestor.
    const Case cases[] = {
        {Event::TapAt{{1, 1}}, false},
        {Event::Press{{1, 1}, true}, false},
        {Event::Press{{1, 1}, false}, true},
        {Event::Key{zox_spec::KeyEvent::named("a", {})}, false},
        {Event::Hover{{1, 1}, zox_spec::HoverPhase::Moved}, false},
        {Event::Hover{{1, 1}, zox_spec::HoverPhase::Left}, true},
        {Event::MenuRequest{}, false},
        {Event::Toggle{true}, true},
    };
    std::size_t seen = 0;
    for (const Case &c : cases) {
        heard.clear();
        int observed = 0;
        // Set anew for each case, as it counts into a variable that lives for one turn of the
        // loop.
        set_event_observer(std::make_shared<const EventObserver>([&](NodeId, const Event &) { ++observed; }));
        toolkit().send(button.node_id(), c.event);
        EXPECT_EQ(observed, 1); // the observer sees dropped events too
        EXPECT_EQ(heard.size(), c.delivered ? 1u : 0u) << int(c.event.kind());
        seen += heard.size();
    }
    // Removed before the test ends, since the last observer still refers to the loop's `observed`.
    set_event_observer(nullptr);
    EXPECT_EQ(seen, 3u);
    (void)K::Tap;
}

TEST_F(EventPump, ApplicationEventsGoToTheRootBackToItsNode) {
    RNode a = label(root());
    hear(root(), "root");
    hear(a, "a");
    using K = zox_spec::EventKind;
    // Submit for the application is heard by the root. Back for the application is heard by
    // neither node, while Back for `a` reaches `a`.
    toolkit().send(NodeId::application(), Event::Submit{});
    toolkit().send(NodeId::application(), Event::Back{});
    toolkit().send(a.node_id(), Event::Back{});
    EXPECT_EQ(heard, (std::vector<std::string>{tag("root", K::Submit), tag("a", K::Back)}));
}

TEST_F(EventPump, PointerAndFlingReachNoNode) {
    hear(root(), "root");
    toolkit().send(root().node_id(), Event::Pointer{zox_spec::PointerKind::Stylus});
    toolkit().send(root().node_id(), Event::Fling{{3, 4}, zox_spec::GestureKind::Drag});
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(gesture::pointer_signal().get_untracked(), zox_spec::PointerKind::Stylus);
}

TEST_F(EventPump, PointerEventsGoToTheGestureOwner) {
    RNode box = container(root());
    RNode inner = label(box);
    hear(box, "box");
    hear(inner, "inner");
    with_tree([&](TreeOps &t) {
        // Makes box the outer element of inner, with the Tap gesture enabled on box. TapAt, which
        // carries a position, then goes to box although it was sent to inner; the plain Tap stays
        // with inner.
        t.set_element_outer(inner, box);
        t.enable_gesture(box, zox_spec::GestureKind::Tap);
    });
    toolkit().send(inner.node_id(), Event::TapAt{{2, 2}});
    toolkit().send(inner.node_id(), Event::Tap{});
    using K = zox_spec::EventKind;
    EXPECT_EQ(heard, (std::vector<std::string>{tag("box", K::TapAt), tag("inner", K::Tap)}));
}

TEST_F(EventPump, APanickingHandlerLeavesTheRestQueued) {
    RNode a = label(root());
    int calls = 0;
    BuildCx(a).on(a, [&](const Event &) {
        if (++calls == 1)
            zox_process::panic("first fails");
    });
    // The pump runs as `with_tree` ends, so the handler's panic comes out of that call. The event
    // that failed is used up, which leaves one of the two in the queue.
    EXPECT_EQ(panic_text([&] {
                  with_tree([&](TreeOps &) {
                      enqueue_event(a.node_id(), Event::Tap{});
                      enqueue_event(a.node_id(), Event::Tap{});
                  });
              }),
              "first fails");
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tls().tree.pump_active);
    EXPECT_EQ(tls().tree.events.size(), 1u);
    toolkit().send(a.node_id(), Event::Tap{}); // the next pump takes what was left
    // One failed call, then the Tap left over and the new one: 1 + 2 = 3.
    EXPECT_EQ(calls, 3);
}

} // namespace
} // namespace zox_core
