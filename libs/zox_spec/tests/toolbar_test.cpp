/*
 * Checks edits to a list of toolbar items: patches that change one item in place, operations that
 * insert or remove items, and a mirror that keeps such a list and adds lookups by identifier and
 * by action. Small builders make items whose label equals their identifier. Each test applies its
 * edits in sequence to one list, so later expectations depend on the edits before them.
 */
#include "zox_spec/toolbar/toolbar_edit.h"

#include <gtest/gtest.h>

using namespace zox_spec;

namespace {

ToolbarItem item(std::string id, ToolbarItemKind kind, std::uint64_t action = 0) {
    ToolbarItem i;
    i.identifier = std::move(id);
    // Copied from the field and not from `id`, which has been moved from by now and no longer has
    // a value to rely on.
    i.label = i.identifier;
    i.kind = std::move(kind);
    i.action = action;
    return i;
}

ToolbarItem toggle(std::string id, std::uint64_t action = 0) {
    return item(std::move(id), {ToolbarItemKind::Toggle{false}}, action);
}
ToolbarItem search(std::string id) {
    return item(std::move(id), {ToolbarItemKind::Search{"", "Find", {}}});
}
// The segments are default-made, as their number alone decides which selections are in range: 3
// segments allow 0 to 2.
ToolbarItem segmented(std::string id, std::size_t count) {
    ToolbarItemKind::Segmented s;
    s.segments.resize(count);
    return item(std::move(id), {s});
}

// Taking the field's own type lets every alternative convert at the call, and keeps this helper in
// step when the variant gains one.
ToolbarPatch patch(std::string id, decltype(ToolbarPatch::change) change) {
    return {std::move(id), std::move(change)};
}

} // namespace

TEST(ToolbarPatch, AppliesOnlyToTheKindItNeeds) {
    // The checks after the loop reach the items by position: "t" is 0, "s" is 1, "g" is 2 and "b"
    // is 3.
    std::vector<ToolbarItem> items{toggle("t"), search("s"), segmented("g", 3), item("b", {})};
    struct Case {
        ToolbarPatch patch;
        bool applied;
    } cases[] = {
        {patch("s", ToolbarPatch::FocusSearch{}), true},
        {patch("t", ToolbarPatch::FocusSearch{}), false},
        {patch("s", ToolbarPatch::SearchText{"abc"}), true},
        {patch("t", ToolbarPatch::SearchText{"abc"}), false},
        {patch("t", ToolbarPatch::ToggleState{true}), true},
        {patch("s", ToolbarPatch::ToggleState{true}), false},
        {patch("g", ToolbarPatch::SelectedSegment{3}), false},
        {patch("g", ToolbarPatch::SelectedSegment{2}), true},
        {patch("b", ToolbarPatch::Enabled{false}), true},
        {patch("s", ToolbarPatch::Suggestions{{"a", "b"}}), true},
        {patch("b", ToolbarPatch::Suggestions{{"a"}}), false},
        {patch("s", ToolbarPatch::Placeholder{"Search"}), true},
        {patch("t", ToolbarPatch::Placeholder{"Search"}), false},
        {patch("nobody", ToolbarPatch::Enabled{false}), false},
    };
    // All cases run in order on the same list, so accepted changes pile up: "s" gets its text,
    // suggestions and placeholder from three separate patches and must end with all of them.
    for (auto &c : cases)
        EXPECT_EQ(c.patch.apply_to(items), c.applied) << c.patch.identifier << " " << c.patch.change.index();

    auto &s = std::get<ToolbarItemKind::Search>(items[1].kind.value);
    EXPECT_EQ(s.text, "abc");
    EXPECT_EQ(s.placeholder, "Search");
    EXPECT_EQ(s.suggestions, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(std::get<ToolbarItemKind::Toggle>(items[0].kind.value).on);
    EXPECT_EQ(std::get<ToolbarItemKind::Segmented>(items[2].kind.value).selected, 2u);
    EXPECT_FALSE(items[3].enabled);

    std::vector<ToolbarItem> empty;
    EXPECT_FALSE(patch("s", ToolbarPatch::Enabled{false}).apply_to(empty));
}

TEST(ToolbarPatch, OnlyTheFirstItemWithTheIdentifierCounts) {
    std::vector<ToolbarItem> items{toggle("x"), search("x")};
    // The toggle at position 0 matches first and has no search text, so the patch fails there and
    // does not go on to the search item behind it.
    EXPECT_FALSE(patch("x", ToolbarPatch::SearchText{"q"}).apply_to(items));
    EXPECT_EQ(std::get<ToolbarItemKind::Search>(items[1].kind.value).text, "");
}

TEST(ToolbarPatch, LabelReplacesTooltipEvenWithNone) {
    std::vector<ToolbarItem> items{toggle("t")};
    items[0].tooltip = "old tip";
    // A missing tooltip in the patch clears the old one; it does not mean "leave as it is".
    EXPECT_TRUE(patch("t", ToolbarPatch::Label{"New", std::nullopt}).apply_to(items));
    EXPECT_EQ(items[0].label, "New");
    EXPECT_EQ(items[0].tooltip, std::nullopt);
}

TEST(ToolbarOp, InsertAndRemove) {
    std::vector<ToolbarItem> items{toggle("a"), toggle("b")};
    // A position past the end appends, so 99 gives a, b, end. Inserting at 0 gives front, a, b,
    // end, and "a" at 2 lands between a and b. Inserting does not look for duplicates.
    ToolbarOp{ToolbarOp::Insert{toggle("end"), 99}}.apply_to(items);
    ToolbarOp{ToolbarOp::Insert{toggle("front"), 0}}.apply_to(items);
    ToolbarOp{ToolbarOp::Insert{toggle("a"), 2}}.apply_to(items);
    std::vector<std::string> ids;
    for (auto &i : items)
        ids.push_back(i.identifier);
    EXPECT_EQ(ids, (std::vector<std::string>{"front", "a", "a", "b", "end"}));
    // Takes out both items named "a", unlike the mirror's `remove` below, which stops after one.
    ToolbarOp{ToolbarOp::Remove{"a"}}.apply_to(items);
    ids.clear();
    for (auto &i : items)
        ids.push_back(i.identifier);
    EXPECT_EQ(ids, (std::vector<std::string>{"front", "b", "end"}));
}

TEST(ToolbarMirror, LookupsAndEdits) {
    ToolbarMirror mirror({toggle("a", 5), toggle("dup", 0), toggle("dup", 7)});
    EXPECT_EQ(mirror.by_action(0), nullptr); // action 0 names nothing even when items have it
    ASSERT_NE(mirror.by_action(7), nullptr);
    EXPECT_EQ(mirror.by_action(7)->identifier, "dup");
    EXPECT_EQ(mirror.by_action(8), nullptr);

    auto removed = mirror.remove("dup");
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->action, 0u); // only the first one
    ASSERT_NE(mirror.get("dup"), nullptr);
    EXPECT_EQ(mirror.get("dup")->action, 7u);
    EXPECT_EQ(mirror.remove("none"), std::nullopt);

    // Two items are left here, so position 50 is past the end and the new item goes last.
    mirror.insert(50, search("s"));
    EXPECT_EQ(mirror.items().back().identifier, "s");
    EXPECT_TRUE(mirror.patch(patch("s", ToolbarPatch::SearchText{"hi"})));
    mirror.apply(ToolbarOp{ToolbarOp::Remove{"a"}});
    EXPECT_EQ(mirror.get("a"), nullptr);
    // What remains is the second "dup" and "s".
    EXPECT_EQ(mirror.items().size(), 2u);
}
