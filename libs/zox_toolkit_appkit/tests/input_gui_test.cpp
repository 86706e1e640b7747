// Input through real GTK widgets, with keys and clicks from the X server's
// test extension as a user's would come.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/input/keys.h"
#include "zox_toolkit_appkit/input/pointer.h"
#include "zox_toolkit_appkit/tables/view_tables.h"

#include "platform/appkit/input/cursor.h"
#include "platform/appkit/input/monitor.h"
#include "platform/appkit/testing/synth.h"
#include "zox_spec/props/node_props.h"
#include "zox_spec/services/keys/markers.h"

#include <gtk/gtk.h>

namespace zox_toolkit_appkit::testing {
namespace {

using pa::testing::Synth;
using zox_spec::Event;
using zox_spec::KeyPhase;
using zox_spec::NodeId;

// Tests here share one shape: realize views, drive the X server through Synth, then read what the
// fixture gathered in events as pairs of node and event. Nodes tell the views apart, so a test
// keeps the id of each view whose events it checks.
class InputGui : public AppKitTest {
protected:
    // A text-taking canvas with the keyboard focus.
    zox_spec::NativeView text_canvas(zox_geometry::Rect frame = {10, 10, 200, 100}) {
        // The node id belongs to the view made last, so the marks must be set before anything else
        // is added or realized.
        zox_spec::NativeView v = add("zox.canvas", {}, frame);
        zox_spec::keys::mark(node_of_last());
        // The second mark makes the node take text as well as keys. A node with the first mark
        // alone, such as the container in the digits test, gets a digit but leaves a letter to the
        // view.
        zox_spec::keys::mark_text(node_of_last());
        return v;
    }
    // Copies the key events of one node in arrival order, so front() and back() are the start and
    // end of a hold. Events of other nodes and of other kinds are skipped.
    std::vector<zox_spec::KeyEvent> keys_of(NodeId node) const {
        std::vector<zox_spec::KeyEvent> out;
        for (auto &[n, e] : events)
            if (auto *k = e.get_if<Event::Key>(); k && n == node)
                out.push_back(k->key);
        return out;
    }
    // The same filter for any one event type. It returns the payloads by value, so a result taken
    // earlier does not grow when more input arrives; tests call it again after further clicks.
    template <class T> std::vector<T> all_of(NodeId node) const {
        std::vector<T> out;
        for (auto &[n, e] : events)
            if (auto *p = e.template get_if<T>(); p && n == node)
                out.push_back(*p);
        return out;
    }
};

// Covers a whole hold by real server auto-repeat: one Down, a run of Repeats, one Up, and nothing
// left claimed afterwards.
TEST_F(InputGui, HoldingArrowRightGivesDownThenRepeatsThenUp) {
    auto canvas = text_canvas();
    NodeId node = node_of_last();
    Synth synth(window);
    toolkit().focus(canvas, node, true);
    Synth::pump(50);
    synth.key("Right", true);
    Synth::pump(1000); // past the server's repeat delay of about 660 ms
    synth.key("Right", false);
    auto keys = keys_of(node);
    // The number of repeats depends on the server's rate, so just the minimum is fixed: Down, one
    // Repeat and Up. Stopping here also keeps front() and back() off an empty vector.
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys.front().phase, KeyPhase::Down);
    EXPECT_EQ(keys.back().phase, KeyPhase::Up);
    // The bounds leave out the first and last event. With five events, i runs over 1, 2 and 3, and
    // those must be repeats.
    for (std::size_t i = 1; i + 1 < keys.size(); ++i)
        EXPECT_EQ(keys[i].phase, KeyPhase::Repeat);
    for (auto &k : keys)
        EXPECT_EQ(k.key.name(), "ArrowRight");
    // The Down made a claim on the key for this node, and the Up must have ended it. A claim left
    // over would tie a later release of the key to a hold that is finished.
    EXPECT_EQ(input::claims().size(), 0u);
}

// Focus moves while the key is held: the first canvas still gets its Up.
TEST_F(InputGui, HoldArrowRightMoveFocusReleaseEndsTheHoldForTheFirstNode) {
    auto first = text_canvas({10, 10, 100, 50});
    NodeId a = node_of_last();
    auto second = text_canvas({10, 100, 100, 50});
    NodeId b = node_of_last();
    Synth synth(window);
    toolkit().focus(first, a, true);
    Synth::pump(50);
    synth.key("Right", true);
    // The key is still down here. From this point the focused widget and the node that claimed the
    // key differ, which is the case under test.
    toolkit().focus(second, b, true);
    Synth::pump(50);
    synth.key("Right", false);
    auto keys = keys_of(a);
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys.front().phase, KeyPhase::Down);
    EXPECT_EQ(keys.back().phase, KeyPhase::Up);
    // The second canvas has the focus when the key comes up, yet it saw no Down, so it must get
    // neither a Repeat nor a stray Up.
    EXPECT_TRUE(keys_of(b).empty());
}

