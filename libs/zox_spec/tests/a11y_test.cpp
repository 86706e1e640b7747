/*
 * Checks the accessibility values: built-in keys, the role a control kind gets by default, and how
 * two sets of properties combine.
 */
#include "zox_spec/a11y/a11y_props.h"
#include "zox_spec/a11y/builtin.h"
#include "zox_spec/a11y/role.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zox_spec {
namespace {

// The loop casts each number below the count, so it covers new entries as long as their numbers
// have no gaps.
TEST(Builtin, KeysRoundTripAndMatchExactly) {
    for (std::size_t i = 0; i < kBuiltinCount; ++i) {
        auto b = static_cast<Builtin>(i);
        EXPECT_EQ(builtin_from_key(builtin_key(b)), b) << builtin_key(b);
    }
    EXPECT_EQ(builtin_from_key("zox.nav"), Builtin::Nav);
    EXPECT_EQ(builtin_from_key("zox.list_item"), Builtin::ListItem);
    EXPECT_EQ(builtin_from_key("zox.inspector_pane"), Builtin::InspectorPane);
    // Near misses: an extra letter, a capital, nothing after the dot, an unlisted key, empty text
    // and a trailing space.
    for (std::string_view other : {"zox.navs", "zox.Label", "zox.", "zox.webview", "", "zox.nav "})
        EXPECT_FALSE(builtin_from_key(other).has_value()) << other;
}

// The role is not always named after the kind: progress gives Meter and text_field gives
// TextInput. Kinds without a default, including those outside the zox prefix, give None.
TEST(Role, DefaultsPerKind) {
    struct Case {
        std::string_view kind;
        Role want;
    };
    const Case cases[] = {
        {"zox.button", RoleKind::Button},  {"zox.toggle", RoleKind::Toggle},
        {"zox.slider", RoleKind::Slider},  {"zox.text_field", RoleKind::TextInput},
        {"zox.image", RoleKind::Image},    {"zox.progress", RoleKind::Meter},
        {"zox.tree", RoleKind::Tree},      {"zox.text_area", RoleKind::None},
        {"zox.list_item", RoleKind::None}, {"app.custom", RoleKind::None},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Role::for_kind(c.kind), c.want) << c.kind;
}

TEST(Role, DebugFormAndHeadingLevels) {
    std::ostringstream out;
    out << Role::heading(2) << ' ' << Role(RoleKind::TabList) << ' ' << Role();
    EXPECT_EQ(out.str(), "Heading(2) TabList None");
    // The level takes part in equality, so two headings match only at the same level.
    EXPECT_NE(Role::heading(1), Role::heading(2));
    EXPECT_EQ(Role::heading(3), Role::heading(3));
}

TEST(A11yProps, MergeFieldByField) {
    A11yProps base;
    base.label = "Save";
    base.role = RoleKind::Button;
    base.hidden = true;
    base.selected = false;

    A11yProps later;
    later.hint = "Saves the document";
    later.role = Role::heading(2);
    later.selected = true;
    base.merge(later);
    EXPECT_EQ(base.label, "Save"); // absent label keeps the old one
    EXPECT_EQ(base.hint, "Saves the document");
    EXPECT_EQ(base.role, Role::heading(2));
    EXPECT_TRUE(base.hidden); // false never clears
    EXPECT_EQ(base.selected, true);
    EXPECT_FALSE(base.expanded.has_value());

    // A role left at None counts as absent, so the merge keeps the heading set earlier.
    A11yProps none_role;
    none_role.split = true;
    base.merge(none_role);
    EXPECT_EQ(base.role, Role::heading(2));
    EXPECT_TRUE(base.split);
}

// An explicit role wins; without one the kind's default is used.
TEST(A11yProps, ResolvedRole) {
    A11yProps p;
    EXPECT_EQ(p.resolved_role("zox.slider"), Role(RoleKind::Slider));
    p.role = RoleKind::Group;
    EXPECT_EQ(p.resolved_role("zox.slider"), Role(RoleKind::Group));
}

} // namespace
} // namespace zox_spec
