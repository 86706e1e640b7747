// Key routes, claims and the text input client, on key records alone.
#include "zox_toolkit_appkit/input/keys.h"
#include "zox_toolkit_appkit/input/state.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/input/records.h"
#include "zox_spec/event/event.h"
#include "zox_spec/services/keys/markers.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zox_toolkit_appkit::input {
namespace {

using zox_spec::Event;
using zox_spec::KeyPhase;
using zox_spec::NodeId;

constexpr unsigned kCtrl = GDK_CONTROL_MASK, kSuper = 0x4000040, kAlt = GDK_ALT_MASK, kShift = GDK_SHIFT_MASK;

// One key-taking view whose focus widget is itself, with the events it emitted.
class KeyRoutes : public ::testing::Test {
protected:
    // The sink, marks, claims, held keys and marked text live outside the fixture, so whatever an
    // earlier test left is cleared before each test.
    void SetUp() override {
        set_sink([this](NodeId n, Event e) {
            if (auto *k = e.get_if<Event::Key>())
                keys.push_back({n, k->key});
            else
                others.push_back(e);
        });
        for (NodeId n : {node, other})
            zox_spec::keys::forget(n);
        // One node takes keys and text and serves the full route; the other takes keys alone and
        // serves the short route.
        zox_spec::keys::mark(node);
        zox_spec::keys::mark_text(node);
        zox_spec::keys::mark(other);
        // Ties the view to its node, so that insert_text, which is given just a view, can find
        // where to send the event.
        tables().key_nodes.insert(view, node);
        forget_keys(node);
        forget_keys(other);
        forget_held_keys();
        unmark_text(view);
    }
    void TearDown() override {
        // The sink captures this fixture, so it must be gone before the fixture is destroyed.
        set_sink(nullptr);
        tables().key_nodes.remove(view);
    }

    // What the focused view sees: the monitor has looked at the press first.
    pa::KeyRecord press(unsigned keyval, unsigned code, unsigned gdk_state = 0, pa::ViewKey responder = 0) {
        pa::KeyRecord r = pa::key_record(keyval, code, gdk_state);
        // Zero stands for the default view, so this helper cannot make a record without a focus
        // widget; the test of that case builds its record by hand.
        r.responder = responder ? responder : view;
        r.in_window = true;
        // Observing fills in whether the press is a repeat, by the codes still held, so the record
        // is returned after this call and not before.
        observe_key_down(r);
        return r;
    }
    // Returns true when the key-up was swallowed, which happens when it matches a claim and the
    // focus is still on the claiming view. A false result does not mean that no Up was sent.
    bool release(unsigned keyval, unsigned code, pa::ViewKey responder = 0) {
        pa::KeyRecord r = pa::key_record(keyval, code, 0);
        r.responder = responder ? responder : view;
        r.in_window = true;
        return observe_key_up(r);
    }
    // A simple input method: a printable key commits its character, unless
    // it takes no keys (as GTK's leaves Alt chords); and the window's
    // shortcuts, which take every key offered while `shortcut_takes`.
    bool full(const pa::KeyRecord &r) {
        return full_route_key_down(
            view, node, r,
            [&] {
                // Counted before the decision, so a call that declines the key still shows in the
                // tables.
                ++input_method_calls;
                if (!input_method_takes)
                    return false;
                // While composing, the text joins the marked text and no Key event results.
                // Otherwise it is committed, and insert_text sends the event while the route is
                // still handling this press.
                if (composing(view))
                    set_marked_text(view, *marked_text(view) + r.chars);
                else
                    insert_text(view, r.chars);
                return true;
            },
            [&] {
                ++shortcut_calls;
                return shortcut_takes;
            });
    }

