// Drag sources handed to native views, and the displayed state automation reads.
#include "tree_support.h"

#include "zox_core/testing/gtest_failure_sink.h"

#include "zox_geometry/color/color.h"

#include <gtest/gtest.h>

#include <map>

namespace zox_core {
namespace {

using namespace test;
using namespace zox_spec;
using zox_geometry::Point;
using zox_geometry::Rect;

class DragAndDisplay : public testing::TreeTest {
protected:
    NativeView view(RNode n) { return *toolkit().view_of(n.node_id()); }
};

DragSource provider_of(std::string tag) {
    return std::make_shared<const std::function<std::optional<transfer::Offer>(Point)>>(
        [tag](Point) -> std::optional<transfer::Offer> {
            transfer::Offer offer;
            offer.items.resize(tag.size());
            return offer;
        });
}

TEST_F(DragAndDisplay, ADragSourceGoesOnlyToTheNodesOwnView) {
    RNode row = label(root(), "row");
    RNode pad = wrapper(root());
    RNode inner = label(pad, "inner");
    toolkit().clear_calls();

    DragSource own = provider_of("ab");
    DragSource through_wrapper = provider_of("c");
    DragSource stale = provider_of("d");
    with_tree([&](TreeOps &t) {
        t.set_drag_source(row, own);
        t.set_drag_source(pad, through_wrapper); // a wrapper is not served by the view under it
        t.set_drag_source(RNode{999, 1}, stale);
    });

    EXPECT_EQ(toolkit().ops(), (std::vector<std::string>{"set_drag_source"}));
    EXPECT_EQ(toolkit().calls()[0].view, view(row));
    EXPECT_EQ(toolkit().find(view(row))->drag_source, own);
    std::optional<transfer::Offer> offer = (*toolkit().find(view(row))->drag_source)(Point{1, 2});
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->items.size(), 2u);
    EXPECT_FALSE(toolkit().find(view(inner))->drag_source);

    // The tree keeps no reference: the view holds the one handed over, the others were dropped.
    EXPECT_EQ(own.use_count(), 2);
    EXPECT_EQ(through_wrapper.use_count(), 1);
    EXPECT_EQ(stale.use_count(), 1);
}

TEST_F(DragAndDisplay, DisplayedTranslationIsTheSumOverTheViewsUpward) {
    RNode box = container(root());
    RNode pad = wrapper(box);
    RNode text = label(pad, "moved");
    zox_geometry::Transform shift_box, shift_text, shift_pad;
    shift_box.tx = 10;
    shift_box.ty = 5;
    shift_text.tx = 3;
    shift_text.ty = -4;
    shift_pad.tx = 100; // a wrapper has no view: nothing to move
    with_tree([&](TreeOps &t) {
        t.layout_if_needed();
        t.set_node_transform(box, shift_box);
        t.set_node_transform(pad, shift_pad);
        t.set_node_transform(text, shift_text);
    });
    toolkit().clear_calls();

    auto shown = [&](RNode n) { return *with_tree([&](TreeOps &t) { return t.read_displayed(n); }); };
    EXPECT_EQ(shown(text).translation, (Point{13, 1}));
    EXPECT_EQ(shown(box).translation, (Point{10, 5}));
    EXPECT_EQ(shown(root()).translation, (Point{0, 0}));
    // A layout-only node shows no frame of its own but sums the views above it.
    Displayed of_pad = shown(pad);
    EXPECT_EQ(of_pad.translation, (Point{10, 5}));
    EXPECT_FALSE(of_pad.frame);
    EXPECT_TRUE(shown(text).frame);

    // Each view on the way is read once, the node's own first.
    toolkit().clear_calls();
    shown(text);
    std::vector<NativeView> read;
    for (const testing::Call &c : toolkit().calls("read_displayed"))
        read.push_back(c.view);
    EXPECT_EQ(read, (std::vector<NativeView>{view(text), view(box), root_view()}));
}

// A toolkit whose views report exactly what the test scripts, absent fields included.
class ScriptedDisplay : public testing::RecordingToolkit {
public:
    using RecordingToolkit::RecordingToolkit;
    std::map<std::uintptr_t, Displayed> shown;

    Displayed read_displayed(NativeView v) override {
        RecordingToolkit::read_displayed(v); // logged and checked as usual
        auto found = shown.find(v.raw);
        return found == shown.end() ? Displayed{} : found->second;
    }
};

class ScriptedDisplayTree : public ::testing::Test {
protected:
    void SetUp() override {
        root_view_ = tk_.create_window(400, 300);
        auto tree = std::make_unique<Tree>(tk_, root_view_, 400.0, 300.0);
        root_ = tree->root_node();
        install_tree(std::move(tree));
    }
    void TearDown() override { prepare_remount(); }

    NativeView view(RNode n) { return *tk_.view_of(n.node_id()); }
    Displayed shown(RNode n) {
        return *with_tree([&](TreeOps &t) { return t.read_displayed(n); });
    }

    ScriptedDisplay tk_{testing::gtest_failure_sink()};
    NativeView root_view_;
    RNode root_;
};

TEST_F(ScriptedDisplayTree, EachPartCombinesByItsOwnRule) {
    RNode box = container(root_);
    RNode text = label(box);
    const zox_geometry::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};

    // Nothing reported anywhere: nothing displayed.
    EXPECT_EQ(shown(text), Displayed{});

    // One translation reported above the node is enough to have one.
    tk_.shown[root_view_.raw].translation = Point{1, 2};
    EXPECT_EQ(shown(text).translation, (Point{1, 2}));
    tk_.shown[view(box).raw].translation = Point{0.5, 0.25};
    EXPECT_EQ(shown(text).translation, (Point{1.5, 2.25}));

    // Background: the nearest one from the node upward.
    tk_.shown[root_view_.raw].background = blue;
    tk_.shown[view(box).raw].background = red;
    EXPECT_EQ(shown(text).background, red);
    tk_.shown[view(text).raw].background = green;
    EXPECT_EQ(shown(text).background, green);

    // Opacity: the product of those reported.
    tk_.shown[view(box).raw].opacity = 0.5;
    tk_.shown[root_view_.raw].opacity = 0.5;
    EXPECT_DOUBLE_EQ(*shown(text).opacity, 0.25);

    // Frame: the node's own view's, never an ancestor's.
    tk_.shown[view(box).raw].frame = Rect{1, 2, 3, 4};
    EXPECT_FALSE(shown(text).frame);
    EXPECT_EQ(shown(box).frame, (Rect{1, 2, 3, 4}));
    EXPECT_TRUE(tk_.failures().empty());
}

} // namespace
} // namespace zox_core
