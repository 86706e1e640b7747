/*
 * Pins how events are identified, compared and copied, and how related enums and structs print. An
 * event is a variant, and most alternatives tested here also have a fixed position number that is
 * separate from their place in the variant. Equality looks at the alternative first and then at
 * the fields, following floating-point rules. The remaining tests cover pointer names read from
 * text and the exact debug output.
 */
#include "zox_spec/event/event.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

using namespace zox_spec;

// The numbers are written out by hand, so reordering the alternatives or inserting a new one
// cannot shift a position unnoticed.
TEST(Event, PositionsFollowTheDeclarationNumbers) {
    struct Case {
        Event event;
        int position;
    } cases[] = {
        {Event::Tap{}, 0},
        {Event::Input{"a"}, 1},
        {Event::Selection{{1, 2}}, 10},
        {Event::Focus{true}, 11},
        {Event::TapAt{{1, 2}}, 12},
        {Event::LongPress{}, 15},
        {Event::Pointer{PointerKind::Touch}, 20},
        {Event::MenuRequest{}, 21},
        {Event::Hover{}, 26},
        {Event::Scrolled{}, 27},
        {Event::ListNotify{}, 31},
        {Event::Back{true}, 33},
        {Event::Key{KeyEvent::named("Enter", std::uint8_t{0})}, 35},
        {Event::Presented{7, PresentResult{PresentResult::Dismissed{}}}, 38},
        {Event::BitmapRendered{1, std::unexpected(ExportError::empty())}, 41},
        {Event::PdfRendered{9, std::vector<std::uint8_t>{'%'}}, 42},
        {Event::Custom{"stepper:value", "1.5", 0}, 43},
        {Event::Toolbar{ToolbarValue{ToolbarValue::OnOff{true}}, 9}, 45},
        {Event::SearchSubmitted{"q"}, 49},
        {Event::Lifecycle{Lifecycle::DidExit}, 50},
        {Event::PopoverDismissed{}, 59},
        {Event::Expand{4, true}, 62},
        {Event::TreeSelection{{3}}, 64},
    };
    for (auto &c : cases)
        EXPECT_EQ(c.event.position(), std::optional<std::uint8_t>(c.position)) << c.position;
    // An event may have no position at all, so callers have to handle an empty result.
    EXPECT_EQ(Event(Event::Link{"https://x"}).position(), std::nullopt);

    // Fixed positions never collide and stay below 65.
    std::set<int> seen;
    // Walks all alternatives by index without building any event. This relies on EventKind values
    // matching the variant's indices; if they drift apart, the loop checks the wrong kinds.
    for (std::size_t i = 0; i < std::variant_size_v<Event::Variant>; ++i)
        if (auto p = Event::position_of(static_cast<EventKind>(i))) {
            EXPECT_LT(*p, 65);
            // insert reports false in second when the number was already there, which is how a
            // duplicate shows. The cast to int makes the failure message print a number, since an
            // 8-bit value would print as a character.
            EXPECT_TRUE(seen.insert(*p).second) << int(*p);
        }
}

TEST(Event, EqualityComparesVariantThenFieldsWithNumberSemantics) {
    EXPECT_EQ(Event(Event::Tap{}), Event(Event::Tap{}));
    EXPECT_NE(Event(Event::Tap{}), Event(Event::Submit{}));
    // Zero and negative zero count as equal, so a change of sign alone is not a change.
    EXPECT_EQ(Event(Event::TapAt{{0.0, 1}}), Event(Event::TapAt{{-0.0, 1}}));
    Event nan = Event::Zoomed{std::nan("")};
    Event copy = nan;
    EXPECT_NE(nan, copy); // a NaN payload always counts as a change
    EXPECT_NE(Event(Event::Selection{{1, 2}}), Event(Event::Selection{{2, 1}}));
    // The name is built once from a literal and once from a temporary string, so equality must
    // rest on the characters and not on an address.
    EXPECT_EQ(Event(Event::Custom{"a", "t", 1}), Event(Event::Custom{std::string("a").c_str(), "t", 1}));
    // A missing last value is different from a present 0.0.
    EXPECT_NE(Event(Event::Viewport{0, 5, std::nullopt}), Event(Event::Viewport{0, 5, 0.0}));
}

TEST(Event, CopiesOwnTheirPayloads) {
    Event original = Event::Touches{{Touch{{1, 2}, 0, 1.0, TouchPhase::Began}}};
    Event copy = original;
    auto *touches = copy.get_if<Event::Touches>();
    // get_if returns null when another alternative is held, so the test stops here before it would
    // dereference the pointer.
    ASSERT_NE(touches, nullptr);
    EXPECT_EQ(touches->touches.size(), 1u);
    EXPECT_EQ(original, copy);
    EXPECT_TRUE(copy.is<Event::Touches>());
    EXPECT_EQ(copy.kind(), EventKind::Touches);
}

// Matching is exact and case-sensitive. Unknown and empty names give no value instead of a default
// kind.
TEST(Gesture, PointerKindNamesAreExact) {
    EXPECT_EQ(pointer_kind_from_name("touch"), PointerKind::Touch);
    EXPECT_EQ(pointer_kind_from_name("mouse"), PointerKind::Mouse);
    EXPECT_EQ(pointer_kind_from_name("stylus"), PointerKind::Stylus);
    EXPECT_EQ(pointer_kind_from_name("Mouse"), std::nullopt);
    EXPECT_EQ(pointer_kind_from_name(""), std::nullopt);
}

TEST(AppState, DebugNames) {
    // Goes through operator<<, so the tests below pin what appears in logs and failure messages.
    auto text = [](const auto &v) {
        std::ostringstream out;
        out << v;
        return out.str();
    };
    EXPECT_EQ(text(GestureKind::LongPress), "LongPress");
    EXPECT_EQ(text(GestureKind::Pan), "Pan");
    EXPECT_EQ(text(WindowState::Fullscreen), "Fullscreen");
    EXPECT_EQ(text(WidthClass::ExtraLarge), "ExtraLarge");
    EXPECT_EQ(text(Lifecycle::DidReceiveMemoryWarning), "DidReceiveMemoryWarning");
    EXPECT_EQ(text(SizeClass{WidthClass::Medium, HeightClass::Compact}),
              "SizeClass { width: Medium, height: Compact }");
    // Structs print with their type and field names, optional values as Some(...) or None, and a
    // whole scale keeps its decimal, 2.0.
    EXPECT_EQ(text(BitmapInfo{{2, 1}, 2.0, ImageFormat::Png, true}),
              "BitmapInfo { pixels: PixelSize { width: 2, height: 1 }, scale: 2.0, format: Some(Png), "
              "has_alpha: true }");
    EXPECT_EQ(text(BitmapInfo{{640, 480}, 1.5, std::nullopt, false}),
              "BitmapInfo { pixels: PixelSize { width: 640, height: 480 }, scale: 1.5, format: None, "
              "has_alpha: false }");
}