    struct Seen {
        NodeId node;
        zox_spec::KeyEvent key;
    };
    std::vector<Seen> keys;
    std::vector<Event> others;
    int input_method_calls = 0, shortcut_calls = 0;
    bool input_method_takes = true, shortcut_takes = false;
    // Two distinct view keys with no widgets behind them: the routes need just the key.
    const pa::ViewKey view = 0x1000, elsewhere = 0x2000;
    const NodeId node{7}, other{8};
};

// Printable keys have no fixed name here, so "a" and space give an empty one and get their names
// from their characters later. Several key values can share a name, as Return and keypad Enter do.
TEST(KeyDecoding, NamesComeFromTheKeyValueAndModifiersFromTheState) {
    struct Case {
        unsigned keyval;
        std::string_view named;
    } cases[] = {
        {GDK_KEY_Return, "Enter"},
        {GDK_KEY_KP_Enter, "Enter"},
        {GDK_KEY_Right, "ArrowRight"},
        {GDK_KEY_Insert, "Insert"},
        {GDK_KEY_F1, "F1"},
        {GDK_KEY_F12, "F12"},
        {GDK_KEY_F13, ""},
        {GDK_KEY_space, ""},
        {GDK_KEY_a, ""},
        {GDK_KEY_BackSpace, "Backspace"},
        {GDK_KEY_ISO_Left_Tab, "Tab"},
        {GDK_KEY_KP_Page_Up, "PageUp"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pa::key_name_of(c.keyval), c.named) << c.keyval;
    EXPECT_EQ(pa::modifiers_of(kCtrl), 2);
    EXPECT_EQ(pa::modifiers_of(kSuper), 8);
    EXPECT_EQ(pa::modifiers_of(kAlt), 4);
    // The bits add up: Shift is 1 and Control is 2, so the pair is 3.
    EXPECT_EQ(pa::modifiers_of(kShift | kCtrl), 3);
    EXPECT_EQ(pa::key_chars_of(GDK_KEY_eacute), "é");
    EXPECT_EQ(pa::key_chars_of(GDK_KEY_Left), "");
}

TEST_F(KeyRoutes, FullRouteTable) {
    // Each row gives a press and its whole outcome. For "typed a" the input method is called once
    // and commits "a", so there is one event with that name and text, and one claim for the coming
    // key-up.
    struct Case {
        const char *what;
        unsigned keyval, code, gdk_state;
        bool consumed;
        std::string key_name; // empty: no event
        std::optional<std::string> text;
        std::uint8_t modifiers;
        std::size_t claims;
        int input_method_calls;
    } cases[] = {
        {"Ctrl+S goes to the menus", GDK_KEY_s, 39, kCtrl, false, "", {}, 0, 0, 0},
        {"Return", GDK_KEY_Return, 36, 0, true, "Enter", {}, 0, 1, 0},
        {"keypad Enter", GDK_KEY_KP_Enter, 104, 0, true, "Enter", {}, 0, 1, 0},
        {"Shift+ArrowRight", GDK_KEY_Right, 114, kShift, true, "ArrowRight", {}, 1, 1, 0},
        {"typed a", GDK_KEY_a, 38, 0, true, "a", "a", 0, 1, 1},
        {"Alt+e types through the input method", GDK_KEY_e, 26, kAlt, true, "e", "e", 4, 1, 1},
        {"Super+A is a Control chord", GDK_KEY_a, 38, kSuper, true, "a", {}, 8, 1, 0},
        {"Super+F13 is consumed silently", GDK_KEY_F13, 191, kSuper, true, "", {}, 0, 0, 0},
        {"F13 without text", GDK_KEY_F13, 191, 0, true, "", {}, 0, 0, 0},
        {"space is typed", GDK_KEY_space, 65, 0, true, " ", " ", 0, 1, 1},
        {"a dead key goes to the input method", GDK_KEY_dead_acute, 48, 0, true, "", {}, 0, 0, 1},
        {"Super+dead key is consumed", GDK_KEY_dead_acute, 48, kSuper, true, "", {}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        keys.clear();
        input_method_calls = 0;
        // Claims and held codes carry over between rows. Without this reset the claim count would
        // grow, and a row that reuses a code, such as 38 or 48, would be taken for a repeat.
        forget_keys(node);
        forget_held_keys();
        EXPECT_EQ(full(press(c.keyval, c.code, c.gdk_state)), c.consumed);
        EXPECT_EQ(input_method_calls, c.input_method_calls);
        EXPECT_EQ(claims().size(), c.claims);
        if (c.key_name.empty()) {
            // Consumed and reported are separate results: F13 is consumed here although no event
            // is sent.
            EXPECT_TRUE(keys.empty());
            continue;
        }
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].node, node);
        EXPECT_EQ(keys[0].key.key.name(), c.key_name);
        EXPECT_EQ(keys[0].key.text, c.text);
        EXPECT_EQ(keys[0].key.modifiers.bits(), c.modifiers);
        EXPECT_EQ(keys[0].key.phase, KeyPhase::Down);
        // The key being interpreted is set just while the route runs. If it stayed, text inserted
        // later would be credited to this key.
        EXPECT_FALSE(interpreting().has_value());
    }
}

// Alt and Super chords go to the window's shortcuts before the node, and an
// Alt chord the input method does not take goes on to GTK.
TEST_F(KeyRoutes, ChordsReachTheWindowsShortcutsFirst) {
    // The two flags set the answers of the callbacks, and the two counts tell who was asked.
    // Super+a with no shortcut gives counts 1 and 0: the window declines, then the node gets the
    // key without the input method.
    struct Case {
        const char *what;
        unsigned keyval, code, gdk_state;
        bool shortcut_takes, input_method_takes;
        bool consumed;
        std::string key_name; // empty: no event
        int shortcut_calls, input_method_calls;
    } cases[] = {
        {"Alt+a fires its shortcut", GDK_KEY_a, 38, kAlt, true, true, true, "", 1, 0},
        {"Super+a fires its shortcut", GDK_KEY_a, 38, kSuper, true, true, true, "", 1, 0},
        {"Alt+Left fires its shortcut", GDK_KEY_Left, 113, kAlt, true, true, true, "", 1, 0},
        {"Super+a without one is the node's", GDK_KEY_a, 38, kSuper, false, true, true, "a", 1, 0},
        {"Alt+Left without one is the node's", GDK_KEY_Left, 113, kAlt, false, true, true, "ArrowLeft", 1, 0},
        {"Alt+a the input method leaves goes on", GDK_KEY_a, 38, kAlt, false, false, false, "", 1, 1},
        {"Alt+e the input method types", GDK_KEY_e, 26, kAlt, false, true, true, "e", 1, 1},
        {"Alt+F13 goes on", GDK_KEY_F13, 191, kAlt, false, true, false, "", 1, 0},
        {"a plain key is never offered", GDK_KEY_a, 38, 0, true, true, true, "a", 0, 1},
        {"nor a shifted one", GDK_KEY_A, 38, kShift, true, true, true, "A", 0, 1},
        {"Ctrl+S is left to GTK whole", GDK_KEY_s, 39, kCtrl, true, true, false, "", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        keys.clear();
        // Both counters start again for each row, since the expected numbers are per press.
        input_method_calls = shortcut_calls = 0;
        shortcut_takes = c.shortcut_takes;
        input_method_takes = c.input_method_takes;
        forget_keys(node);
        forget_held_keys();
        EXPECT_EQ(full(press(c.keyval, c.code, c.gdk_state)), c.consumed);
        EXPECT_EQ(shortcut_calls, c.shortcut_calls);
        EXPECT_EQ(input_method_calls, c.input_method_calls);
        if (c.key_name.empty()) {
            EXPECT_TRUE(keys.empty());
            // A chord taken by a shortcut or passed on to GTK must not leave a claim, or its
            // key-up would send the node an Up without a Down.
            EXPECT_EQ(claims().size(), 0u);
        } else {
            ASSERT_EQ(keys.size(), 1u);
            EXPECT_EQ(keys[0].key.key.name(), c.key_name);
        }
    }
    // While composing every key is the input method's.
    keys.clear();
    input_method_calls = shortcut_calls = 0;
    // Both callbacks would accept, so the counts show the order: an open composition comes before
    // the shortcuts even for an Alt chord.
    shortcut_takes = input_method_takes = true;
    set_marked_text(view, "に");
    EXPECT_TRUE(full(press(GDK_KEY_a, 38, kAlt)));
    EXPECT_EQ(shortcut_calls, 0);
    EXPECT_EQ(input_method_calls, 1);
}

// Three presses of one code without a release between them give one Down and two Repeats, and the
// release makes the fourth event.
TEST_F(KeyRoutes, HoldingArrowRightGivesDownRepeatsAndOneUp) {
    EXPECT_TRUE(full(press(GDK_KEY_Right, 114)));
    EXPECT_TRUE(full(press(GDK_KEY_Right, 114)));
    EXPECT_TRUE(full(press(GDK_KEY_Right, 114)));
    EXPECT_TRUE(release(GDK_KEY_Right, 114)); // swallowed: it matched the claim
    ASSERT_EQ(keys.size(), 4u);
    std::vector<KeyPhase> phases;
    for (auto &k : keys) {
        EXPECT_EQ(k.key.key.name(), "ArrowRight");
        phases.push_back(k.key.phase);
    }
    EXPECT_EQ(phases, (std::vector{KeyPhase::Down, KeyPhase::Repeat, KeyPhase::Repeat, KeyPhase::Up}));
    EXPECT_EQ(claims().size(), 0u);
    EXPECT_FALSE(release(GDK_KEY_Right, 114)); // no claim left: the key-up passes on
}

// Focus moves during the hold: repeats stop, and the claiming node still gets
// its Up (else its held-key state sticks), while the key-up passes on.
TEST_F(KeyRoutes, FocusMovingDuringAHoldStillEndsTheHoldWithUp) {
    EXPECT_TRUE(full(press(GDK_KEY_Right, 114)));
    // The press is consumed but sends nothing: a repeat belongs to the view that claimed the key,
    // and that view no longer has the focus.
    EXPECT_TRUE(full(press(GDK_KEY_Right, 114, 0, elsewhere))); // a repeat, focus elsewhere
    // False because the focused view did not claim this key, yet the call still sends the Up to
    // the claiming node.
    EXPECT_FALSE(release(GDK_KEY_Right, 114, elsewhere));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key.phase, KeyPhase::Down);
    EXPECT_EQ(keys[1].key.phase, KeyPhase::Up);
    EXPECT_EQ(keys[1].node, node);
    EXPECT_EQ(claims().size(), 0u);
}

TEST_F(KeyRoutes, AKeyDownWithoutAFocusWidgetClaimsNothing) {
    pa::KeyRecord r = pa::key_record(GDK_KEY_Left, 113, 0);
    r.responder = 0;
    r.in_window = true;
    observe_key_down(r);
    EXPECT_TRUE(full(r));
    EXPECT_EQ(keys.size(), 1u);
    // The Down is delivered all the same, but with no focus widget there is nothing to tie a claim
    // to.
    EXPECT_EQ(claims().size(), 0u);
}

TEST_F(KeyRoutes, AFreshPressEndsTheOlderClaimOfItsCode) {
    // The short route makes a claim as well, for the node passed in and not for the one tied to
    // the view.
    EXPECT_TRUE(short_route_key_down(other, press(GDK_KEY_Up, 111)));
    EXPECT_EQ(claims().size(), 1u);
    release(GDK_KEY_Up, 111);
    pa::KeyRecord again = press(GDK_KEY_Up, 111);
    // The release cleared the code from the held keys, so the same code counts as a new press.
    EXPECT_FALSE(again.repeat);
    // A release that was lost (focus left the window): the press after it is fresh.
    press(GDK_KEY_Down, 116);
    // Has the effect of a lost release: the code is dropped from the held keys without a key-up.
    forget_held_keys();
    EXPECT_FALSE(press(GDK_KEY_Down, 116).repeat);
}

// The short route takes digits and navigation keys and leaves the rest to the view. Modifiers are
// allowed on arrows and paging keys but not on digits.
TEST_F(KeyRoutes, ShortRouteTable) {
    // The key value decides, not the key's code: code 16 gives "7" when plain, but with Shift it
    // arrives as an ampersand and is refused.
    struct Case {
        const char *what;
        unsigned keyval, code, gdk_state;
        bool emitted;
        std::string name;
        std::uint8_t modifiers;
    } cases[] = {
        {"7", GDK_KEY_7, 16, 0, true, "7", 0},
        {"Shift+7 types no digit", GDK_KEY_ampersand, 16, kShift, false, "", 0},
        {"Alt+ArrowUp", GDK_KEY_Up, 111, kAlt, true, "ArrowUp", 4},
        {"Ctrl+ArrowLeft", GDK_KEY_Left, 113, kCtrl, true, "ArrowLeft", 2},
        {"PageDown", GDK_KEY_Page_Down, 117, 0, true, "PageDown", 0},
        {"Shift+PageUp", GDK_KEY_Page_Up, 112, kShift, true, "PageUp", 1},
        {"Ctrl+7", GDK_KEY_7, 16, kCtrl, false, "", 0},
        {"a", GDK_KEY_a, 38, 0, false, "", 0},
        {"Return", GDK_KEY_Return, 36, 0, false, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        keys.clear();
        forget_held_keys();
        EXPECT_EQ(short_route_key_down(other, press(c.keyval, c.code, c.gdk_state)), c.emitted);
        if (!c.emitted) {
            EXPECT_TRUE(keys.empty());
            continue;
        }
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].key.key.name(), c.name);
        EXPECT_EQ(keys[0].key.modifiers.bits(), c.modifiers);
    }
    // The same plain 7 was sent in the first row, so the mark alone makes the difference. The held
    // keys are cleared again so the press is a fresh one.
    zox_spec::keys::forget(other);
    forget_held_keys();
    EXPECT_FALSE(short_route_key_down(other, press(GDK_KEY_7, 16))) << "a node that handles no keys";
}

