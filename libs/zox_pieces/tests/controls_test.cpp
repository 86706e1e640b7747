/*
 * Builds combo box, disclosure and capability pieces against the test toolkit, sends them events
 * and compares the props, the last patch and the number of patches. The signals made by the tests
 * play the application state, so a binding is checked in both directions: an event has to write
 * the signal, and a set from outside has to reach the node as a patch. Results of an event are
 * read at once, while a set from outside needs a flush first.
 */
#include "support.h"

#include "zox_pieces/combobox/combo_box.h"
#include "zox_pieces/datetime/datetime.h"
#include "zox_pieces/disclosure/disclosure.h"
#include "zox_pieces/searchfield/search_field.h"
#include "zox_pieces/stepper/stepper.h"

#include "zox_core/layout/pass_through.h"

#include "zox_spec/props/control_props.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

namespace zox_pieces::test {
namespace {

using zox_reactive::Signal;
using zox_spec::Cap;
using zox_spec::ComboPatch;
using zox_spec::Event;
using zox_spec::Support;

using Controls = PiecesTest;

TEST_F(Controls, AComboBoxSelectsInsideItsItemsAndEchoesNothingBack) {
    Signal<std::vector<std::string>> items(std::vector<std::string>{"a", "b", "c"});
    Signal<std::string> text("a");
    RNode node = build(ComboBox(items, text).placeholder("pick"));
    EXPECT_EQ(props<zox_spec::ComboProps>(node), (zox_spec::ComboProps{{"a", "b", "c"}, "a", "pick"}));
    // Index 5 lies past the three items and -1 before them. Both are dropped, so the text stays
    // "a".
    send(node, Event::Select{5});
    send(node, Event::Select{-1});
    EXPECT_EQ(text.get_untracked(), "a");
    send(node, Event::Select{2});
    EXPECT_EQ(text.get_untracked(), "c");
    EXPECT_EQ(last_patch<ComboPatch>(node), (ComboPatch{ComboPatch::Text{"c"}}));
    // A selection patches the text back to the field, but typing does not. Counting the patches
    // from here tells the two apart.
    std::size_t before = patches(node);
    send(node, Event::Input{"typed"});
    EXPECT_EQ(text.get_untracked(), "typed");
    EXPECT_EQ(patches(node), before); // the field shows it already
    items.set({"x"});
    flush();
    EXPECT_EQ(last_patch<ComboPatch>(node), (ComboPatch{ComboPatch::Items{{"x"}}}));
    // The new list holds only "x", yet the typed text stays: the text need not be one of the
    // items.
    EXPECT_EQ(text.get_untracked(), "typed");
    text.set("from the app");
    flush();
    EXPECT_EQ(last_patch<ComboPatch>(node), (ComboPatch{ComboPatch::Text{"from the app"}}));
}

TEST_F(Controls, CapabilityQueriesPassOnOrComposeAnUnsupportedAnswer) {
    for (Cap cap : {Cap::ComboBox, Cap::SearchField, Cap::DateTimePicker, Cap::Stepper})
        toolkit().answers().capabilities[cap] = Support::Unsupported;
    // The first two queries hand the toolkit's answer on. The date and stepper queries turn
    // Unsupported into Composed, and the stepper still reports Native when the toolkit has one.
    EXPECT_EQ(combobox::support(), Support::Unsupported);
    EXPECT_EQ(searchfield::support(), Support::Unsupported);
    EXPECT_EQ(datetime::support(), Support::Composed);
    EXPECT_EQ(stepper::support(), Support::Composed);
    toolkit().answers().capabilities[Cap::Stepper] = Support::Native;
    EXPECT_EQ(stepper::support(), Support::Native);
}

TEST_F(Controls, ADisclosureHeaderFollowsItsBindingBothWays) {
    Signal<bool> open(false);
    zox_reactive::AnyBinding<bool> binding =
        scope_.enter([&] { return zox_reactive::AnyBinding<bool>(open); });
    RNode node =
        scope_.enter([&] { return disclosure::native_header(BuildCx(root()), "Details", binding, false); });
    EXPECT_EQ(props<zox_spec::DisclosureProps>(node), (zox_spec::DisclosureProps{"Details", false, false}));
    // A tap carries no value and flips the bound one; a toggle carries the value it wants.
    send(node, Event::Tap{});
    EXPECT_TRUE(open.get_untracked());
    EXPECT_EQ(last_patch<zox_spec::DisclosurePatch>(node),
              (zox_spec::DisclosurePatch{zox_spec::DisclosurePatch::Expanded{true}}));
    EXPECT_EQ(with_tree([&](TreeOps &t) { return t.node_a11y(node); })->expanded, true);
    std::size_t before = patches(node);
    send(node, Event::Toggle{true}); // the current value: nothing written
    EXPECT_EQ(patches(node), before);
    // Setting the value the signal already holds must not reach the node either.
    open.set(true);
    flush();
    EXPECT_EQ(patches(node), before);
    send(node, Event::Tap{});
    EXPECT_FALSE(open.get_untracked());
}

TEST_F(Controls, AGroupWithEmptyContentIsAsTallAsItsHeader) {
    toolkit().set_natural_size("zox.piece.disclosure", {100, 24});
    toolkit().set_natural_size("zox.label", {150, 30});
    auto group = [&](bool with_label) {
        RNode node =
            BuildCx(root()).native("zox.piece.disclosure", zox_spec::DisclosureProps{},
                                   std::make_shared<disclosure::ExpanderLayout>(8.0, true), {}, false);
        if (with_label)
            build(TestLeaf{"content"}, node);
        else
            BuildCx(node).layout_only(zox_core::layout::PassThrough::shared(), {}, false);
        return node;
    };
    // An empty pass-through child adds neither height nor the spacing of 8, so only the header's
    // 100 x 24 remains.
    EXPECT_EQ(measure(group(false), {300.0, std::nullopt}), (zox_geometry::Size{100, 24}));
    // The height is 24 for the header, 8 of spacing and 30 for the label, which makes 62. The
    // width is the label's 150 plus 16.
    EXPECT_EQ(measure(group(true), {300.0, std::nullopt}), (zox_geometry::Size{166, 62}));
}

} // namespace
} // namespace zox_pieces::test
