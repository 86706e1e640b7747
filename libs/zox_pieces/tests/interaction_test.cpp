/*
 * Checks the decorators that add gestures, accessibility and state to a piece. A test builds a
 * decorated leaf, sends it events as the toolkit would, and reads either the handlers' captured
 * variables or the node's record. Handlers live in the fixture's scope_, so disposing it silences
 * them while the node stays. Signal writes reach the node at flush(), and counts are taken around
 * it.
 */
#include "support.h"

#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/decorators/interaction_state.h"

#include "zox_reactive/effect.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_reactive::Signal;
using zox_spec::Event;
using zox_spec::GestureKind;

using Interaction = PiecesTest;

// A modifier enables one gesture kind on its node and ignores the other events. The tap node is
// sent a drag, the tap-at node a plain Tap, and the drag node a TapAt; none of these may reach a
// handler.
TEST_F(Interaction, GestureModifiersEnableTheirKindAndAnswerOnlyTheirEvent) {
    int taps = 0;
    std::vector<zox_geometry::Point> points;
    std::vector<zox_spec::Event::Drag> drags;
    RNode tap = build(decorate(TestLeaf{}).on_tap([&] { ++taps; }));
    RNode at = build(decorate(TestLeaf{}).on_tap_at([&](zox_geometry::Point p) { points.push_back(p); }));
    RNode drag =
        build(decorate(TestLeaf{}).on_drag(zox_core::gesture::Axis::Horizontal, [&](const Event::Drag &d) {
            drags.push_back(d);
        }));
    EXPECT_EQ(record(tap).gestures, std::vector<GestureKind>{GestureKind::Tap});
    EXPECT_EQ(record(drag).gestures, std::vector<GestureKind>{GestureKind::Drag});
    send(tap, Event::TapAt{{3, 4}});
    send(tap, Event::Drag{{1, 1}, {0, 0}, zox_spec::GesturePhase::Began});
    send(at, Event::TapAt{{5, 6}});
    send(at, Event::Tap{});
    send(drag, Event::Drag{{7, 7}, {0, 0}, zox_spec::GesturePhase::Began});
    send(drag, Event::Drag{{27, 7}, {20, 0}, zox_spec::GesturePhase::Changed});
    send(drag, Event::TapAt{{1, 1}});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(points, (std::vector<zox_geometry::Point>{{5, 6}}));
    ASSERT_FALSE(drags.empty());
    // The last drag heard is the Changed one: the pointer went from 7 to 27, a translation of 20.
    EXPECT_EQ(drags.back().translation, (zox_geometry::Point{20, 0}));
}

TEST_F(Interaction, ATapHandlerWhoseScopeIsGoneHearsNothing) {
    int taps = 0;
    RNode node = build(decorate(TestLeaf{}).on_tap([&] { ++taps; }));
    scope_.dispose();
    send(node, Event::TapAt{{1, 1}});
    EXPECT_EQ(taps, 0);
    // Only the handler went with the scope. The node is still in the tree, so the event had a
    // target and was dropped at the handler.
    EXPECT_TRUE(with_tree([&](TreeOps &t) { return t.node_exists(node); }));
}

// The caller's signal is written by the event itself, so it can be read without a flush.
TEST_F(Interaction, PressedWritesTheDownFlagIntoTheCallersSignal) {
    Signal<bool> down(false);
    RNode node = build(decorate(TestLeaf{}).pressed(down));
    EXPECT_EQ(record(node).gestures, std::vector<GestureKind>{GestureKind::Press});
    send(node, Event::Press{{0, 0}, true});
    EXPECT_TRUE(down.get_untracked());
    send(node, Event::Press{{0, 0}, false});
    EXPECT_FALSE(down.get_untracked());
}

TEST_F(Interaction, SelectableAndTweakActOnTheInnerNodeWithoutANodeOfTheirOwn) {
    std::optional<RNode> tweaked;
    RNode node = build(decorate(TestLeaf{}).selectable().tweak([&](TreeOps &, RNode n) { tweaked = n; }));
    // The node returned is the leaf's own label and not a wrapper, and tweak received that same
    // node.
    EXPECT_EQ(kind(node), "zox.label");
    EXPECT_TRUE(record(node).selectable);
    EXPECT_EQ(tweaked, node);
}

class Accessibility : public PiecesTest {
public:
    // Reads the properties held by the tree, which include those merged from several descriptions.
    zox_spec::A11yProps a11y(RNode n) {
        return *with_tree([&](TreeOps &t) { return t.node_a11y(n); });
    }
};

