// The measure and place passes over the tree and the recording toolkit.
#include "zox_core/tests/tree_support.h"

#include "zox_core/layout/direction.h"
#include "zox_core/layout/engine.h"
#include "zox_core/layout/node_layout.h"
#include "zox_core/layout/scroll_layout.h"
#include "zox_core/layout/size_layouts.h"
#include "zox_core/layout/stack_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <thread>

namespace zox_core {
namespace {

using namespace test;
using layout::Proposal;
using zox_geometry::Rect;
using zox_geometry::Size;

// Places its first child at a rectangle the test moves, mirrored or natively.
struct PlaceAt final : layout::Layout {
    // Shared so that a test can move the rectangle after the policy has been handed over: the node
    // holds the policy as const, but that constness does not reach what the pointer points to.
    std::shared_ptr<Rect> rect = std::make_shared<Rect>();
    bool native = false;
    // Reports no size and never measures the children; their frames come from the rectangle alone.
    Size measure(layout::LayoutOps &, std::span<const RNode>, Proposal) const override { return {}; }
    // Every child gets the same rectangle, and the incoming bounds are ignored. A test with
    // several children therefore moves all of them together.
    void place(layout::LayoutOps &ops, std::span<const RNode> children, Rect) const override {
        for (RNode child : children)
            native ? ops.place_child_native(child, *rect) : ops.place_child(child, *rect);
    }
};

// Asks the label spacing and the baseline of each child and keeps the answers.
struct Asker final : layout::Layout {
    // Answers are appended in child order and never cleared, so a second measure pass adds its
    // answers after the first ones.
    std::shared_ptr<std::vector<std::optional<layout::LabelSpacing>>> spacings =
        std::make_shared<std::vector<std::optional<layout::LabelSpacing>>>();
    Size measure(layout::LayoutOps &ops, std::span<const RNode> children, Proposal) const override {
        for (RNode child : children) {
            ops.measure_child(child, Proposal{});
            spacings->push_back(ops.label_spacing(child));
            // The answer is dropped, since the test counts toolkit calls instead. The fixed size
            // makes every pass ask the same question.
            ops.baseline_of(child, Size{50, 20});
        }
        return {};
    }
    void place(layout::LayoutOps &, std::span<const RNode>, Rect) const override {}
};

// Tests here change the tree or a shared rectangle, run a pass, then read the result back from the
// recording toolkit through the node's view.
class LayoutEngine : public testing::TreeTest {
protected:
    // The direction outlives a single test on its thread, so a right-to-left test would mirror the
    // frames of the next one without this reset.
    void TearDown() override {
        layout::set_layout_direction(layout::LayoutDirection::LeftToRight);
        TreeTest::TearDown();
    }
    // The result is dereferenced unchecked, so the node must have a view of its own. A node built
    // with layout_only must not be passed.
    zox_spec::NativeView view(RNode n) {
        return *with_tree([&](TreeOps &t) { return tree_of(t).node(n)->view; });
    }
    // With native false the box has no view, so its children's frames are not expressed in a space
    // of its own.
    RNode box(RNode parent, std::shared_ptr<const layout::Layout> policy, bool native = true) {
        return native ? BuildCx(parent).native("zox.container", std::any(), std::move(policy), {}, false)
                      : BuildCx(parent).layout_only(std::move(policy), {}, false);
    }
    void relayout() {
        with_tree([](TreeOps &t) {
            // Moving a PlaceAt rectangle goes unnoticed by the tree. Without this mark,
            // layout_if_needed would have no reason to run a pass.
            t.mark_layout_dirty();
            t.layout_if_needed();
        });
    }
};

TEST(CacheKey, TenthsOfAPointSaturatingAndNaNAsZero) {
    using layout::cache_key;
    // The largest key stands for an open length and is also where huge lengths saturate, so 1e300,
    // infinity and no length at all share it.
    constexpr std::uint64_t open = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::optional<double> length;
        std::uint64_t key;
    };
    // Keys are the length times ten, rounded: 100.04 gives 1000.4 and so 1000, while 100.05 and
    // 100.06 both give 1001. Negative lengths, minus infinity and NaN all become 0.
    for (Case c :
         {Case{100.04, 1000}, Case{100.0, 1000}, Case{100.06, 1001}, Case{100.05, 1001}, Case{-3.0, 0},
          Case{std::nan(""), 0}, Case{std::numeric_limits<double>::infinity(), open},
          Case{-std::numeric_limits<double>::infinity(), 0}, Case{1e300, open}, Case{std::nullopt, open}})
        EXPECT_EQ(cache_key(Proposal{c.length, std::nullopt}).width, c.key) << c.length.value_or(-1);
}

TEST_F(LayoutEngine, MeasurementsAreCachedPerTenthOfAPoint) {
    RNode text = label(root());
    int asked = 0;
    toolkit().set_measure("zox.label", [&](Proposal p) {
        ++asked;
        return Size{p.width.value_or(0), 10};
    });
    with_tree([&](TreeOps &t) {
        Tree &tree = tree_of(t);
        layout::measure_node(tree, text, Proposal{100.0, std::nullopt});
        // 100.04 has the key 1000, as 100.0 does, so the toolkit is not asked again.
        layout::measure_node(tree, text, Proposal{100.04, std::nullopt});
        EXPECT_EQ(asked, 1);
        layout::measure_node(tree, text, Proposal{100.06, std::nullopt});
        EXPECT_EQ(asked, 2);
        // Keys 1000 and 1001 are already held. Widths 1 and 2 fill the cache to four entries, and
        // width 3 is the fifth, which empties it before being stored.
        for (double w : {1.0, 2.0, 3.0})
            layout::measure_node(tree, text, Proposal{w, std::nullopt});
        // The fifth distinct proposal restarted the cache: only it is left.
        EXPECT_EQ(tree.node(text)->layout.measure_cache.size(), 1u);
        // The entry for 100.0 went with the restart. Five distinct proposals had been asked
        // before, so this makes six.
        layout::measure_node(tree, text, Proposal{100.0, std::nullopt});
        EXPECT_EQ(asked, 6);
    });
}

TEST_F(LayoutEngine, FramesMoveOnlyPastAQuarterPointWithTheResolvedAnimation) {
    auto place = std::make_shared<PlaceAt>();
    RNode holder = box(root(), place);
    RNode text = label(holder);
    zox_spec::AnimSpec spring = zox_spec::AnimSpec::spring(0.3, 0.9);
    // Set on the holder but checked on the label at the end, so the label must pick it up from its
    // ancestor.
    with_tree([&](TreeOps &t) { t.set_implicit_anim(holder, spring); });
    *place->rect = Rect{10, 10, 50, 20};
    relayout();
    struct Case {
        double x;
        bool reframed;
    };
    // The label stands at x 10. A move to 10.2 is 0.2 away and is dropped; 10.5 is 0.5 away from
    // the frame last set and goes through.
    for (Case c : {Case{10.2, false}, Case{10.5, true}}) {
        // Earlier passes have set frames too, so the record is emptied for the count to cover one
        // pass.
        toolkit().clear_calls();
        *place->rect = Rect{c.x, 10, 50, 20};
        relayout();
        EXPECT_EQ(toolkit().count("set_frame"), c.reframed ? 1u : 0u) << c.x;
    }
    EXPECT_EQ(toolkit().find(view(text))->frame_anim, spring);
}

TEST_F(LayoutEngine, CoversAreNeverFramedButTheirChildrenStartAtZero) {
    auto place = std::make_shared<PlaceAt>();
    *place->rect = Rect{5, 6, 30, 40};
    RNode outer = box(root(), std::make_shared<PlaceAt>(), false);
    // The outer policy was not kept in a variable, so it is fetched back from the node. The cast
    // keeps it const, yet its rectangle can still be assigned through the shared pointer.
    std::static_pointer_cast<const PlaceAt>(
        with_tree([&](TreeOps &t) { return tree_of(t).node(outer)->layout.layout; }))
        ->rect->
        operator=(Rect{100, 100, 400, 300});
    RNode cover = BuildCx(outer).native("zox.cover", std::any(), place, {}, false);
    RNode page = label(cover);
    relayout();
    // The outer box places the cover at 100, 100 with size 400 by 300, but no frame reaches the
    // toolkit.
    EXPECT_FALSE(toolkit().find(view(cover))->frame);
    // The page keeps 5, 6 exactly as placed. Had the cover's origin been added, it would stand at
    // 105, 106.
    EXPECT_EQ(toolkit().find(view(page))->frame, (Rect{5, 6, 30, 40}));
}

TEST_F(LayoutEngine, ResizedReachesCanvasesReportedNodesAndNeverLayoutOnlyNodes) {
    auto place = std::make_shared<PlaceAt>();
    RNode holder = box(root(), place, false);
    RNode canvas = leaf(holder, "zox.canvas");
    RNode plain = leaf(holder, "zox.image");
    RNode wrap = wrapper(holder);
    std::map<RNode, int> heard;
    for (RNode n : {canvas, plain, wrap})
        with_tree([&](TreeOps &t) {
            // All three nodes get the same handler, which counts resizes per node and ignores
            // other events.
            t.on_event(n, std::make_shared<const std::function<void(const zox_spec::Event &)>>(
                              [&heard, n](const zox_spec::Event &e) {
                                  if (e.is<zox_spec::Event::Resized>())
                                      ++heard[n];
                              }));
        });
    // The wrapper asks for reports before the first pass and still hears nothing, which shows that
    // asking is not enough without a view.
    layout::report_frames(wrap);
    // The canvas hears both widths without asking. The image starts reporting after the pass at
    // 50, so it hears the change to 60 alone.
    for (double w : {50.0, 60.0}) {
        *place->rect = Rect{0, 0, w, 20};
        relayout();
        if (w == 50.0)
            layout::report_frames(plain);
    }
    EXPECT_EQ(heard[canvas], 2);
    EXPECT_EQ(heard[plain], 1);
    EXPECT_EQ(heard[wrap], 0);
    // Both requests made in this test are withdrawn; the canvas never made one.
    layout::stop_frame_reports(plain);
    layout::stop_frame_reports(wrap);
}

TEST_F(LayoutEngine, FramePatchesFollowTheNewSize) {
    auto place = std::make_shared<PlaceAt>();
    *place->rect = Rect{0, 0, 70, 20};
    RNode holder = box(root(), place, false);
    RNode text = label(holder);
    std::vector<Size> seen;
    // The callback turns the new size into a patch for the view, here the width as an int. It
    // writes to a local vector by reference, so it must be stopped before the test returns.
    layout::patch_on_frame(text, std::make_shared<const std::function<std::optional<std::any>(Size)>>(
                                     [&](Size s) -> std::optional<std::any> {
                                         seen.push_back(s);
                                         return std::any(int(s.width));
                                     }));
    relayout();
    // After this the move to width 90 must produce neither a call nor a patch, which leaves the
    // single size 70 by 20 and the single patch 70.
    layout::stop_frame_patches(text);
    *place->rect = Rect{0, 0, 90, 20};
    relayout();
    EXPECT_EQ(seen, (std::vector<Size>{{70, 20}}));
    const auto &patches = toolkit().find(view(text))->patches;
    ASSERT_EQ(patches.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(patches[0].patch), 70);
}

TEST_F(LayoutEngine, RightToLeftMirrorsPlaceChildButNotNativePlacement) {
    layout::set_layout_direction(layout::LayoutDirection::RightToLeft);
    for (bool native : {false, true}) {
        auto place = std::make_shared<PlaceAt>();
        place->native = native;
        *place->rect = Rect{10, 0, 50, 20};
        // A native holder 200 wide, so the child's frame is in its space.
        auto outer = std::make_shared<PlaceAt>();
        *outer->rect = Rect{0, 0, 200, 100};
        RNode frame = box(root(), outer, false);
        RNode holder = box(frame, place);
        RNode text = label(holder);
        relayout();
        // In a holder 200 wide, a child 50 wide at x 10 is mirrored to 200 - 10 - 50 = 140. Native
        // placement keeps 10.
        EXPECT_EQ(toolkit().find(view(text))->frame->x, native ? 10 : 140) << native;
        // Removes this round's boxes so that the next round lays out its own alone.
        with_tree([&](TreeOps &t) { t.remove_subtree(frame); });
    }
}

TEST_F(LayoutEngine, RightToLeftScrollViewsRevealTheirEndOnce) {
    layout::set_layout_direction(layout::LayoutDirection::RightToLeft);
    auto scroll_layout = std::make_shared<layout::ScrollLayout>(zox_geometry::Insets{}, true);
    RNode scroll = BuildCx(root()).native("zox.scroll", std::any(), scroll_layout, {}, false);
    RNode content = leaf(scroll, "zox.image");
    struct Case {
        double width;
        std::size_t scrolls; // so far
    };
    // Nothing is revealed at 500. Growing to 1000 causes the one scroll, and further growth must
    // not pull the view back to the end.
    for (Case c : {Case{500, 0}, Case{1000, 1}, Case{1200, 1}, Case{1300, 1}}) {
        toolkit().set_natural_size("zox.image", {c.width, 50});
        with_tree([&](TreeOps &t) {
            // The natural size changes inside the toolkit, where the tree cannot see it, so the
            // content has to be marked for measuring by hand.
            t.mark_needs_measure(content);
            t.layout_if_needed();
        });
        EXPECT_EQ(toolkit().count("scroll_to"), c.scrolls) << c.width;
    }
    // A one-point rectangle at the right edge of the content as it was then: 1000 - 1 = 999. It
    // stays there although the content is now 1300 wide.
    EXPECT_EQ(toolkit().find(view(scroll))->scrolled_to, (Rect{999, 0, 1, 1}));
    EXPECT_EQ(toolkit().find(view(scroll))->scroll_content, (Size{1300, 600}));
}

TEST_F(LayoutEngine, LabelSpacingIsSeenThroughFlatWrappersAndAskedOnce) {
    toolkit().set_label_spacing("zox.label", layout::LabelSpacing{3, 5, 2});
    auto asker = std::make_shared<Asker>();
    RNode holder = box(root(), asker, false);
    // Insets in the second and fourth fields leave the label's spacing visible through the
    // wrapper. The 4 in the first field of the next wrapper makes the answer empty.
    RNode flat = BuildCx(holder).layout_only(
        std::make_shared<layout::PaddingLayout>(zox_geometry::Insets{0, 8, 0, 8}), {}, false);
    label(flat);
    RNode padded = BuildCx(holder).layout_only(
        std::make_shared<layout::PaddingLayout>(zox_geometry::Insets{4, 0, 0, 0}), {}, false);
    label(padded);
    label(holder);
    relayout();
    EXPECT_EQ(*asker->spacings,
              (std::vector<std::optional<layout::LabelSpacing>>{layout::LabelSpacing{3, 5, 2}, std::nullopt,
                                                                layout::LabelSpacing{3, 5, 2}}));
    // Makes the holder measure again, so that repeated questions would show up in the count.
    with_tree([&](TreeOps &t) { t.mark_needs_measure(holder); });
    relayout();
    // Two of the three labels are asked: the one in the flat wrapper and the direct one. The
    // padded wrapper answers without asking, and the second pass adds no call.
    EXPECT_EQ(toolkit().count("label_spacing"), 2u);
}

TEST_F(LayoutEngine, BaselinesAreAskedOncePerSize) {
    toolkit().set_baseline("zox.label", [](Size) { return 14.0; });
    auto asker = std::make_shared<Asker>();
    RNode holder = box(root(), asker, false);
    label(holder);
    for (int i = 0; i < 2; ++i) {
        with_tree([&](TreeOps &t) {
            // The flag is set on the holder directly, leaving the label's own state untouched, so
            // a kept baseline can be reused in the second round.
            tree_of(t).node(holder)->layout.needs_measure = true;
            t.mark_layout_dirty();
            t.layout_if_needed();
        });
    }
    EXPECT_EQ(toolkit().count("first_baseline"), 1u);
}

TEST_F(LayoutEngine, StaleNodesGiveNeutralAnswers) {
    RNode gone = label(root());
    with_tree([&](TreeOps &t) {
        // The id is kept after its node is gone, and every call below must cope with it.
        t.remove_subtree(gone);
        Tree &tree = tree_of(t);
        EXPECT_EQ(layout::measure_node(tree, gone, Proposal{10, 10}), (Size{0, 0}));
        layout::place_node(tree, gone, Rect{0, 0, 10, 10}, false, 0, 0);
        // The proposed width 10 is returned as it is, and the open height becomes 0.
        EXPECT_EQ(layout::layout_subtree(tree, gone, Proposal{10, std::nullopt}), (Size{10, 0}));
    });
    // These also have to accept a removed node, and one for which nothing was ever registered.
    layout::stop_frame_patches(gone);
    layout::stop_frame_reports(gone);
}

TEST_F(LayoutEngine, AStackOfLabelsOverTheToolkit) {
    toolkit().set_natural_size("zox.label", {40, 10});
    // No spacing is given, so the stack picks the gap itself, which comes to 8 between these
    // labels.
    auto stack = std::make_shared<layout::StackLayout>(std::nullopt, true, layout::CrossAlign::Start);
    RNode row = box(root(), stack, false);
    RNode a = label(row), b = label(row), c = label(row);
    // Three labels of 40 and two gaps of 8 make 136. Each label then starts 48 after the one
    // before, at 0, 48 and 96.
    with_tree([&](TreeOps &t) { EXPECT_EQ(layout::measure_node(tree_of(t), row, {}), (Size{136, 10})); });
    relayout();
    EXPECT_EQ(toolkit().find(view(a))->frame, (Rect{0, 0, 40, 10}));
    EXPECT_EQ(toolkit().find(view(b))->frame, (Rect{48, 0, 40, 10}));
    EXPECT_EQ(toolkit().find(view(c))->frame, (Rect{96, 0, 40, 10}));
}

TEST(LayoutDirection, LanguageSubtagsDecide) {
    using layout::direction_of_locale;
    using layout::LayoutDirection;
    struct Case {
        const char *tag;
        LayoutDirection direction;
    };
    // The first subtag is compared whole and without regard to case, ending at a hyphen or an
    // underscore: "AR_eg" matches "ar", but "ara" and "arab-EG" do not. An empty tag falls back to
    // left to right.
    for (Case c :
         {Case{"ar-EG", LayoutDirection::RightToLeft}, Case{"AR_eg", LayoutDirection::RightToLeft},
          Case{"he", LayoutDirection::RightToLeft}, Case{"ckb", LayoutDirection::RightToLeft},
          Case{"ckb-IQ", LayoutDirection::RightToLeft}, Case{"CKB_Arab", LayoutDirection::RightToLeft},
          Case{"en-US", LayoutDirection::LeftToRight}, Case{"ara", LayoutDirection::LeftToRight},
          Case{"", LayoutDirection::LeftToRight}, Case{"arab-EG", LayoutDirection::LeftToRight},
          Case{"ku", LayoutDirection::RightToLeft}, Case{"yi", LayoutDirection::RightToLeft}})
        EXPECT_EQ(direction_of_locale(c.tag), c.direction) << c.tag;
}

TEST(LayoutDirection, TheEnvironmentIsReadOncePerThreadAndASetDirectionWins) {
    // A new thread has not read the environment yet. Joining at once keeps the captured locals
    // alive and stops the variable from changing while another of these threads reads it.
    auto on_fresh_thread = [](auto f) {
        std::thread t(f);
        t.join();
    };
    ::unsetenv("ZOX_LOCALE");
    // Starts at the opposite of the expected answer, so the check fails if the thread never writes
    // it.
    bool rtl = true;
    on_fresh_thread([&] { rtl = layout::is_rtl(); });
    EXPECT_FALSE(rtl);
    ::setenv("ZOX_LOCALE", "fa_IR", 1);
    bool later = true;
    on_fresh_thread([&] {
        rtl = layout::is_rtl();
        ::setenv("ZOX_LOCALE", "en", 1);
        // Still right to left, because this thread already read fa_IR; the change to en comes too
        // late for it.
        later = layout::is_rtl();
        layout::set_layout_direction(layout::LayoutDirection::LeftToRight);
        // Stays true only if the first answer held after the change and the direction set
        // explicitly then replaced it.
        later = later && !layout::is_rtl();
    });
    ::unsetenv("ZOX_LOCALE");
    EXPECT_TRUE(rtl);
    EXPECT_TRUE(later);
}

} // namespace
} // namespace zox_core