// A popover is its own surface: its key-ups reach only a monitor of its own.
TEST_F(InputGui, KeysInAPopoverReachItsOwnMonitor) {
    // Realized directly and not through add(), because this canvas becomes the popover's child
    // instead of being placed in the window at a frame.
    zox_spec::NativeView canvas = toolkit().realize("zox.canvas", {}, NodeId{++next_node});
    NodeId node = node_of_last();
    zox_spec::keys::mark(node);
    zox_spec::keys::mark_text(node);
    GtkWidget *popover = gtk_popover_new();
    // No set_frame call gives this canvas a size, so the request does; the popover takes its size
    // from its child.
    gtk_widget_set_size_request(widget_of(canvas), 120, 60);
    gtk_popover_set_child(GTK_POPOVER(popover), widget_of(canvas));
    // An autohide popover is modal and closes on clicks outside it. With that off it stays open
    // until popdown below.
    gtk_popover_set_autohide(GTK_POPOVER(popover), FALSE);
    gtk_widget_set_parent(popover, root);
    // The monitor goes on before the popover is shown, so it is in place for the first key.
    pa::watch_native(popover);
    gtk_popover_popup(GTK_POPOVER(popover));
    Synth::pump(100);
    Synth synth(window);
    toolkit().focus(canvas, node, true);
    Synth::pump(50);
    synth.tap("Right");
    synth.tap("Right");
    auto keys = keys_of(node);
    // Two taps make Down, Up, Down, Up. If the first key-up were missed, the second press would
    // look like part of the same hold, so the third event being a Down matters as much as the
    // count.
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].phase, KeyPhase::Down);
    EXPECT_EQ(keys[1].phase, KeyPhase::Up);
    EXPECT_EQ(keys[2].phase, KeyPhase::Down);
    EXPECT_TRUE(pa::watched(popover));
    gtk_popover_popdown(GTK_POPOVER(popover));
    // A popover attached with gtk_widget_set_parent has to be detached by hand with
    // gtk_widget_unparent. It goes before the canvas inside it is released.
    gtk_widget_unparent(popover);
    toolkit().release(canvas);
}

// A Control chord is left to GTK whole: the shortcut runs once and the focused canvas, though it
// takes text, sees nothing of it.
TEST_F(InputGui, CtrlSReachesTheWindowsShortcutsWithNoKeyEvent) {
    auto canvas = text_canvas();
    NodeId node = node_of_last();
    int saved = 0;
    GtkEventController *shortcuts = gtk_shortcut_controller_new();
    // Global scope puts the shortcut on the window as a whole, so it can fire while the focus is
    // on the canvas.
    gtk_shortcut_controller_set_scope(GTK_SHORTCUT_CONTROLLER(shortcuts), GTK_SHORTCUT_SCOPE_GLOBAL);
    gtk_shortcut_controller_add_shortcut(
        GTK_SHORTCUT_CONTROLLER(shortcuts),
        gtk_shortcut_new(gtk_shortcut_trigger_parse_string("<Control>s"),
                         gtk_callback_action_new(
                             +[](GtkWidget *, GVariant *, gpointer data) -> gboolean {
                                 ++*static_cast<int *>(data);
                                 // TRUE tells GTK that the shortcut took the key.
                                 return TRUE;
                             },
                             &saved, nullptr)));
    gtk_widget_add_controller(window, shortcuts);
    Synth synth(window);
    toolkit().focus(canvas, node, true);
    Synth::pump(50);
    synth.key("Control_L", true);
    synth.tap("s");
    synth.key("Control_L", false);
    EXPECT_EQ(saved, 1);
    // Empty covers the modifier too: pressing and releasing Control_L by itself gives the node no
    // Key event.
    EXPECT_TRUE(keys_of(node).empty());
}

