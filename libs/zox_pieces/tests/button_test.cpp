/*
 * Checks what a button sends to the toolkit when it is built, what it patches afterwards and how
 * it answers events. The tests build a button under the fixture, read its first properties, then
 * change a signal and flush before looking at the last patch. Buttons with custom content become a
 * container of two parts, so those tests look at the children instead of the returned node.
 */
#include "support.h"

#include "zox_pieces/leaves/button.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_reactive::Signal;
using zox_spec::ButtonPatch;
using zox_spec::ButtonProps;
using zox_spec::Event;

using Buttons = PiecesTest;

TEST_F(Buttons, ADisabledButtonIgnoresTaps) {
    Signal<bool> enabled(false);
    int runs = 0;
    RNode node = build(button("Go").enabled(enabled).action([&] { ++runs; }));
    EXPECT_EQ(props<ButtonProps>(node).enabled, false);
    // The same tap counts once the button is enabled, so the zero here comes from the disabled
    // state and not from a missing handler.
    send(node, Event::Tap{});
    EXPECT_EQ(runs, 0);
    enabled.set(true);
    flush();
    EXPECT_EQ(last_patch<ButtonPatch>(node), (ButtonPatch{ButtonPatch::Enabled{true}}));
    send(node, Event::Tap{});
    EXPECT_EQ(runs, 1);
}

TEST_F(Buttons, ATitleAloneIsPatchedAloneAndWithAnIconTogether) {
    Signal<std::string> title("a");
    RNode plain = build(button(title));
    RNode iconic = build(button(title).icon(zox_spec::Symbol{}));
    // Setting an equal title must cause no patch on either button.
    title.set("a");
    flush();
    EXPECT_EQ(patches(plain) + patches(iconic), 0u);
    title.set("b");
    flush();
    EXPECT_EQ(last_patch<ButtonPatch>(plain), (ButtonPatch{ButtonPatch::Title{"b"}}));
    // With an icon present the title travels inside the whole content, icon included; without one,
    // only the title is sent.
    EXPECT_EQ(last_patch<ButtonPatch>(iconic), (ButtonPatch{ButtonPatch::Content{zox_spec::ButtonContent{
                                                   "b", zox_spec::Icon(zox_spec::Symbol{})}}}));
}

TEST_F(Buttons, AComposedButtonDimsItsContentAndMeasuresAsIt) {
    // The two natural sizes differ so that the measurement below shows which part decides: 70 by
    // 24 is the label's, not the native button's 30 by 10.
    toolkit().set_natural_size("zox.label", {70, 24});
    toolkit().set_natural_size("zox.button", {30, 10});
    Signal<bool> enabled(true);
    RNode container = build(button("hidden title").content(TestLeaf{"content"}).enabled(enabled));
    std::vector<RNode> parts = children(container);
    ASSERT_EQ(parts.size(), 2u);
    RNode layer = parts[0];
    RNode hit = parts[1];
    EXPECT_EQ(kind(hit), "zox.button");
    EXPECT_EQ(record(layer).opacity, 1.0);
    send(hit, Event::Press{{1, 1}, true});
    EXPECT_EQ(record(layer).opacity, 0.65);
    // Released before disabling, so the 0.45 below comes from the disabled state alone and not
    // from a press still held.
    send(hit, Event::Press{{1, 1}, false});
    enabled.set(false);
    flush();
    EXPECT_EQ(record(layer).opacity, 0.45);
    EXPECT_EQ(measure(container), (zox_geometry::Size{70, 24}));
    layout();
    // The hit area fills the container's whole frame, so taps land on it anywhere over the
    // content.
    EXPECT_EQ(frame(hit), (zox_geometry::Rect{0, 0, 800, 600}));
    // Whoever asks for the container's element gets the content layer, not the hit area lying over
    // it.
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.element_target(container); }), layer);
}

TEST_F(Buttons, TheStyleTravelsInTheFirstPropertiesAndATintMakesItTinted) {
    using Kind = zox_spec::ButtonStyle::Kind;
    zox_spec::Ink red = zox_spec::Ink::fixed({1, 0, 0, 1});
    struct Case {
        const char *name;
        Button button;
        zox_spec::ButtonStyle style;
    };
    std::vector<Case> cases;
    cases.push_back({"plain", button("p"), {}});
    cases.push_back({"borderless", button("b").style({Kind::Borderless, {}}), {Kind::Borderless, {}}});
    cases.push_back(
        {"default action", button("d").style({Kind::DefaultAction, {}}), {Kind::DefaultAction, {}}});
    cases.push_back({"tint", button("t").tint(red), {Kind::Tinted, red}});
    // The tint wins over the kind set before it: Borderless becomes Tinted.
    cases.push_back(
        {"tint over a style", button("o").style({Kind::Borderless, {}}).tint(red), {Kind::Tinted, red}});
    cases.push_back({"compact", button("c").compact(), {Kind::Bordered, {}, true}});
    cases.push_back({"compact twice", button("c").compact().compact(), {Kind::Bordered, {}, true}});
    cases.push_back({"compact default action",
                     button("c").style({Kind::DefaultAction, {}}).compact(),
                     {Kind::DefaultAction, {}, true}});
    // The compact flag is dropped here, so the expected style has no third value.
    cases.push_back({"borderless has no compact form",
                     button("c").style({Kind::Borderless, {}}).compact(),
                     {Kind::Borderless, {}}});
    cases.push_back({"compact tinted", button("c").tint(red).compact(), {Kind::Tinted, red, true}});
    for (Case &c : cases) {
        // Only the button is moved out of the case; its name and style are still read below.
        RNode node = build(std::move(c.button));
        EXPECT_EQ(patches(node), 0u) << c.name; // nothing follows the creation
        EXPECT_EQ(props<ButtonProps>(node).style, c.style) << c.name;
        EXPECT_FALSE(props<ButtonProps>(node).overlay) << c.name;
    }
    // The ink is also carried in a property of its own, besides the one inside the style.
    EXPECT_EQ(props<ButtonProps>(build(button("t").tint(red))).tint, red);
    // A decorated button still takes its compact form.
    RNode outer = build(button("d").padding(2.0).compact());
    // The padding adds a node around the button, so the button's properties are read from the
    // first child.
    EXPECT_EQ(props<ButtonProps>(children(outer)[0]).style,
              (zox_spec::ButtonStyle{Kind::Bordered, {}, true}));
}

TEST_F(Buttons, OnlyTheHitAreaOfAComposedButtonIsAnOverlay) {
    RNode composed = build(button("hit").content(TestLeaf{"content"}));
    std::vector<RNode> parts = children(composed);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_TRUE(props<ButtonProps>(parts[1]).overlay);
    EXPECT_FALSE(props<ButtonProps>(build(button("plain"))).overlay);
}

} // namespace
} // namespace zox_pieces::test