TEST_F(KeyRoutes, ComposingSendsEveryKeyToTheInputMethod) {
    set_marked_text(view, "に");
    // Outside a composition Return and the arrow are reported without asking the input method.
    // With marked text they go to it and the node hears nothing.
    EXPECT_TRUE(full(press(GDK_KEY_Return, 36)));
    EXPECT_TRUE(full(press(GDK_KEY_Left, 113)));
    EXPECT_EQ(input_method_calls, 2);
    EXPECT_TRUE(keys.empty());
    // A repeat while composing still reaches the input method.
    EXPECT_TRUE(full(press(GDK_KEY_Left, 113)));
    EXPECT_EQ(input_method_calls, 3);
    // A committed word: one event, unidentified key, no claim.
    full_route_key_down(view, node, press(GDK_KEY_Return, 36), [&] { insert_text(view, "日本"); });
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key.text, "日本");
    // A whole word is not the character of any one key, so the key is reported as unidentified
    // while the text carries the word.
    EXPECT_EQ(keys[0].key.key.kind(), zox_spec::KeyKind::Unidentified);
    EXPECT_FALSE(composing(view));
    // No claim means that the release of Return sends no Up, which fits an event that named no
    // key.
    EXPECT_EQ(claims().size(), 0u);
}

TEST_F(KeyRoutes, TypedTextKeepsTheKeysNameAndGetsItsRepeatsAndUp) {
    // Alt+e then e on a dead-key layout commits "é" for the key "e".
    pa::KeyRecord e = press(GDK_KEY_e, 26, kAlt);
    full_route_key_down(view, node, e, [&] { insert_text(view, "é"); });
    // The same code again with no release between, so this press is a repeat. It still passes
    // through the input method, which is how the Repeat gets its text.
    pa::KeyRecord held = press(GDK_KEY_e, 26, kAlt);
    full_route_key_down(view, node, held, [&] { insert_text(view, "é"); });
    // The release has no Alt in its state and still matches, since the claim goes by the key's
    // code and not by the modifiers.
    EXPECT_TRUE(release(GDK_KEY_e, 26));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key.key.name(), "e");
    EXPECT_EQ(keys[0].key.text, "é");
    EXPECT_EQ(keys[1].key.phase, KeyPhase::Repeat);
    EXPECT_EQ(keys[1].key.text, "é");
    EXPECT_EQ(keys[2].key.phase, KeyPhase::Up);
    EXPECT_FALSE(keys[2].key.text);
}

