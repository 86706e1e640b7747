/*
 * Tests tooltips, touch help and popovers, with the toolkit double recording which popovers are
 * open. A popover follows a Boolean signal, and the signal is set back when the popover is refused
 * or dismissed, so the two agree. Touch help is a popover opened by a long press and closed by a
 * timer. Some work waits for the next frame; those tests install a frame requester first and then
 * send a tick. Everything belongs to a scope, and disposing it has to end timers, frame requests
 * and open popovers.
 */
#include "support.h"

#include "zox_pieces/context/context.h"
#include "zox_pieces/decorators/decorated.h"

#include "zox_core/frame/frame.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/present/task.h"
#include "zox_core/testing/test_posters.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_reactive::Signal;
using zox_spec::Event;

class Help : public TimedPiecesTest {
public:
    // Closed popovers stay in the toolkit's records, so the open flag is counted and not the
    // number of records.
    std::size_t open_popovers() {
        std::size_t n = 0;
        for (const auto &[view, p] : toolkit().popovers())
            n += p.open ? 1 : 0;
        return n;
    }
};

TEST_F(Help, ATooltipFollowsItsTextWithoutARebuild) {
    Signal<std::string> text("first");
    RNode node = build(decorate(TestLeaf{}).tooltip(text));
    EXPECT_EQ(record(node).tooltip, "first");
    toolkit().clear_calls();
    // Writing an equal text must not reach the toolkit. The empty text that follows is a real
    // change and clears the tooltip with one call.
    text.set("first");
    flush();
    EXPECT_EQ(toolkit().count("set_tooltip"), 0u);
    text.set("");
    flush();
    EXPECT_EQ(toolkit().count("set_tooltip"), 1u);
    EXPECT_EQ(record(node).tooltip, "");
    EXPECT_EQ(record(node).gestures,
              std::vector<zox_spec::GestureKind>{}); // a pointer toolkit: no touch help
}

TEST_F(Help, TouchHelpShowsOnALongPressUntilThreeSecondsAfterTheLast) {
    RNode node = build(decorate(TestLeaf{}).touch_help("help text"));
    EXPECT_EQ(record(node).gestures, std::vector<zox_spec::GestureKind>{zox_spec::GestureKind::LongPress});
    send(node, Event::LongPress{{1, 1}});
    EXPECT_EQ(open_popovers(), 1u);
    advance(2000);
    send(node, Event::LongPress{{1, 1}}); // restarts the timer, keeps the popover
    EXPECT_EQ(open_popovers(), 1u);
    EXPECT_EQ(toolkit().count("open_popover"), 1u);
    // The second press at 2000 ms moved the closing time from 3000 to 5000 ms. At 4500 the popover
    // is still open, and after 600 more, at 5100, it is gone.
    advance(2500); // 4.5 s after the first press
    EXPECT_EQ(open_popovers(), 1u);
    advance(600);
    EXPECT_EQ(open_popovers(), 0u);
}

TEST_F(Help, EmptyHelpShowsNothingAndStartsNoTimer) {
    Signal<std::string> text("");
    RNode node = build(decorate(TestLeaf{}).touch_help(text));
    send(node, Event::LongPress{{1, 1}});
    EXPECT_EQ(toolkit().count("open_popover"), 0u);
    // Nothing was due within five seconds, so the ignored press left no hide timer behind.
    EXPECT_EQ(platform().advance(5000), 0u);
}

TEST_F(Help, ARefusedOrDismissedPopoverTurnsItsFlagOff) {
    // The toolkit now refuses to open popovers. The flag has to fall back to false, or setting it
    // to true again would be no change and the later attempt would never start.
    toolkit().answers().open_popovers = false;
    Signal<bool> shown(false);
    RNode anchor = build(TestLeaf{});
    scope_.enter(
        [&] { context::install_popover(anchor, shown, [](BuildCx cx) { TestLeaf{"in"}.build(cx); }); });
    shown.set(true);
    flush();
    EXPECT_FALSE(shown.get_untracked());
    toolkit().answers().open_popovers = true;
    shown.set(true);
    flush();
    ASSERT_EQ(open_popovers(), 1u);
    const zox_core::testing::PopoverRecord &p = toolkit().popovers().begin()->second;
    // The dismissal is reported on the popover's content node, not on the anchor, and turns the
    // signal off just as a refusal does.
    toolkit().send(p.content_node, Event::PopoverDismissed{});
    EXPECT_FALSE(shown.get_untracked());
    EXPECT_EQ(open_popovers(), 0u);
}

TEST_F(Help, DisposingTheScopeLeavesNoTimerAndNoPopover) {
    RNode node = build(decorate(TestLeaf{}).touch_help("help"));
    send(node, Event::LongPress{{1, 1}});
    EXPECT_EQ(open_popovers(), 1u);
    scope_.dispose();
    EXPECT_EQ(open_popovers(), 0u);
    // Closing the popover was itself a toolkit call. Clearing the record here means that anything
    // found after the wait came from a leftover timer.
    toolkit().clear_calls();
    advance(5000); // the hide timer was aborted: nothing reaches the toolkit
    EXPECT_EQ(toolkit().calls().size(), 0u);
    send(node, Event::LongPress{{1, 1}}); // the handler ended with the scope
    EXPECT_EQ(toolkit().count("open_popover"), 0u);
}