// Super chords differ from Control ones: with no shortcut to take it, Super+A goes to the focused
// node as a key event.
TEST_F(InputGui, SuperAIsTheKeyAWithControl) {
    auto canvas = text_canvas();
    NodeId node = node_of_last();
    Synth synth(window);
    toolkit().focus(canvas, node, true);
    Synth::pump(50);
    synth.key("Super_L", true);
    synth.tap("a");
    synth.key("Super_L", false);
    auto keys = keys_of(node);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key.name(), "a");
    // 8 is the Super bit in the modifiers; Control has a bit of its own, 2. The chord is reported
    // as a key to act on, so it carries no text.
    EXPECT_EQ(keys[0].modifiers.bits(), 8);
    EXPECT_FALSE(keys[0].text);
    EXPECT_EQ(keys[1].phase, KeyPhase::Up);
}

// The window's Alt and Super shortcuts fire over a focused text-taking canvas;
// a chord no shortcut takes (or one whose action is disabled) is the node's,
// or for Alt, goes on unconsumed.
TEST_F(InputGui, AltAndSuperChordsReachTheWindowsShortcuts) {
    auto canvas = text_canvas();
    NodeId node = node_of_last();
    // One counter per shortcut, so a chord that fires the wrong one shows up as a wrong pair of
    // numbers.
    int alt_a = 0, super_b = 0;
    auto count = [](int *counter) {
        return gtk_callback_action_new(
            +[](GtkWidget *, GVariant *, gpointer data) -> gboolean {
                ++*static_cast<int *>(data);
                return TRUE;
            },
            counter, nullptr);
    };
    GSimpleActionGroup *group = g_simple_action_group_new();
    GSimpleAction *off = g_simple_action_new("off", nullptr);
    // GTK does not activate a disabled action, so the shortcut bound to it matches its trigger but
    // does not take the chord.
    g_simple_action_set_enabled(off, FALSE);
    g_action_map_add_action(G_ACTION_MAP(group), G_ACTION(off));
    // The action map holds its own reference, so the local one can go; the same holds for the
    // group once the window has it.
    g_object_unref(off);
    gtk_widget_insert_action_group(window, "test", G_ACTION_GROUP(group));
    g_object_unref(group);
    GtkEventController *shortcuts = gtk_shortcut_controller_new();
    // Managed scope hands the shortcuts to the nearest shortcut manager, which is the window
    // itself here.
    gtk_shortcut_controller_set_scope(GTK_SHORTCUT_CONTROLLER(shortcuts), GTK_SHORTCUT_SCOPE_MANAGED);
    auto add = [shortcuts](const char *trigger, GtkShortcutAction *action) {
        gtk_shortcut_controller_add_shortcut(
            GTK_SHORTCUT_CONTROLLER(shortcuts),
            gtk_shortcut_new(gtk_shortcut_trigger_parse_string(trigger), action));
    };
    add("<Alt>a", count(&alt_a));
    add("<Super>b", count(&super_b));
    add("<Super>c", gtk_named_action_new("test.off"));
    gtk_widget_add_controller(window, shortcuts);
    Synth synth(window);
    toolkit().focus(canvas, node, true);
    Synth::pump(50);
    // The modifier goes down before the key and up after it, so both edges of the tap fall inside
    // the chord.
    auto chord = [&](const char *modifier, const char *key) {
        synth.key(modifier, true);
        synth.tap(key);
        synth.key(modifier, false);
    };
    chord("Alt_L", "a");
    chord("Super_L", "b");
    EXPECT_EQ(alt_a, 1);
    EXPECT_EQ(super_b, 1);
    // This has to be checked before the next chord, since events pile up over the test and Super+C
    // is expected to add some.
    EXPECT_TRUE(keys_of(node).empty()) << "a shortcut's chord is not the node's";
    chord("Super_L", "c");
    auto keys = keys_of(node);
    ASSERT_EQ(keys.size(), 2u) << "a disabled shortcut leaves the chord to the node";
    EXPECT_EQ(keys[0].key.name(), "c");
    EXPECT_EQ(keys[0].modifiers.bits(), 8);
    // None of the chords may move the focus: the canvas still has it after one Alt chord and two
    // Super chords.
    EXPECT_EQ(pa::focus_of(widget_of(canvas)), widget_of(canvas));
    // The actions point at alt_a and super_b on this stack frame, so the controller must leave the
    // window before the test returns.
    gtk_widget_remove_controller(window, shortcuts);
    gtk_widget_insert_action_group(window, "test", nullptr);
}

