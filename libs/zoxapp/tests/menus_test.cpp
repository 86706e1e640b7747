// The editor's menus as the core receives them: three menus, twelve editor
// items with their shortcuts, and the toolkit's standard entries.
#include "zoxapp/menus/menus.h"

#include "zox_core/menu/menu.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"

#include <gtest/gtest.h>

namespace zoxapp {
namespace {

using zox_spec::MenuItem;

// Lowers the editor's menus to the core's menu items, with a WebChannel that has no page behind
// it, and checks them position by position. The second test dispatches the action ids found in the
// lowered items, so it relies on lowering having registered them.
class Menus : public zox_core::testing::TreeTest {};

TEST_F(Menus, ThreeMenusOfEditorItemsAndStandardEntries) {
    auto items = zox_pieces::lower_menu(menus(zox_piece_webview::WebChannel()));
    ASSERT_EQ(items.size(), 3u);
    struct Want {
        std::size_t menu;
        std::size_t index;
        MenuItem::Kind kind;
        std::optional<std::uint8_t> role; // a standard entry
        std::string key;                  // the shortcut's key
        bool shift = false;
    };
    using K = MenuItem::Kind;
    // An empty role marks an editor item or a separator. Role 0 is a real role, so presence has to
    // be tested, not the value.
    const Want wants[] = {
        {0, 0, K::Action, {}, "n"}, {0, 1, K::Action, {}, "o"},       {0, 2, K::Separator, {}, ""},
        {0, 3, K::Action, {}, "s"}, {0, 4, K::Action, {}, "s", true}, {0, 5, K::Separator, {}, ""},
        {0, 6, K::Action, {}, "w"}, {0, 7, K::Action, {}, "t", true}, {0, 8, K::Action, 11, ""},
        {1, 0, K::Action, {}, "z"}, {1, 1, K::Action, {}, "z", true}, {1, 2, K::Separator, {}, ""},
        {1, 3, K::Action, 0, "x"},  {1, 4, K::Action, 1, "c"},        {1, 5, K::Action, 2, "v"},
        {1, 6, K::Action, 3, "a"},  {1, 7, K::Separator, {}, ""},     {1, 8, K::Action, {}, "f"},
        {1, 9, K::Action, {}, "l"}, {2, 0, K::Action, {}, "b", true}, {2, 1, K::Action, {}, ","},
    };
    // The sizes add up to 21, the number of rows above, so an item added to a menu fails here even
    // though no row names it.
    const std::size_t sizes[] = {9, 10, 2};
    for (std::size_t m = 0; m < 3; ++m) {
        EXPECT_EQ(items[m].kind, K::Submenu);
        EXPECT_EQ(items[m].children.size(), sizes[m]) << m;
    }
    for (const Want &w : wants) {
        // A wrong size above does not end the test, so the index may be out of range; at() then
        // throws instead of reading past the end.
        const MenuItem &item = items[w.menu].children.at(w.index);
        const std::string where = std::to_string(w.menu) + "/" + std::to_string(w.index);
        EXPECT_EQ(item.kind, w.kind) << where;
        EXPECT_EQ(item.role, w.role) << where;
        if (w.kind != K::Action)
            continue;
        if (!w.role) {
            EXPECT_NE(item.action, 0u) << where; // every editor item has its own action
        }
        // An empty key leaves the shortcut unchecked; it does not claim that the item has none.
        if (w.key.empty())
            continue;
        ASSERT_TRUE(item.shortcut) << where;
        EXPECT_EQ(item.shortcut->key.text, w.key) << where;
        EXPECT_TRUE(item.shortcut->primary) << where;
        EXPECT_EQ(item.shortcut->shift, w.shift) << where;
    }
}

// Before the page is there a command goes nowhere, quietly.
TEST_F(Menus, ACommandWithoutAPageEndsWithoutEffect) {
    auto items = zox_pieces::lower_menu(menus(zox_piece_webview::WebChannel()));
    for (const MenuItem &menu : items)
        for (const MenuItem &item : menu.children)
            if (item.kind == MenuItem::Kind::Action && !item.role)
                zox_core::menu::dispatch_menu_action(item.action);
    // Moves the test clock on, so that work a command has put off comes due before the test ends.
    zox_core::testing::test_platform().advance(20'000);
    SUCCEED();
}

} // namespace
} // namespace zoxapp
