/*
 * Checks how typed props are read out of a `std::any`, and how patches, each holding one change as
 * a variant, are applied to props and compared. A read with the wrong type gives null and a log
 * record, which the tests count through a log capture.
 */
#include "zox_spec/props/node_patches.h"
#include "zox_spec/services/placeholder/props_of.h"

#include "zox_process/testing/log_capture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zox_spec;

TEST(PropsOf, TypedOrNothingWithOneReportPerKind) {
    zox_process::testing::LogCapture capture;
    LabelProps label;
    label.text = "Hello";
    std::any props = label;
    const LabelProps *typed = props_of<LabelProps>("zox.label", "appkit", props);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->text, "Hello");
    EXPECT_TRUE(capture.records().empty());

    // The value holds LabelProps, so asking for ButtonProps gives null. The same call is made
    // twice, and a count of 1 shows that the report comes once for the kind, not once for each
    // call.
    EXPECT_EQ(props_of<ButtonProps>("zox.props-test.button", "appkit", props), nullptr);
    EXPECT_EQ(props_of<ButtonProps>("zox.props-test.button", "appkit", props), nullptr);
    EXPECT_EQ(capture.count("\"zox.props-test.button\""), 1u);
    EXPECT_EQ(props_of<ToggleProps>("zox.props-test.toggle", "appkit", std::any{}), nullptr);
    EXPECT_EQ(capture.count("\"zox.props-test.toggle\""), 1u);
    // Three failed reads over two kinds leave two records.
    EXPECT_EQ(capture.records().size(), 2u);
}

TEST(ListItemPatch, TextConstructorsAndPositions) {
    // The index is the alternative's place in the variant, so adding or moving an alternative
    // before these three changes the numbers.
    EXPECT_EQ(ListItemPatch::title("T").change.index(), 3u);
    EXPECT_EQ(ListItemPatch::subtitle("S").change.index(), 4u);
    EXPECT_EQ(ListItemPatch::detail("D").change.index(), 5u);

    ListItemProps props;
    ListItemPatch::title("Inbox").apply_to(props);
    ListItemPatch::detail("12").apply_to(props);
    ListItemPatch{ListItemPatch::Icon{Icon(Symbol::Mail)}}.apply_to(props);
    ListItemPatch{ListItemPatch::Selected{true}}.apply_to(props);
    EXPECT_EQ(props.title, "Inbox");
    // No patch touched the subtitle, so it keeps its default.
    EXPECT_EQ(props.subtitle, "");
    EXPECT_EQ(props.detail, "12");
    EXPECT_EQ(props.icon, std::optional<Icon>(Icon(Symbol::Mail)));
    EXPECT_TRUE(props.selected);
    // The icon patch carries an optional: an empty one clears the icon that was set above.
    ListItemPatch{ListItemPatch::Icon{std::nullopt}}.apply_to(props);
    EXPECT_EQ(props.icon, std::nullopt);
}

TEST(NodePatches, CompareByVariantAndValue) {
    EXPECT_EQ(ButtonPatch{ButtonPatch::Enabled{false}}, ButtonPatch{ButtonPatch::Enabled{false}});
    // Both hold false, but in different alternatives, so they differ.
    EXPECT_NE(ButtonPatch{ButtonPatch::Enabled{false}}, ButtonPatch{ButtonPatch::Selected{false}});
    // NaN is unequal to itself, so two such patches never compare equal.
    EXPECT_NE(ProgressPatch{ProgressPatch::Fraction{std::nan("")}},
              ProgressPatch{ProgressPatch::Fraction{std::nan("")}});
    auto bytes = ImageSource::from({1, 2, 3});
    // Sources compare by identity, not by content: the same source is equal to itself, while two
    // built from the same bytes 1, 2, 3 are not.
    EXPECT_EQ(ImagePatch{ImagePatch::Source{bytes}}, ImagePatch{ImagePatch::Source{bytes}});
    EXPECT_NE(ImagePatch{ImagePatch::Source{bytes}},
              ImagePatch{ImagePatch::Source{ImageSource::from({1, 2, 3})}});
}