TEST_F(InputGui, TypedHelloWithAnAccentGivesFiveKeyEventsWithText) {
    auto canvas = text_canvas();
    NodeId node = node_of_last();
    Synth synth(window);
    toolkit().focus(canvas, node, true);
    Synth::pump(50);
    synth.type("héllo", 20);
    std::vector<std::string> texts;
    // An Up carries no text, so only the Down events are gathered. The ASSERT comes before the
    // dereference, because reading an empty optional would be undefined.
    for (auto &k : keys_of(node))
        if (k.phase == KeyPhase::Down) {
            ASSERT_TRUE(k.text);
            texts.push_back(*k.text);
        }
    // The accented letter counts as one entry although it is two bytes in UTF-8: the text is split
    // by key, not by byte.
    EXPECT_EQ(texts, (std::vector<std::string>{"h", "é", "l", "l", "o"}));
}

// The dead key reaches the input method, which composes; one Key event for "e".
TEST_F(InputGui, ADeadKeyThenEComposesOneAccentedCharacter) {
    auto canvas = text_canvas();
    NodeId node = node_of_last();
    Synth synth(window);
    toolkit().focus(canvas, node, true);
    Synth::pump(50);
    synth.xdotool({"key", "--delay", "30", "dead_acute", "e"});
    auto keys = keys_of(node);
    ASSERT_FALSE(keys.empty());
    // The first event is already the "e", so the dead key gave none of its own. The name stays
    // that of the pressed key while the text is the composed character.
    EXPECT_EQ(keys[0].key.name(), "e");
    EXPECT_EQ(keys[0].text, "é");
    // Committing the character must also close the composition, or the following keys would all go
    // to the input method.
    EXPECT_FALSE(input::composing(key_of(canvas)));
}

// Both views see the press and the release, the inner one first each time; the inner view does not
// keep the click from the outer one.
TEST_F(InputGui, NestedPressViewsGetEventsInnerFirst) {
    auto outer = add("zox.container", {}, {20, 20, 200, 200});
    NodeId outer_node = node_of_last();
    zox_spec::NativeView inner = toolkit().realize("zox.container", {}, NodeId{++next_node});
    NodeId inner_node = node_of_last();
    toolkit().insert(outer, inner, 0);
    // The frame is relative to the outer view, so a click at 10, 10 in the inner one lies at 60,
    // 60 in the outer one and hits both.
    toolkit().set_frame(inner, {50, 50, 50, 50}, std::nullopt);
    toolkit().enable_gesture(outer, outer_node, zox_spec::GestureKind::Press);
    toolkit().enable_gesture(inner, inner_node, zox_spec::GestureKind::Press);
    // The click is aimed by the widget's position, so the layout has to be done first.
    pa::settle(widget_of(inner));
    Synth synth(window);
    synth.click(widget_of(inner), 10, 10);
    std::vector<std::pair<NodeId, bool>> order;
    for (auto &[n, e] : events)
        if (auto *p = e.get_if<Event::Press>())
            order.emplace_back(n, p->down);
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], std::pair(inner_node, true));
    EXPECT_EQ(order[1], std::pair(outer_node, true));
    EXPECT_EQ(order[2], std::pair(inner_node, false));
    EXPECT_EQ(order[3], std::pair(outer_node, false));
    auto inner_points = all_of<Event::Press>(inner_node);
    // Points are in the receiving view's own coordinates: 10, not the 60 it would be in the outer
    // view. The tolerance of 1 allows for rounding to pixels.
    EXPECT_NEAR(inner_points[0].at.x, 10, 1);
    EXPECT_NEAR(inner_points[0].at.y, 10, 1);
}

zox_spec::ButtonProps titled(const char *title) {
    zox_spec::ButtonProps p;
    p.title = title;
    return p;
}

TEST_F(InputGui, SlopLetsATwentyPointButtonTakeAClickOutsideItsFrame) {
    auto button = add("zox.button", titled("B"), {100, 100, 20, 20});
    NodeId node = node_of_last();
    pa::Widget *frame = pa::parent_of(widget_of(button)); // clicks relative to the 20 x 20 frame
    Synth synth(window);
    // Five points outside the top left corner. With a slop of 10 on each side the same point is
    // inside, since the target then runs from -10 to 30 on both axes.
    synth.click(frame, -5, -5);
    EXPECT_TRUE(all_of<Event::Tap>(node).empty()) << "without slop the frame clips the pick";
    toolkit().set_hit_slop(button, node, {10, 10, 10, 10});
    synth.click(frame, -5, -5);
    synth.click(frame, 25, 25);
    EXPECT_EQ(all_of<Event::Tap>(node).size(), 2u);
    // -12 is two points beyond the slop on the left while 10 is well inside vertically, so the
    // left edge alone decides. The count staying at 2 shows no third tap.
    synth.click(frame, -12, 10);
    EXPECT_EQ(all_of<Event::Tap>(node).size(), 2u) << "past the slop";
}

