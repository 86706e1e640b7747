/*
 * Tests the path from key names and typed text to keys, key events and shortcut matches, and then
 * the marks that record which nodes handle keys. Keys have two spellings, an event name such as
 * "ArrowLeft" and a shortcut name such as "Left", and matching goes through the second. Modifiers
 * travel as four low bits. The marks are kept per thread and outlive a test, so tests that mark
 * nodes on the main thread forget them again. The last test uses the marks during thread teardown
 * and expects a panic.
 */
#include "zox_spec/keys/key.h"
#include "zox_spec/keys/key_event.h"
#include "zox_spec/keys/shortcut.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zox_spec {
namespace {

TEST(Key, FromNameCases) {
    struct Case {
        std::string_view name;
        Key want;
    };
    // Names are matched with case, and a single character stands for itself, so "F" is a letter
    // and not a broken function key. Function numbers run from 1 to 12 and are read as numbers:
    // "F007" and "F+7" both give 7, while "F+" has no digits and "F-1" is out of range.
    const Case cases[] = {
        {"", KeyKind::Unidentified},       {"Space", Key::character(U' ')},
        {"Enter", KeyKind::Enter},         {"enter", KeyKind::Unidentified},
        {"escape", KeyKind::Unidentified}, {"f1", KeyKind::Unidentified},
        {"F", Key::character(U'F')},       {"F0", KeyKind::Unidentified},
        {"F13", KeyKind::Unidentified},    {"F-1", KeyKind::Unidentified},
        {"F+", KeyKind::Unidentified},     {"F+7", Key::function(7)},
        {"F007", Key::function(7)},        {"F12", Key::function(12)},
        {"F256", KeyKind::Unidentified},   {"\xc3\xa9", Key::character(U'\u00e9')},
        {"ab", KeyKind::Unidentified},     {"\xf0\x9f\x98\x80", Key::character(U'\U0001F600')},
        {"\xc3", KeyKind::Unidentified}, // a broken character is not one scalar value
        {"PageDown", KeyKind::PageDown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Key::from_name(c.name), c.want) << "name " << c.name;
}

TEST(Key, NameTable) {
    struct Case {
        Key key;
        std::string_view name, shortcut;
    };
    // The order of rows matters: each row's index must equal the numeric value of its kind, from 0
    // for a character to 16 for Unidentified. A new kind needs its row at the matching place.
    const Case cases[] = {
        {Key::character(U'a'), "a", "a"},
        {KeyKind::ArrowLeft, "ArrowLeft", "Left"},
        {KeyKind::ArrowRight, "ArrowRight", "Right"},
        {KeyKind::ArrowUp, "ArrowUp", "Up"},
        {KeyKind::ArrowDown, "ArrowDown", "Down"},
        {KeyKind::Enter, "Enter", "Return"},
        {KeyKind::Tab, "Tab", "Tab"},
        {KeyKind::Escape, "Escape", "Escape"},
        {KeyKind::Backspace, "Backspace", "Backspace"},
        {KeyKind::Delete, "Delete", "Delete"},
        {KeyKind::Home, "Home", "Home"},
        {KeyKind::End, "End", "End"},
        {KeyKind::PageUp, "PageUp", "PageUp"},
        {KeyKind::PageDown, "PageDown", "PageDown"},
        {KeyKind::Insert, "Insert", "Insert"},
        {Key::function(1), "F1", "F1"},
        {KeyKind::Unidentified, "", ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        // Pins the numbering of the kinds, so reordering the enum fails here even if all the names
        // still agree.
        EXPECT_EQ(static_cast<std::size_t>(c.key.kind()), i) << c.name;
        EXPECT_EQ(c.key.name(), c.name);
        EXPECT_EQ(c.key.shortcut_name(), c.shortcut) << c.name;
        // Also holds for the last row, because an empty name reads back as Unidentified.
        EXPECT_EQ(Key::from_name(c.name), c.key) << c.name;
        EXPECT_EQ(ShortcutKey::from(c.key).text, c.shortcut) << c.name;
    }
}

TEST(Key, NamesRoundTripAndShortcutSpelling) {
    EXPECT_EQ(Key(KeyKind::Unidentified).name(), "");
    // "Space" is accepted as input only; the key it makes is the character and is named by the
    // character itself.
    EXPECT_EQ(Key::from_name("Space").name(), " ");
    EXPECT_EQ(Key::function(12).name(), "F12");
    EXPECT_EQ(Key(KeyKind::Enter).shortcut_name(), "Return");
    EXPECT_EQ(Key(KeyKind::ArrowLeft).shortcut_name(), "Left");
    EXPECT_EQ(Key(KeyKind::Tab).shortcut_name(), "Tab");
    for (auto kind :
         {KeyKind::ArrowLeft, KeyKind::ArrowDown, KeyKind::Enter, KeyKind::Insert, KeyKind::PageUp})
        EXPECT_EQ(Key::from_name(Key(kind).name()), Key(kind));
    std::ostringstream out;
    // Streaming writes the character as UTF-8, two bytes for this one, rather than its number.
    out << Key::character(U'\u00e9');
    EXPECT_EQ(out.str(), "\xc3\xa9");
}

// Characters and function keys carry a value besides their kind, and it takes part in equality.
// For other kinds, equal kinds are enough.
TEST(Key, EqualityLooksAtPayloadOnlyWhereThereIsOne) {
    EXPECT_NE(Key::character(U'a'), Key::character(U'b'));
    EXPECT_NE(Key::function(1), Key::function(2));
    EXPECT_NE(Key::character(U'a'), Key(KeyKind::Enter));
    EXPECT_EQ(Key(KeyKind::Tab), Key(KeyKind::Tab));
}

TEST(KeyEvent, Constructors) {
    // The key is derived from the text only if the text is exactly one character, counted in
    // scalar values and not bytes, so the two bytes of U+00E9 still give a character key. Longer
    // or empty text gives an Unidentified key; "ab" is still kept as the text.
    auto a = KeyEvent::typed_text("a", 0);
    EXPECT_EQ(a.key, Key::character(U'a'));
    EXPECT_EQ(a.text, "a");
    EXPECT_EQ(a.phase, KeyPhase::Down);
    EXPECT_EQ(KeyEvent::typed_text("ab", 0).key, Key(KeyKind::Unidentified));
    EXPECT_EQ(KeyEvent::typed_text("ab", 0).text, "ab");
    EXPECT_EQ(KeyEvent::typed_text("", 0).key, Key(KeyKind::Unidentified));
    EXPECT_EQ(KeyEvent::typed_text("\xc3\xa9", 0).key, Key::character(U'\u00e9'));
    // Bits above the low four are dropped: 0x1F becomes 0x0F.
    EXPECT_EQ(KeyEvent::typed_text("x", std::uint8_t{0x1F}).modifiers.bits(), 0x0F);

    // An event made from a name has no text at all, which is not the same as empty text.
    auto named = KeyEvent::named("ArrowUp", Modifiers(Modifiers::kShift));
    EXPECT_EQ(named.key, Key(KeyKind::ArrowUp));
    EXPECT_FALSE(named.text.has_value());
    EXPECT_TRUE(named.modifiers.shift());

    // Key and text are given separately here, for keys whose text can't be derived from their
    // name, or the reverse.
    auto by = KeyEvent::typed_by("Enter", "\n", 0);
    EXPECT_EQ(by.key, Key(KeyKind::Enter));
    EXPECT_EQ(by.text, "\n");
}

TEST(KeyEvent, PhaseChangeAndEquality) {
    auto e = KeyEvent::typed_text("q", 0);
    // A release types nothing, so moving to Up drops the text, while Repeat keeps it. with_phase
    // returns a changed copy; e itself stays a Down event, as the comparisons below rely on.
    EXPECT_FALSE(e.with_phase(KeyPhase::Up).text.has_value());
    EXPECT_EQ(e.with_phase(KeyPhase::Repeat).text, "q");
    EXPECT_EQ(e.with_phase(KeyPhase::Up).phase, KeyPhase::Up);
    EXPECT_NE(e, e.with_phase(KeyPhase::Repeat));
    EXPECT_NE(e, KeyEvent::named("q", 0)); // typed text present on one side only
    EXPECT_EQ(e, KeyEvent::typed_by("q", "q", 0));
}

TEST(KeyEvent, DigitNames) {
    EXPECT_EQ(KeyEvent::digit_name(U'7'), "7");
    EXPECT_EQ(KeyEvent::digit_name(U'0'), "0");
    EXPECT_FALSE(KeyEvent::digit_name(U'a').has_value());
    // Being a digit in Unicode is not enough: the accepted digits are the ASCII ones.
    EXPECT_FALSE(KeyEvent::digit_name(U'\u0667').has_value()); // Arabic-Indic seven
}

TEST(Shortcut, Matching) {
    const Shortcut save = Shortcut::primary_("s");
    struct Case {
        KeyEvent event;
        bool want;
    };
    // Letter case is ignored, but modifiers must match exactly, so an extra Shift is a miss. The
    // phase is not looked at: a release matches as well, and a caller that wants presses alone has
    // to check the phase itself.
    const Case cases[] = {
        {KeyEvent::named("s", Modifiers::kPrimary), true},
        {KeyEvent::named("S", Modifiers::kPrimary), true},
        {KeyEvent::named("s", Modifiers::kPrimary | Modifiers::kShift), false},
        {KeyEvent::named("s", 0), false},
        {KeyEvent::named("s", Modifiers::kPrimary).with_phase(KeyPhase::Up), true},
        {KeyEvent::named("t", Modifiers::kPrimary), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(save.matches(c.event), c.want) << c.event.key << " " << int(c.event.modifiers.bits());

    // The event's key is compared by its shortcut name, which is "Return" for Enter. A shortcut
    // spelled "Enter" therefore misses the very key of that name.
    EXPECT_TRUE(Shortcut::primary_("Return").matches(KeyEvent::named("Enter", Modifiers::kPrimary)));
    EXPECT_FALSE(Shortcut::primary_("Enter").matches(KeyEvent::named("Enter", Modifiers::kPrimary)));
    // Non-ASCII letters are not folded.
    EXPECT_FALSE(Shortcut::primary_("\xc3\xa9").matches(KeyEvent::named("\xc3\x89", Modifiers::kPrimary)));
    // With all four flags set the bits are 0x0F, the full modifier mask.
    Shortcut all{ShortcutKey::from(U'k'), true, true, true, true};
    EXPECT_EQ(all.modifier_bits(), 0x0F);
    EXPECT_TRUE(all.matches(KeyEvent::named("K", 0x0F)));
}

TEST(Shortcut, EqualityIsCaseSensitive) {
    EXPECT_EQ(Shortcut::primary_("s"), Shortcut::primary_("s"));
    // These two match the same events, yet they are unequal. Looking for duplicate shortcuts with
    // == would not find such a pair.
    EXPECT_NE(Shortcut::primary_("s"), Shortcut::primary_("S"));
    Shortcut shifted = Shortcut::primary_("s");
    shifted.shift = true;
    EXPECT_NE(shifted, Shortcut::primary_("s"));
    EXPECT_EQ(ShortcutKey::from(Key(KeyKind::ArrowLeft)).text, "Left");
    // Empty text is kept as it is, with no fallback name.
    EXPECT_EQ(ShortcutKey::from("").text, "");
}

} // namespace
} // namespace zox_spec

#include "zox_spec/services/keys/markers.h"

#include <thread>

namespace zox_spec {
namespace {

// mark_text alone has no visible effect; text() turns true once mark() has been called too.
// forget() clears both marks, and calling it on an unmarked node is allowed.
TEST(KeyMarkers, TextNeedsBothMarks) {
    const NodeId node{0x0000000700000003};
    keys::mark_text(node);
    EXPECT_FALSE(keys::text(node));
    EXPECT_FALSE(keys::handled(node));
    keys::mark(node);
    EXPECT_TRUE(keys::text(node));
    EXPECT_TRUE(keys::handled(node));
    keys::forget(node);
    EXPECT_FALSE(keys::handled(node));
    EXPECT_FALSE(keys::text(node));
    keys::forget(NodeId{12345}); // unmarked: nothing happens
}

TEST(KeyMarkers, MarksArePerThread) {
    const NodeId node{42};
    keys::mark(node);
    // Starts as true so that the false expected below must have been written by the other thread.
    bool seen_elsewhere = true;
    std::thread([&] { seen_elsewhere = keys::handled(node); }).join();
    EXPECT_FALSE(seen_elsewhere);
    EXPECT_TRUE(keys::handled(node));
    // Marks stay on this thread until forgotten, so leaving one behind could change the result of
    // a later test that uses the same node.
    keys::forget(node);
}

TEST(KeyMarkers, FieldClaims) {
    const NodeId node{7};
    // The mark is a precondition: Escape, which is claimed below, is refused while the node is
    // unmarked.
    EXPECT_FALSE(keys::field_claims(node, "Escape", 0)); // not marked yet
    keys::mark(node);
    struct Case {
        std::string_view key;
        std::uint8_t modifiers;
        bool want;
    };
    // A marked field claims Escape and the vertical arrows, with no modifiers held and the name
    // spelled with exact case. 0xF0 & 0x0F is 0, so that row counts as no modifiers, whereas Shift
    // makes the field give the key up.
    const Case cases[] = {{"Escape", 0, true},     {"ArrowDown", 0, true},
                          {"ArrowUp", 0, true},    {"Escape", Modifiers::kShift, false},
                          {"ArrowLeft", 0, false}, {"Enter", 0, false},
                          {"Escape", 0xF0, true}, // only the low four bits count
                          {"escape", 0, false}};
    for (const auto &c : cases)
        EXPECT_EQ(keys::field_claims(node, c.key, c.modifiers), c.want) << c.key << " " << int(c.modifiers);
    keys::forget(node);
}

} // namespace
} // namespace zox_spec

#include "zox_process/core/borrow_cell.h"

#include <atomic>

namespace zox_spec {
namespace {

std::atomic<bool> g_marks_stopped{false};

// Asks for the marks from its own destructor, at a point where the thread's marks are already
// gone. The panic is caught inside, as an exception leaving a destructor would terminate the
// process.
struct LateMarkUser {
    ~LateMarkUser() {
        try {
            (void)keys::handled(NodeId{1});
        } catch (const zox_process::Panic &p) {
            // The message is compared so that only the panic for a destroyed thread local counts.
            g_marks_stopped = std::string(p.what()) == zox_process::kThreadLocalDestroyed;
        }
    }
};

TEST(KeyMarkers, UseDuringThreadTeardownStops) {
    std::thread([] {
        thread_local LateMarkUser late;
        (void)&late;
        // The first use of the marks on this thread has to come after late is constructed.
        // Destruction runs in reverse, so the marks go first and late then finds them gone.
        keys::mark(NodeId{1});
    }).join();
    EXPECT_TRUE(g_marks_stopped.load());
}

} // namespace
} // namespace zox_spec