TEST_F(KeyRoutes, TextOutsideAKeyDownAndTheMarkedRange) {
    // No key is being interpreted here, so the event is named after the text itself, has no
    // modifiers and makes no claim.
    insert_text(view, "ü");
    insert_text(elsewhere, "x"); // not a key view
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].key.key.name(), "ü");
    EXPECT_EQ(keys[0].key.modifiers.bits(), 0);
    EXPECT_EQ(claims().size(), 0u);

    EXPECT_FALSE(marked_range(view));
    set_marked_text(view, "é");
    EXPECT_EQ(marked_range(view), (std::pair<std::size_t, std::size_t>{0, 1}));
    set_marked_text(view, "😀");
    // The range counts UTF-16 units: "é" is one, while the emoji is one character but needs a
    // surrogate pair, so its range ends at 2.
    EXPECT_EQ(marked_range(view), (std::pair<std::size_t, std::size_t>{0, 2}));
    // Empty marked text is the same as no composition, not a composition of length zero.
    set_marked_text(view, "");
    EXPECT_FALSE(composing(view));
}

// Resigning ends the composition; a key held meanwhile still ends with Up.
TEST_F(KeyRoutes, ResigningDiscardsTheCompositionButAHeldKeyStillGetsItsUp) {
    full(press(GDK_KEY_Home, 110));
    set_marked_text(view, "日");
    // True when there was something to resign. The second call below returns false and sends no
    // further Focus event, so resigning twice is harmless.
    EXPECT_TRUE(resign_key_view(view, node));
    EXPECT_FALSE(composing(view));
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0], Event(Event::Focus{false}));
    EXPECT_FALSE(resign_key_view(view, node));
    EXPECT_FALSE(release(GDK_KEY_Home, 110, elsewhere));
    // Home's Down and its Up. The claim outlives both the resigning and the discarded composition,
    // so the Up still reaches the first node.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[1].key.phase, KeyPhase::Up);
    EXPECT_EQ(keys[1].node, node);
}