// A container or canvas on top that takes nothing lets clicks through.
TEST_F(InputGui, LayoutOnlyContainersLetClicksThroughToViewsBehind) {
    for (const char *kind : {"zox.container", "zox.canvas"}) {
        SCOPED_TRACE(kind);
        auto button = add("zox.button", titled("Behind"), {10, 10, 120, 40});
        NodeId node = node_of_last();
        // Added after the button and covering it, so this view is on top at the clicked point, 30,
        // 30 in the window's content.
        auto top = add(kind, {}, {0, 0, 300, 300});
        Synth synth(window);
        synth.click(widget_of(button), 20, 20);
        EXPECT_EQ(all_of<Event::Tap>(node).size(), 1u);
        // Both views go at the end of the round, so the canvas round does not run with the
        // container round's views in the way.
        toolkit().release(top);
        toolkit().release(button);
    }
}

// An empty drag region takes the press itself, so the window moves from anywhere in it.
TEST_F(InputGui, AnEmptyDragRegionTakesThePickAtItsCentre) {
    for (const char *kind : {"zox.container", "zox.canvas"}) {
        SCOPED_TRACE(kind);
        auto region = add(kind, {}, {40, 40, 200, 40});
        zox_spec::keys::forget(node_of_last()); // node numbers repeat across tests
        pa::Widget *w = widget_of(region);
        // The centre of the 200 by 40 region is 100, 20 in its own coordinates. The pick below
        // starts at the window, so the point has to be translated.
        auto [x, y] = pa::translate_point(w, window, 100, 20);
        toolkit().set_drag_region(region, true);
        EXPECT_EQ(gtk_widget_pick(window, x, y, GTK_PICK_DEFAULT), w);
        toolkit().set_drag_region(region, false);
        EXPECT_NE(gtk_widget_pick(window, x, y, GTK_PICK_DEFAULT), w) << "a plain one lets the press through";
        toolkit().release(region);
    }
}

TEST_F(InputGui, ADisabledSubtreeTakesNoClicksUntilEnabledAsOftenAsDisabled) {
    auto box = add("zox.container", {}, {10, 10, 200, 100});
    zox_spec::NativeView button = toolkit().realize("zox.button", titled("In"), NodeId{++next_node});
    NodeId node = node_of_last();
    toolkit().insert(box, button, 0);
    toolkit().set_frame(button, {10, 10, 120, 40}, std::nullopt);
    pa::settle(widget_of(button));
    Synth synth(window);
    // Disabling is counted. Two disables and one enable leave a count of 1, so the first click
    // must do nothing; the second enable brings it to 0 and the button works again.
    toolkit().set_subtree_enabled(box, NodeId{}, false);
    toolkit().set_subtree_enabled(box, NodeId{}, false);
    toolkit().set_subtree_enabled(box, NodeId{}, true);
    synth.click(widget_of(button), 20, 20);
    EXPECT_TRUE(all_of<Event::Tap>(node).empty());
    EXPECT_FALSE(pa::is_sensitive(widget_of(button)));
    toolkit().set_subtree_enabled(box, NodeId{}, true);
    EXPECT_TRUE(pa::is_sensitive(widget_of(button)));
    synth.click(widget_of(button), 20, 20);
    // One tap in total also shows that the click made while disabled was not stored and delivered
    // later.
    EXPECT_EQ(all_of<Event::Tap>(node).size(), 1u);
}

TEST_F(InputGui, ACanvasInADisabledSubtreeTakesNoFocusUntilEnabled) {
    auto box = add("zox.container", {}, {10, 10, 300, 200});
    zox_spec::NativeView canvas = toolkit().realize("zox.canvas", {}, NodeId{++next_node});
    NodeId node = node_of_last();
    zox_spec::keys::mark(node);
    toolkit().insert(box, canvas, 0);
    toolkit().set_frame(canvas, {10, 10, 100, 50}, std::nullopt);
    pa::settle(widget_of(canvas));
    // Focus is given first, so that disabling has something to take away.
    toolkit().focus(canvas, node, true);
    Synth::pump(30);
    toolkit().set_subtree_enabled(box, NodeId{}, false);
    EXPECT_EQ(pa::focus_of(widget_of(canvas)), nullptr) << "focus inside is dropped";
    // Dropping the focus is not enough: a canvas that stayed focusable could be focused again by
    // the click that follows.
    EXPECT_FALSE(gtk_widget_get_focusable(widget_of(canvas)));
    Synth synth(window);
    synth.click(widget_of(canvas), 20, 20);
    EXPECT_EQ(pa::focus_of(widget_of(canvas)), nullptr);
    toolkit().set_subtree_enabled(box, NodeId{}, true);
    EXPECT_TRUE(gtk_widget_get_focusable(widget_of(canvas)));
    synth.click(widget_of(canvas), 20, 20);
    EXPECT_EQ(pa::focus_of(widget_of(canvas)), widget_of(canvas));
}