// Only the label is bound to the signal. Writing an equal text sends nothing, and a new text sends
// one update in which the constant hint and role are still present.
TEST_F(Accessibility, AReactiveLabelFollowsItsSignalWithoutReapplyingTheRest) {
    Signal<std::string> name("first");
    RNode node = build(decorate(TestLeaf{}).a11y([name](A11yBuilder b) {
        return std::move(b).label(name).help("constant help").role(zox_spec::RoleKind::Button);
    }));
    EXPECT_EQ(a11y(node).label, "first");
    EXPECT_EQ(a11y(node).hint, "constant help");
    toolkit().clear_calls();
    name.set("first");
    flush();
    EXPECT_EQ(toolkit().count("set_a11y"), 0u);
    name.set("second");
    flush();
    EXPECT_EQ(toolkit().count("set_a11y"), 1u);
    zox_spec::A11yProps now = a11y(node);
    EXPECT_EQ(now.label, "second");
    EXPECT_EQ(now.hint, "constant help");
    EXPECT_EQ(now.role, zox_spec::Role(zox_spec::RoleKind::Button));
}

// Descriptions merge field by field: the later label "two" replaces "one", the value "v" survives
// because the second description has none, and hiding leaves the other fields in place.
TEST_F(Accessibility, HiddenAndRepeatedDescriptionsMerge) {
    Signal<bool> selected(false);
    RNode node =
        build(decorate(TestLeaf{})
                  .a11y([](A11yBuilder b) { return std::move(b).label("one").value("v"); })
                  .a11y([selected](A11yBuilder b) { return std::move(b).label("two").selected(selected); })
                  .a11y_hidden());
    zox_spec::A11yProps p = a11y(node);
    EXPECT_EQ(p.label, "two");
    EXPECT_EQ(p.value, "v");
    EXPECT_TRUE(p.hidden);
    // An explicit false, which differs from a field that was not given.
    EXPECT_EQ(p.selected, false);
    selected.set(true);
    flush();
    EXPECT_EQ(a11y(node).selected, true);
    EXPECT_EQ(a11y(node).label, "two");
}

// split() puts the present value of every field into props and lists separately the ones that come
// from signals. Here expanded and label are listed for later updates, while the constants selected
// and help appear in props alone.
TEST(A11ySplit, DynamicFieldsAreReadNowAndListed) {
    Signal<bool> on(true);
    Signal<std::string> text("t");
    A11yBuilder::Split split = A11yBuilder().selected(true).expanded(on).label(text).help("h").split();
    EXPECT_EQ(split.props.selected, true);
    EXPECT_EQ(split.props.expanded, true);
    EXPECT_EQ(split.props.label, "t");
    EXPECT_EQ(split.props.hint, "h");
    ASSERT_EQ(split.flags.size(), 1u);
    EXPECT_EQ(split.flags[0].flag, A11yBuilder::Flag::Expanded);
    ASSERT_EQ(split.texts.size(), 1u);
    EXPECT_EQ(split.texts[0].text, A11yBuilder::Text::Label);
    zox_spec::A11yProps hidden = A11yBuilder::hidden().split().props;
    zox_spec::A11yProps only_hidden;
    only_hidden.hidden = true;
    // Comparing whole structures shows that hidden() sets no other field.
    EXPECT_EQ(hidden, only_hidden);
}

} // namespace
} // namespace zox_pieces::test

namespace zox_pieces::test {
namespace {

TEST_F(Interaction, ANativeRefForgetsARemovedNodeAndWakesItsReaders) {
    // Optional so that the reference can be constructed inside the scope, together with the effect
    // that reads it.
    std::optional<NativeRef> ref;
    std::vector<std::optional<RNode>> seen;
    scope_.enter([&] {
        ref.emplace();
        // The effect runs once at creation, which records the first empty entry. It goes on
        // running after this local handle is gone, so the later transition is recorded too.
        zox_reactive::Effect e([&] { seen.push_back(ref->node()); });
    });
    RNode node = build(TestLeaf{});
    ref->transition(node);
    flush();
    with_tree([&](TreeOps &t) { t.remove_subtree(node); });
    // The reference is empty as soon as the node is removed. No flush follows, so the effect has
    // not run again and the recorded list still ends with the node.
    EXPECT_EQ(ref->node(), std::nullopt);
    EXPECT_EQ(seen, (std::vector<std::optional<RNode>>{std::nullopt, node}));
    InteractionState state = scope_.enter([] { return InteractionState(); });
    EXPECT_FALSE(state.hovered() || state.pressed() || state.focused());
}

} // namespace
} // namespace zox_pieces::test