TEST_F(Help, OnATouchToolkitATooltipAddsTouchHelpWhereNoLongPressOrMenuIsThere) {
    enum class Setting { Plain, ContextMenu, InsideALongPress, RemovedFirst, ScopeGoneFirst };
    struct Case {
        Setting setting;
        bool touch_help;
    };
    // Touch help is decided on a frame, so the tree has to be able to ask for frames before a
    // tooltip is installed.
    zox_core::frame::install_frame_requester(zox_core::frame::tree_frame_requester());
    double now = 1.0;
    for (Case c : {Case{Setting::Plain, true}, Case{Setting::ContextMenu, false},
                   Case{Setting::InsideALongPress, false}, Case{Setting::RemovedFirst, false},
                   Case{Setting::ScopeGoneFirst, false}}) {
        // Each case gets its own scope below the fixture's, so it can be disposed without touching
        // the next case.
        zox_reactive::Scope owner = scope_.enter([] { return zox_reactive::Scope::child(); });
        // A plain parent that passes layout through. It exists so that one case can put the long
        // press on an ancestor of the anchor instead of the anchor itself.
        RNode holder = build(zox_core::PieceFn([](BuildCx cx) {
            return cx.native("zox.container", zox_spec::ContainerProps{},
                             zox_core::layout::PassThrough::shared(), {}, false);
        }));
        RNode node = build(TestLeaf{"anchor"}, holder);
        with_tree([&](TreeOps &t) {
            if (c.setting == Setting::ContextMenu)
                t.set_context_menu(node, {zox_spec::MenuItem{}});
            if (c.setting == Setting::InsideALongPress)
                t.enable_gesture(holder, zox_spec::GestureKind::LongPress);
        });
        // Counts are compared with this starting value, since other consumers may already be
        // registered.
        const std::size_t consumers = zox_core::frame::frame_consumer_count();
        owner.enter([&] { context::install_tooltip(node, "help", true); });
        EXPECT_EQ(record(node).tooltip, "help");    // the tooltip itself at once
        EXPECT_TRUE(record(node).gestures.empty()); // touch help waits for the next frame
        EXPECT_EQ(zox_core::frame::frame_consumer_count(), consumers + 1);
        if (c.setting == Setting::RemovedFirst)
            with_tree([&](TreeOps &t) { t.remove_subtree(node); });
        if (c.setting == Setting::ScopeGoneFirst) {
            owner.dispose();
            EXPECT_EQ(zox_core::frame::frame_consumer_count(), consumers); // the request went with the scope
        }
        // The time stamp grows by 0.016 with each case, so frames never go back in time across the
        // loop.
        toolkit().tick(zox_spec::FrameStamp{std::nullopt, now += 0.016});
        flush();
        EXPECT_EQ(zox_core::frame::frame_consumer_count(), consumers) << int(c.setting); // once, then gone
        // The anchor is no longer in the tree, so there is nothing to press; that the request was
        // dropped without trouble is all this case checks.
        if (c.setting == Setting::RemovedFirst)
            continue;
        // In the case with an outer long press the gesture sits on the holder, so the anchor's own
        // list stays empty there too.
        bool long_press = !record(node).gestures.empty();
        EXPECT_EQ(long_press, c.touch_help) << int(c.setting);
        send(node, Event::LongPress{{1, 1}});
        EXPECT_EQ(open_popovers(), c.touch_help ? 1u : 0u) << int(c.setting);
        // For ScopeGoneFirst this is the second dispose of the same scope, which has to be
        // harmless.
        owner.dispose();
        EXPECT_EQ(open_popovers(), 0u);
    }
}

TEST_F(Help, APopoverInstalledWhileVisibleOpensOnTheNextFrame) {
    zox_core::frame::install_frame_requester(zox_core::frame::tree_frame_requester());
    // The signal is true before the popover is installed, so there is no change to react to and
    // the first opening must come from the installation itself.
    Signal<bool> shown(true);
    RNode anchor = build(TestLeaf{});
    scope_.enter(
        [&] { context::install_popover(anchor, shown, [](BuildCx cx) { TestLeaf{"in"}.build(cx); }); });
    flush();
    EXPECT_EQ(toolkit().count("open_popover"), 0u); // the anchor is still being built
    // The first frame opens the popover, once the anchor is in place. Later changes of the signal
    // need only a flush.
    toolkit().tick(zox_spec::FrameStamp{std::nullopt, 1.0});
    flush();
    EXPECT_EQ(open_popovers(), 1u);
    shown.set(false);
    flush();
    EXPECT_EQ(open_popovers(), 0u);
    shown.set(true); // from now on at once
    flush();
    EXPECT_EQ(open_popovers(), 1u);
}

} // namespace
} // namespace zox_pieces::test
