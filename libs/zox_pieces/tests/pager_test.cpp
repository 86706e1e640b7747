/*
 * Checks the pager, pull to refresh and the tab pieces against a recording toolkit. The pager
 * tests play the native side by sending short text reports, then read the drag, progress and
 * selection that result, or the patches sent back. A report names the generation it belongs to,
 * and one that differs from the generation in the current state is ignored. Values therefore
 * travel both ways through the same signals, and several tests make sure that a report is not
 * echoed to the node it came from.
 */
#include "support.h"

#include "zox_pieces/pager/pager.h"
#include "zox_pieces/pullrefresh/pull_refresh.h"
#include "zox_pieces/tabs/tabs.h"

#include "zox_core/layout/pass_through.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/pager_props.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zox_pieces::test {
namespace {

using zox_core::AnyPiece;
using zox_reactive::AnyBinding;
using zox_reactive::Signal;
using zox_spec::Cap;
using zox_spec::Event;
using zox_spec::PagerState;
using zox_spec::Support;

// The fixture answers that a native pager exists. A test of the composed form has to change that
// answer before it calls make().
class Pagers : public PiecesTest {
public:
    void SetUp() override {
        PiecesTest::SetUp();
        toolkit().set_natural_size("zox.label", {50, 20});
        // The native pager, which GTK lacks, unless a test says otherwise.
        toolkit().answers().capabilities[Cap::Pager] = Support::Native;
    }
    // Page keys in the order they were selected, not positions. Nothing clears the list, so
    // expected values build up through a test.
    std::vector<std::uint64_t> selected;
    // Builds three pages whatever keys the state lists. Progress is bound only when a signal is
    // given; the callback records into this fixture.
    RNode make(Signal<PagerState> state, Signal<bool> dragging, std::optional<Signal<double>> progress = {}) {
        std::vector<pager::Pager::PageFn> pages;
        for (int i = 0; i < 3; ++i)
            pages.emplace_back([i] { return AnyPiece(TestLeaf{"page " + std::to_string(i)}); });
        pager::Pager p(std::move(pages), state,
                       std::make_shared<const std::function<void(std::uint64_t)>>(
                           [this](std::uint64_t key) { selected.push_back(key); }),
                       dragging);
        if (progress)
            p = std::move(p).progress(AnyBinding<double>(*progress));
        return build(std::move(p));
    }
    static Event report(std::string text) { return Event::Custom{"pager", std::move(text), 0}; }
};

TEST(PagerWords, GenerationsAndNumbersParseStrictly) {
    struct Case {
        const char *word;
        std::optional<std::uint64_t> value;
    };
    // One leading plus is allowed, a minus is not, and the whole word must be digits after that.
    // The last value, about 1e20, is above the 64-bit limit of about 1.8e19 and is refused rather
    // than wrapped.
    for (Case c : {Case{"7", 7}, Case{"+7", 7}, Case{"+", std::nullopt}, Case{"-", std::nullopt},
                   Case{"-1", std::nullopt}, Case{"7x", std::nullopt}, Case{"", std::nullopt},
                   Case{"++7", std::nullopt}, Case{"99999999999999999999", std::nullopt}})
        EXPECT_EQ(pager::parse_unsigned(c.word), c.value) << c.word;
    EXPECT_EQ(pager::parse_finite("0.25"), 0.25);
    EXPECT_EQ(pager::parse_finite("-1.5"), -1.5);
    // 1e999 is well formed but too large for a double, so it is refused along with the spelled-out
    // infinities.
    for (const char *bad : {"nan", "inf", "-inf", "1e999", "0.5x", ""})
        EXPECT_FALSE(pager::parse_finite(bad).has_value()) << bad;
}

TEST_F(Pagers, ReportsOfTheCurrentGenerationDriveTheDragAndSelection) {
    // The state holds the keys 10, 20 and 30, the current key 10 and generation 4, which the
    // reports below must name.
    Signal<PagerState> state(PagerState{{10, 20, 30}, 10, 4});
    Signal<bool> dragging(false);
    Signal<double> progress(0.0);
    RNode node = make(state, dragging, progress);
    EXPECT_EQ(kind(node), "zox.piece.pager");
    EXPECT_EQ(props<zox_spec::PagerProps>(node), (zox_spec::PagerProps{3, true}));
    struct Case {
        const char *text;
        bool dragging;
        std::vector<std::uint64_t> selected;
        double progress;
    };
    // The rows build on each other. Generation 3 is stale, so "begin 3" starts no drag and "settle
    // 3 20" ends none. Malformed or non-finite progress keeps 0.4. "settle 4 99" ends the drag but
    // selects nothing, since 99 is not a key; "settle 4 20" does both. An unknown word such as
    // "flip" changes nothing.
    for (Case c :
         {Case{"begin 3", false, {}, 0}, Case{"begin 4", true, {}, 0}, Case{"progress 4 0.4", true, {}, 0.4},
          Case{"progress 4 nan", true, {}, 0.4}, Case{"progress 4 inf", true, {}, 0.4},
          Case{"progress 4", true, {}, 0.4}, Case{"progress 4 0.5 extra", true, {}, 0.4},
          Case{"settle 3 20", true, {}, 0.4}, Case{"settle 4 99", false, {}, 0.4},
          Case{"begin +4", true, {}, 0.4}, Case{"settle 4", false, {}, 0.4}, Case{"begin 4", true, {}, 0.4},
          Case{"settle 4 20", false, {20}, 0.4}, Case{"flip 4", false, {20}, 0.4}}) {
        send(node, report(c.text));
        flush();
        EXPECT_EQ(dragging.get_untracked(), c.dragging) << c.text;
        EXPECT_EQ(selected, c.selected) << c.text;
        EXPECT_EQ(progress.get_untracked(), c.progress) << c.text;
    }
    send(node, report("begin 4"));
    send(node, Event::Select{2});
    EXPECT_EQ(selected, std::vector<std::uint64_t>{20}); // ignored during a drag
    send(node, report("settle 4"));
    // Select carries a position: 2 stands for key 30, and 3 is past the end and ignored. Key 30
    // appears once, so the Select sent during the drag was dropped, not kept for later.
    send(node, Event::Select{2});
    send(node, Event::Select{3});
    EXPECT_EQ(selected, (std::vector<std::uint64_t>{20, 30}));

    state.set(PagerState{{10, 20, 30}, 30, 5});
    flush();
    EXPECT_EQ(last_patch<zox_spec::PagerPatch>(node),
              (zox_spec::PagerPatch{zox_spec::PagerPatch::State{PagerState{{10, 20, 30}, 30, 5}}}));
}

TEST_F(Pagers, TheNativePagerHearsTheApplicationsProgressButNotItsOwnReports) {
    Signal<PagerState> state(PagerState{{10, 20}, 10, 1});
    Signal<bool> dragging(false);
    Signal<double> progress(0.0);
    int writes = 0;
    RNode node = make(state, dragging, progress);
    // Counts changes of the signal after the initial value, whoever made them, so that writes can
    // be told apart from patches.
    zox_reactive::watch([progress] { return progress.get(); }, [&](const double &) { ++writes; });
    flush();
    EXPECT_EQ(patches(node), 0u); // the first value is the node's own
    using Progress = zox_spec::PagerPatch::Progress;
    struct Case {
        const char *report; // a native report, or none for an application write
        double write;
        std::optional<double> patched; // the progress sent to the node, if any
        double held;
        int writes;
    };
    // An application write of 0.3 is patched; a report of 0.4 changes the signal but is not sent
    // back. A report only 1e-10 away is not even written. The application's 0.4000000002 is
    // stored, but it is so close to what the node reported that no patch follows. The last row
    // names generation 0 and is ignored.
    for (Case c : {Case{nullptr, 0.3, 0.3, 0.3, 1}, Case{"progress 1 0.4", 0, std::nullopt, 0.4, 2},
                   Case{"progress 1 0.4000000001", 0, std::nullopt, 0.4, 2},
                   Case{"progress 1 nan", 0, std::nullopt, 0.4, 2},
                   Case{nullptr, 0.4000000002, std::nullopt, 0.4000000002, 3},
                   Case{nullptr, 0.6, 0.6, 0.6, 4}, Case{"progress 0 0.9", 0, std::nullopt, 0.6, 4}}) {
        std::size_t before = patches(node);
        if (c.report)
            send(node, report(c.report));
        else
            progress.set(c.write);
        flush();
        // This comparison allows only a few units in the last place, so it still tells 0.4 from
        // 0.4000000001.
        EXPECT_DOUBLE_EQ(progress.get_untracked(), c.held) << (c.report ? c.report : "write");
        EXPECT_EQ(writes, c.writes) << (c.report ? c.report : "write");
        if (c.patched) {
            ASSERT_EQ(patches(node), before + 1) << c.write;
            EXPECT_EQ(last_patch<zox_spec::PagerPatch>(node), zox_spec::PagerPatch{Progress{*c.patched}});
        } else {
            EXPECT_EQ(patches(node), before) << (c.report ? c.report : "write");
        }
    }
}

TEST_F(Pagers, TheIndexFollowsTheCurrentPagesPosition) {
    Signal<PagerState> state(PagerState{{10, 20, 30}, 20, 1});
    Signal<bool> dragging(false);
    // Starts at a value no page has, so the 1.0 read below must have come from the pager: key 20
    // is at position 1.
    Signal<double> index(-1.0);
    int writes = 0;
    std::vector<pager::Pager::PageFn> pages;
    for (int i = 0; i < 3; ++i)
        pages.emplace_back([] { return AnyPiece(TestLeaf{"page"}); });
    // No selection callback is given; the index is worked out from the state alone.
    build(pager::Pager(std::move(pages), state, nullptr, dragging).index(AnyBinding<double>(index)));
    zox_reactive::watch([index] { return index.get(); }, [&](const double &) { ++writes; });
    flush();
    EXPECT_EQ(index.get_untracked(), 1.0);
    struct Case {
        PagerState state;
        double index;
        int writes;
    };
    // Key 30 is at position 2, then at 0 after the reorder, which is one write each. Dropping key
    // 20 leaves 30 at position 0, so the index is not written again.
    for (Case c :
         {Case{PagerState{{10, 20, 30}, 30, 1}, 2.0, 1}, Case{PagerState{{10, 20, 30}, 99, 1}, 2.0, 1},
          Case{PagerState{{30, 10, 20}, 30, 2}, 0.0, 2}, Case{PagerState{{30, 10}, 30, 3}, 0.0, 2}}) {
        state.set(c.state);
        flush();
        EXPECT_EQ(index.get_untracked(), c.index) << c.state.current; // a key not in the list keeps the index
        EXPECT_EQ(writes, c.writes) << c.state.current;
    }
}

TEST_F(Pagers, TheComposedPagerPresentsExactlyTheCurrentPage) {
    // Replaces the fixture's native answer before the build, which gives a container holding all
    // the pages instead of a pager node.
    toolkit().answers().capabilities[Cap::Pager] = Support::Composed;
    Signal<PagerState> state(PagerState{{10, 20, 30}, 20, 1});
    Signal<bool> dragging(false);
    RNode node = make(state, dragging);
    EXPECT_EQ(kind(node), "zox.container");
    std::vector<RNode> pages = children(node);
    ASSERT_EQ(pages.size(), 3u);
    // Reads the flag from the first child of each page's wrapper. All three pages stay in the
    // tree; only which one is presented changes.
    auto presented = [&] {
        std::vector<bool> out;
        for (RNode p : pages)
            out.push_back(record(children(p)[0]).presented);
        return out;
    };
    EXPECT_EQ(presented(), (std::vector<bool>{false, true, false}));
    state.set(PagerState{{10, 20, 30}, 30, 1});
    flush();
    EXPECT_EQ(presented(), (std::vector<bool>{false, false, true}));
}

TEST_F(Pagers, OneRefreshAtATime) {
    Signal<bool> refreshing(false);
    int calls = 0;
    RNode node = build(TestLeaf{"list"});
    scope_.enter([&] {
        pullrefresh::wire(node, refreshing, std::make_shared<const std::function<void()>>([&] { ++calls; }));
    });
    send(node, Event::Custom{"pullrefresh:begin", "", 0});
    // The first begin has already set refreshing, so the second finds a refresh under way and does
    // not call back.
    send(node, Event::Custom{"pullrefresh:begin", "", 0});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(refreshing.get_untracked());
    // Toggle{false} ends the refresh without a callback, and Toggle{true} then starts a new one
    // just as a begin would.
    send(node, Event::Toggle{false});
    EXPECT_FALSE(refreshing.get_untracked());
    EXPECT_EQ(calls, 1);
    send(node, Event::Toggle{true});
    EXPECT_EQ(calls, 2);

    // Refreshing itself is reported as composed even when the toolkit has no support for it. The
    // gesture has no such fallback and stays unsupported.
    for (auto [answer, shown] :
         {std::pair{Support::Native, Support::Native}, std::pair{Support::Composed, Support::Composed},
          std::pair{Support::Unsupported, Support::Composed}}) {
        toolkit().answers().capabilities[Cap::PullRefresh] = answer;
        EXPECT_EQ(pullrefresh::support(), shown);
    }
    toolkit().answers().capabilities[Cap::PullRefreshGesture] = Support::Unsupported;
    EXPECT_EQ(pullrefresh::gesture_support(), Support::Unsupported);
}

TEST_F(Pagers, ATabHostPatchesOnlyOnAChangeAndAStaleMoveGivesAPlaceholder) {
    Signal<bool> flag(false);
    RNode host = build(tabs::TabChromeHost(TestLeaf{"tabs"}, flag));
    // Writing false over false is no change, so even after the flush the host has no patch.
    flag.set(false);
    flush();
    EXPECT_EQ(patches(host), 0u);
    flag.set(true);
    flush();
    EXPECT_EQ(last_patch<zox_spec::DocumentTabsPatch>(host), (zox_spec::DocumentTabsPatch{true}));

    RNode tab = build(TestLeaf{"content"});
    RNode target = build(TestLeaf{"other"});
    // The node is removed while its key is still held, which makes the stale target used for the
    // second move.
    with_tree([&](TreeOps &t) { t.remove_subtree(target); });
    RNode a = build(zox_core::PieceFn(
        [](BuildCx cx) { return cx.layout_only(zox_core::layout::PassThrough::shared(), {}, false); }));
    // Moving returns the very same node under its new parent, so the content is not built again.
    RNode moved = build(tabs::MoveTab(tab), a);
    EXPECT_EQ(moved, tab);
    EXPECT_EQ(parent(tab), a);
    std::size_t before = children(a).size();
    RNode placeholder = build(tabs::MoveTab(target), a); // a removed node's key is stale
    EXPECT_NE(placeholder, target);
    EXPECT_EQ(kind(placeholder), "zox.layout");
    // The placeholder is added next to the tab already moved there, so a stale key still yields a
    // real node in the expected place.
    EXPECT_EQ(children(a).size(), before + 1);
}

} // namespace
} // namespace zox_pieces::test