TEST(Emit, ASinkThatReplacesItselfFinishesOnTheOldSink) {
    std::vector<int> seen;
    // The first emit runs the outer sink to its end, adding 1 and 3, although the slot already
    // holds the new one. The second emit reaches the new sink and adds 2, which gives 1, 3, 2.
    set_sink([&](NodeId, Event) {
        seen.push_back(1);
        set_sink([&](NodeId, Event) { seen.push_back(2); });
        seen.push_back(3); // still running after the slot changed
    });
    emit(NodeId{1}, Event::Tap{});
    emit(NodeId{1}, Event::Tap{});
    set_sink(nullptr);
    emit(NodeId{1}, Event::Tap{}); // no sink: dropped
    EXPECT_EQ(seen, (std::vector{1, 3, 2}));
}

// The running sink's captures live until it returns, even when it drops
// itself from the slot.
std::weak_ptr<int> g_capture;
// A global and not a capture: the sink writes it after dropping itself, and the life of its
// captures is the very thing being measured.
bool g_alive_after_drop = false;

TEST(Emit, TheRunningSinkOutlivesItsOwnReplacement) {
    auto token = std::make_shared<int>(1);
    // Taken before the pointer is moved into the sink. After the move the sink holds the one
    // strong reference, so the weak one expires exactly when the sink's captures are destroyed.
    g_capture = token;
    set_sink([token = std::move(token)](NodeId, Event) {
        // Empties the slot while this sink is running. The line after it reads whether the
        // captured token is still alive at that moment.
        set_sink(nullptr);
        g_alive_after_drop = !g_capture.expired();
    });
    emit(NodeId{1}, Event::Tap{});
    EXPECT_TRUE(g_alive_after_drop);
    EXPECT_TRUE(g_capture.expired()) << "and it is gone afterwards";
}

} // namespace
} // namespace zox_toolkit_appkit::input