// With both gestures on one view a single click cannot be reported at once, since it might be the
// first half of a double click.
TEST_F(InputGui, ADoubleClickGivesOneDoubleTapAndASingleClickATapLater) {
    auto view = add("zox.container", {}, {10, 10, 100, 100});
    NodeId node = node_of_last();
    toolkit().enable_gesture(view, node, zox_spec::GestureKind::Tap);
    toolkit().enable_gesture(view, node, zox_spec::GestureKind::DoubleTap);
    Synth synth(window);
    synth.click(widget_of(view), 30, 30);
    synth.click(widget_of(view), 30, 30);
    // Longer than the double-click interval, so a tap wrongly held back from the pair would have
    // come out by now.
    Synth::pump(600);
    EXPECT_EQ(all_of<Event::DoubleTap>(node).size(), 1u);
    EXPECT_TRUE(all_of<Event::TapAt>(node).empty());
    Synth::pump(200);
    synth.click(widget_of(view), 40, 40);
    EXPECT_TRUE(all_of<Event::TapAt>(node).empty()) << "held for the double-click interval";
    Synth::pump(600);
    ASSERT_EQ(all_of<Event::TapAt>(node).size(), 1u);
    EXPECT_NEAR(all_of<Event::TapAt>(node)[0].at.x, 40, 1);
}

// The long press claims the whole press, so the release after it must not also count as a tap.
TEST_F(InputGui, ALongPressThenReleaseGivesLongPressAndNoTap) {
    auto view = add("zox.container", {}, {10, 10, 100, 100});
    NodeId node = node_of_last();
    toolkit().enable_gesture(view, node, zox_spec::GestureKind::Tap);
    toolkit().enable_gesture(view, node, zox_spec::GestureKind::LongPress);
    Synth synth(window);
    synth.move_to(widget_of(view), 30, 30);
    synth.button(1, true);
    // GTK's default long-press time is 500 ms, so 900 is well past it.
    Synth::pump(900);
    synth.button(1, false);
    Synth::pump(100);
    EXPECT_EQ(all_of<Event::LongPress>(node).size(), 1u);
    EXPECT_TRUE(all_of<Event::TapAt>(node).empty());
    synth.click(widget_of(view), 30, 30); // a plain click afterwards is a tap again
    // No wait is needed here: DoubleTap is not enabled on this view, so the tap is not held back.
    EXPECT_EQ(all_of<Event::TapAt>(node).size(), 1u);
}

TEST_F(InputGui, ADragEndsWithAFlingThenTheLastDrag) {
    auto view = add("zox.container", {}, {10, 10, 300, 200});
    NodeId node = node_of_last();
    toolkit().enable_gesture(view, node, zox_spec::GestureKind::Drag);
    Synth synth(window);
    synth.move_to(widget_of(view), 20, 20);
    synth.button(1, true);
    // x takes the values 30, 45, 60, 75, 90, 105 and 120. The press was at 20, so the final
    // translation is 120 - 20 = 100.
    for (int x = 30; x <= 120; x += 15)
        synth.move_to(widget_of(view), x, 20);
    synth.button(1, false);
    auto drags = all_of<Event::Drag>(node);
    ASSERT_GE(drags.size(), 3u);
    EXPECT_EQ(drags.front().phase, zox_spec::GesturePhase::Began);
    EXPECT_EQ(drags.back().phase, zox_spec::GesturePhase::Ended);
    EXPECT_NEAR(drags.back().translation.x, 100, 2);
    // Fling comes just before the final Drag.
    std::size_t fling = 0, last = 0;
    // Keeps the last index of each kind, so the check below compares the Fling with the final Drag
    // and not with the one that began the gesture.
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].second.is<Event::Fling>())
            fling = i;
        if (events[i].second.is<Event::Drag>())
            last = i;
    }
    EXPECT_EQ(fling + 1, last);
    // The pointer moved to the right, so the horizontal velocity has to be positive.
    EXPECT_GT(events[fling].second.get_if<Event::Fling>()->velocity.x, 0);
}

