/*
 * Checks how a status item's description is lowered to a plain spec and how an installed item
 * follows its signals. Lowering replaces each click closure with an id in the shared menu action
 * registry, so the tests look the id up again to reach the closure. An installed item is lowered
 * anew when its title changes, and counting the registry's entries shows whether the handlers of
 * the previous lowering went away.
 */
#include "support.h"

#include "zox_pieces/status/status_item.h"

#include "zox_core/menu/actions.h"
#include "zox_core/status/status.h"

#include "zox_reactive/signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zox_pieces::test {
namespace {

using StatusItems = PiecesTest;

TEST_F(StatusItems, TheLastImageSetDecidesTheTemplateFlag) {
    // The pixel buffer is 16 * 16 * 4 = 1024 bytes, four for each pixel, and has to agree with the
    // size given beside it.
    zox_spec::StatusImage image{16, 16, 2.0, std::vector<std::uint8_t>(16 * 16 * 4)};
    struct Case {
        const char *name;
        StatusItem item;
        bool template_image;
    };
    std::vector<Case> cases;
    cases.push_back({"icon", StatusItem().icon(zox_spec::Symbol::Sidebar), true});
    cases.push_back({"raster", StatusItem().raster(image), false});
    cases.push_back({"icon after raster", StatusItem().raster(image).icon(zox_spec::Symbol::Sidebar), true});
    cases.push_back({"raster after icon", StatusItem().icon(zox_spec::Symbol::Sidebar).raster(image), false});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item.lower("s").template_, c.template_image);
    }
}

TEST_F(StatusItems, LoweringFillsEveryFieldAndRegistersTheActions) {
    zox_spec::StatusItemSpec bare = StatusItem().lower("bare");
    EXPECT_EQ(bare.id, "bare");
    EXPECT_TRUE(bare.menu.empty());
    // An item without a click closure carries the id 0.
    EXPECT_EQ(bare.action, 0u);
    EXPECT_EQ(bare.title, "");

    int clicks = 0;
    zox_spec::StatusItemSpec full = StatusItem()
                                        .title("Sync")
                                        .tooltip("Syncing")
                                        .menu(std::vector<MenuEntry>{MenuEntry::make("Pause").action([] {})})
                                        .action([&] { ++clicks; })
                                        .lower("sync");
    EXPECT_EQ(full.title, "Sync");
    EXPECT_EQ(full.tooltip, "Syncing");
    ASSERT_EQ(full.menu.size(), 1u);
    // The spec holds an id and not the closure, so a non-empty lookup is what proves that the menu
    // entry was registered.
    EXPECT_TRUE(zox_core::menu::action_handler(full.menu[0].action));
    (*zox_core::menu::action_handler(full.action))();
    EXPECT_EQ(clicks, 1);
}

TEST_F(StatusItems, RemovingEndsTheReactionsBeforeTheCoreForgetsTheItem) {
    zox_reactive::Signal<std::string> title("1");
    StatusItemHandle handle = install_status_item(
        "sync",
        StatusItem().title(title).menu(std::vector<MenuEntry>{MenuEntry::make("Pause").action([] {})}));
    ASSERT_EQ(zox_core::status::status_items().size(), 1u);
    auto handlers = [] {
        return zox_core::menu::group().actions.with([](const auto &m) { return m.size(); });
    };
    // Counted after the install, so the first lowering's handlers are included. Equal counts later
    // mean that the second lowering gave back as many as it added.
    std::size_t before = handlers();
    title.set("2");
    flush();
    EXPECT_EQ(zox_core::status::status_items().at(0).title, "2");
    EXPECT_EQ(handlers(), before); // the first lowering's menu handler is released
    handle.remove();
    EXPECT_TRUE(zox_core::status::status_items().empty());
    title.set("3");
    flush();
    EXPECT_TRUE(zox_core::status::status_items().empty()); // no reaction put it back
}

} // namespace
} // namespace zox_pieces::test