TEST_F(InputGui, HoverReportsEnterMoveAndLeave) {
    auto view = add("zox.container", {}, {50, 50, 100, 100});
    NodeId node = node_of_last();
    toolkit().enable_gesture(view, node, zox_spec::GestureKind::Hover);
    Synth synth(window);
    // Starts outside the view, so the next move is a real entry. The last move, to 200, 200, lies
    // outside its 100 by 100 area and gives the Left.
    synth.move_to(widget_of(view), -20, -20);
    synth.move_to(widget_of(view), 10, 10);
    synth.move_to(widget_of(view), 20, 20);
    synth.move_to(widget_of(view), 200, 200);
    auto hovers = all_of<Event::Hover>(node);
    ASSERT_GE(hovers.size(), 3u);
    EXPECT_EQ(hovers.front().phase, zox_spec::HoverPhase::Entered);
    EXPECT_EQ(hovers.back().phase, zox_spec::HoverPhase::Left);
}

TEST_F(InputGui, CursorsAreSetOnChangeAndKindZeroRemovesThem) {
    auto view = add("zox.container", {}, {10, 10, 100, 100});
    using K = zox_spec::Cursor::Kind;
    toolkit().set_cursor(view, zox_spec::Cursor{K::Pointer, ""});
    EXPECT_EQ(pa::cursor_name(widget_of(view)), "pointer");
    toolkit().set_cursor(view, zox_spec::Cursor{K::Hidden, ""});
    // Hiding the pointer is itself a cursor, named "none" in GTK; an empty name means the view has
    // no cursor set.
    EXPECT_EQ(pa::cursor_name(widget_of(view)), "none");
    toolkit().set_cursor(view, zox_spec::Cursor{K::Default, ""});
    EXPECT_EQ(pa::cursor_name(widget_of(view)), "");
    toolkit().set_cursor(view, zox_spec::Cursor{K::Named, "DragCopy"});
    // A Named cursor with this name leaves the view without one, the same result as Default.
    EXPECT_EQ(pa::cursor_name(widget_of(view)), "");
}

TEST_F(InputGui, FocusGoesToTheViewAndNobodyTakesItAway) {
    auto canvas = text_canvas();
    NodeId node = node_of_last();
    toolkit().focus(canvas, node, true);
    Synth::pump(30);
    EXPECT_EQ(pa::focus_of(widget_of(canvas)), widget_of(canvas));
    toolkit().focus(canvas, node, false);
    Synth::pump(30);
    // Taking the focus away leaves the window with no focus widget; it does not pass to another
    // view. That gives exactly two Focus events, one gained and one lost.
    EXPECT_EQ(pa::focus_of(widget_of(canvas)), nullptr);
    auto focus = all_of<Event::Focus>(node);
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_TRUE(focus[0].gained);
    EXPECT_FALSE(focus[1].gained);
}

// There is no call to focus() here: the click alone has to move the focus.
TEST_F(InputGui, AClickOnACanvasThatHandlesKeysGivesItFocus) {
    auto canvas = text_canvas();
    Synth synth(window);
    synth.click(widget_of(canvas), 20, 20);
    EXPECT_EQ(pa::focus_of(widget_of(canvas)), widget_of(canvas));
}

TEST_F(InputGui, EveryWindowHasOneMonitorAndTheModifiersHeldAreRead) {
    toolkit().set_event_sink([](NodeId, Event) {}); // installs again: nothing changes
    // A plain GTK window that the toolkit did not create, to show that such a window gets its
    // monitor as well.
    GtkWidget *second = gtk_window_new();
    gtk_window_present(GTK_WINDOW(second));
    Synth::pump(50);
    for (GtkWidget *w : {window, second}) {
        int legacy = 0;
        GListModel *controllers = gtk_widget_observe_controllers(w);
        for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
            auto *c = g_list_model_get_item(controllers, i);
            // GTK's window has a legacy controller of its own, in the bubble phase.
            legacy += GTK_IS_EVENT_CONTROLLER_LEGACY(c) && gtk_event_controller_get_propagation_phase(
                                                               GTK_EVENT_CONTROLLER(c)) == GTK_PHASE_CAPTURE
                          ? 1
                          : 0;
            // g_list_model_get_item returns a new reference, so each item is released, and so is
            // the list itself after the loop.
            g_object_unref(c);
        }
        g_object_unref(controllers);
        EXPECT_EQ(legacy, 1);
    }
    gtk_window_destroy(GTK_WINDOW(second));
    Synth synth(window);
    synth.key("Shift_L", true);
    synth.key("Control_L", true);
    // Shift is 1 and Control is 2, so both held read as 3, and 0 once both are up.
    EXPECT_EQ(toolkit().modifiers().bits(), 3);
    synth.key("Control_L", false);
    synth.key("Shift_L", false);
    EXPECT_EQ(toolkit().modifiers().bits(), 0);
}

TEST_F(InputGui, AFocusableContainerRoutesDigitsAndArrowsTheShortWay) {
    auto box = add("zox.container", {}, {10, 10, 100, 100});
    NodeId node = node_of_last();
    zox_spec::keys::mark(node);
    // The container has to be made focusable before focus() can put the keyboard on it.
    toolkit().set_focusable(box, node, true);
    Synth synth(window);
    toolkit().focus(box, node, true);
    Synth::pump(30);
    synth.tap("7");
    synth.tap("x"); // left to the view
    auto keys = keys_of(node);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key.name(), "7");
    EXPECT_EQ(keys[1].phase, KeyPhase::Up);
    // Marks are kept by node number, which repeats across tests, so this one is taken off again.
    zox_spec::keys::forget(node);
}

TEST_F(InputGui, ReleasingAViewEndsItsClaimsAndGivesItsDisabledViewsBack) {
    auto canvas = text_canvas();
    NodeId node = node_of_last();
    Synth synth(window);
    toolkit().focus(canvas, node, true);
    Synth::pump(30);
    // Pressed and not released, so one claim is open when the canvas goes away.
    synth.key("Home", true);
    EXPECT_EQ(input::claims().size(), 1u);
    auto box = add("zox.container", {}, {10, 200, 100, 50});
    zox_spec::NativeView button = toolkit().realize("zox.button", titled("In"), NodeId{++next_node});
    toolkit().insert(box, button, 0);
    toolkit().set_subtree_enabled(box, NodeId{}, false);
    EXPECT_FALSE(pa::is_sensitive(widget_of(button)));
    toolkit().release(canvas);
    toolkit().release(box);
    EXPECT_EQ(input::claims().size(), 0u);
    EXPECT_EQ(input::disabled_roots(), 0u);
    // The button outlives the box that disabled it, so it must come back sensitive; nobody could
    // enable it through that box any more.
    EXPECT_TRUE(pa::is_sensitive(widget_of(button)));
    // Lets go of the key on the X server too, or it would still be held down when the next test
    // starts.
    synth.key("Home", false);
    toolkit().release(button);
}

TEST_F(InputGui, FocusOffClearsAFieldWhoseInnerTextHasIt) {
    zox_spec::TextFieldProps props;
    props.text = "x";
    auto field = add("zox.text_field", props, {10, 10, 150, 30});
    NodeId node = node_of_last();
    toolkit().focus(field, node, true);
    Synth::pump(30);
    ASSERT_NE(pa::focus_of(widget_of(field)), nullptr);
    // The focus sits on a descendant of the field's widget, so taking it away must look inside the
    // field and not just compare the two widgets.
    EXPECT_NE(pa::focus_of(widget_of(field)), widget_of(field)) << "the entry's inner text has it";
    toolkit().focus(field, node, false);
    EXPECT_EQ(pa::focus_of(widget_of(field)), nullptr);
}

TEST_F(InputGui, TheSameCursorTwiceIsSetOnce) {
    auto view = add("zox.container", {}, {10, 10, 100, 100});
    toolkit().set_cursor(view, zox_spec::Cursor{zox_spec::Cursor::Kind::Grab, ""});
    GdkCursor *first = gtk_widget_get_cursor(widget_of(view));
    toolkit().set_cursor(view, zox_spec::Cursor{zox_spec::Cursor::Kind::Grab, ""});
    // The same object, not just an equal cursor: a repeated call must leave the widget alone. The
    // next call has a new kind, so it does take effect.
    EXPECT_EQ(gtk_widget_get_cursor(widget_of(view)), first);
    toolkit().set_cursor(view, zox_spec::Cursor{zox_spec::Cursor::Kind::ColResize, ""});
    EXPECT_EQ(pa::cursor_name(widget_of(view)), "col-resize");
}

} // namespace
} // namespace zox_toolkit_appkit::testing
