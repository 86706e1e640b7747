/*
 * Follows native views from realize to release, together with the menus attached to them and the
 * state kept beside them. Realizing a view fills tables keyed by its address, later calls add
 * menus, transforms and frames under the same key, and release has to clear them all. Broken
 * preconditions surface as a Panic exception whose exact text is compared. The last two cases need
 * no view: one edits a menu model, the other reads and sets the shared shell slots.
 */
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/menus/menus.h"
#include "zox_toolkit_appkit/tables/shell_slots.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/text/fonts.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/text.h"

#include "zox_process/core/panic.h"
#include "zox_spec/props/control_props.h"
#include "zox_spec/props/node_props.h"

#include <thread>

namespace zox_toolkit_appkit::testing {
namespace {

using zox_spec::Event;
using zox_spec::MenuItem;
using zox_spec::NativeView;

using LifecycleTest = AppKitTest;

// A built-in kind given the wrong props, and a kind nobody registered, both become a label showing
// the kind in angle brackets. Nothing stops, so the rest of the page still appears. Compare
// RenderersStopOnPropsOfAnotherType, where registered renderers do stop.
TEST_F(LifecycleTest, KindsWithoutARendererOrWithWrongPropsShowTheirPlaceholder) {
    struct Case {
        std::string kind;
        std::any props;
        std::string shown;
    };
    const Case cases[] = {
        {"zox.label", std::any(zox_spec::ButtonProps{}), "⟨zox.label⟩"},
        {"zox.button", std::any(42), "⟨zox.button⟩"},
        {"zox.list_cell", std::any(), "⟨zox.list_cell⟩"},
        {"zox.piece.nothing-here", std::any(), "⟨zox.piece.nothing-here⟩"},
        {"zox.picker", std::any(zox_spec::LabelProps{}), "⟨zox.picker⟩"},
    };
    for (const Case &c : cases) {
        NativeView v = add(c.kind, c.props);
        pa::Widget *w = widget_of(v);
        ASSERT_TRUE(pa::is_label(w)) << c.kind;
        EXPECT_EQ(pa::label_text(w), c.shown);
        toolkit().release(v);
    }
}

TEST_F(LifecycleTest, AdoptingANullCellStops) {
    try {
        toolkit().adopt(zox_spec::CellHandle{0});
        FAIL() << "no stop";
    } catch (const zox_process::Panic &p) {
        EXPECT_STREQ(p.what(), "adopt: null list cell handle");
    }
}

// The panic is caught inside the thread, because an exception that leaves a std::thread ends the
// process. The join comes before the message is read, so the two threads do not touch the string
// at the same time.
TEST_F(LifecycleTest, FontsAreMadeOnTheMainThreadOnly) {
    std::string message;
    std::thread([&] {
        try {
            text::font_desc(zox_spec::FontSpec{});
        } catch (const zox_process::Panic &p) {
            message = p.what();
        }
    }).join();
    EXPECT_EQ(message, "labels realize on the main thread");
}

// The size check ties the registry to the table below: a newly registered renderer makes it fail
// until the count, and with it a case here, is brought up to date.
TEST_F(LifecycleTest, RenderersStopOnPropsOfAnotherType) {
    const std::pair<const char *, const char *> cases[] = {
        {"zox.piece.stepper", "zox renderer: props are not StepperProps"},
        {"zox.piece.datepicker", "zox renderer: props are not DateProps"},
        {"zox.piece.timepicker", "zox renderer: props are not TimeProps"},
        {"zox.piece.disclosure", "zox renderer: props are not DisclosureProps"},
        {"zox.piece.colorpicker", "zox renderer: props are not ColorProps"},
        {"zox.piece.searchfield", "zox renderer: props are not SearchProps"},
        {"zox.piece.combobox", "zox renderer: props are not ComboProps"},
    };
    EXPECT_EQ(toolkit().registry().size(), 7u);
    for (auto [kind, message] : cases) {
        try {
            toolkit().realize(kind, std::any(zox_spec::LabelProps{}), zox_spec::NodeId{1});
            ADD_FAILURE() << kind << ": no stop";
        } catch (const zox_process::Panic &p) {
            EXPECT_STREQ(p.what(), message);
        }
    }
}

// Views are keyed by address and GTK reuses addresses: release must leave no
// entry behind, or a new push button at the same address would inherit a
// check box's toggle entry or a button's selected state.
TEST_F(LifecycleTest, ReleaseEmptiesEveryPerViewTable) {
    zox_spec::ToggleProps box;
    box.checkbox = true;
    zox_spec::ButtonProps selected;
    selected.title = "On";
    selected.selected = true;
    // Four kinds that fill different tables: a check box, a selected button, a canvas and a label.
    // Later lines refer to them by their place in this list.
    std::vector<NativeView> views{add("zox.toggle", box), add("zox.button", selected), add("zox.canvas", {}),
                                  add("zox.label", zox_spec::LabelProps{"text", {}, {}, {}, {}})};
    auto builder = std::make_shared<const std::function<std::vector<MenuItem>(zox_geometry::Point)>>(
        [](zox_geometry::Point) { return std::vector<MenuItem>{MenuItem::item("Copy", 7)}; });
    // Each view also gets a transform, a fixed menu and a menu builder, so the tables common to
    // all kinds are filled as well before release is tried.
    for (NativeView v : views) {
        toolkit().set_transform(v, zox_geometry::Transform{2, 0, 0, 2, 0, 0}, std::nullopt, 200, 40);
        toolkit().set_context_menu(v, {}, {MenuItem::item("Cut", 3)});
        toolkit().set_context_menu_fn(v, {}, builder);
    }
    toolkit().set_button_menu(views[1], {}, builder);
    // The lists are compared in order, so they follow the order in which tables_holding names the
    // tables, not the order of the calls above. A new per-view table has to be added at its place.
    EXPECT_EQ(tables_holding(key_of(views[0])),
              (std::vector<std::string>{"TARGETS", "TOGGLE_BOXES", "CTX_MENU_FNS", "FIXED_MENUS",
                                        "BASE_FRAMES", "TRANSFORMS", "KINDS"}));
    EXPECT_EQ(
        tables_holding(key_of(views[1])),
        (std::vector<std::string>{"TARGETS", "BUTTON_SELECTED", "BUTTON_STYLES", "BUTTON_MENUS",
                                  "CTX_MENU_FNS", "FIXED_MENUS", "BASE_FRAMES", "TRANSFORMS", "KINDS"}));
    EXPECT_TRUE(tables().key_nodes.contains(key_of(views[2])));
    EXPECT_TRUE(tables().labels.contains(key_of(views[3])));
    // After release the view serves just as a lookup key; its widget may be gone.
    for (NativeView v : views) {
        toolkit().release(v);
        EXPECT_EQ(tables_holding(key_of(v)), std::vector<std::string>{}) << key_of(v);
    }
    // Release also takes a view out of its parent, without a remove call first.
    EXPECT_EQ(pa::flipped_child_count(root), 0u);
}

// The toolkit holds each view from realize to release, so a removed view
// stays alive (and its address taken) until the core releases it.
TEST_F(LifecycleTest, RemovedViewsLiveUntilReleased) {
    // Removal detaches the widget but keeps its text, and the same view can be inserted again. The
    // release at the end is what finally takes it out of the root.
    NativeView v = add("zox.label", zox_spec::LabelProps{"kept", {}, {}, {}, {}});
    pa::Widget *w = widget_of(v);
    toolkit().remove(view_of(root), v);
    EXPECT_EQ(pa::parent_of(w), nullptr);
    EXPECT_EQ(pa::label_text(w), "kept");
    toolkit().insert(view_of(root), v, 0);
    EXPECT_EQ(pa::flipped_child_count(root), 1u);
    toolkit().release(v);
    EXPECT_EQ(pa::flipped_child_count(root), 0u);
}

// Starting from a, b, c, moving a to index 0 gives b, c, a: the index is ignored and the child
// goes to the end.
TEST_F(LifecycleTest, MoveChildPutsTheChildLastWhateverTheIndex) {
    NativeView a = add("zox.container", {}), b = add("zox.container", {}), c = add("zox.container", {});
    toolkit().move_child(view_of(root), a, 0);
    EXPECT_EQ(pa::flipped_child_at(root, 0), widget_of(b));
    EXPECT_EQ(pa::flipped_child_at(root, 1), widget_of(c));
    EXPECT_EQ(pa::flipped_child_at(root, 2), widget_of(a));
    for (NativeView v : {a, b, c})
        toolkit().release(v);
}

// Clearing a fixed context menu must clear it from every subview it was put
// on too; those would otherwise show items whose action ids are gone.
TEST_F(LifecycleTest, ClearingAFixedContextMenuClearsItEverywhereItWasSet) {
    // Setting the menu on the outer view also reaches the label inside it, which is why the label
    // has to be inserted before the call. An empty item list means clear.
    NativeView outer = add("zox.container", {});
    NativeView inner = toolkit().realize("zox.label", zox_spec::LabelProps{"inner", {}, {}, {}, {}}, {9});
    toolkit().insert(outer, inner, 0);
    toolkit().set_context_menu(outer, {}, {MenuItem::item("Rename", 11)});
    ASSERT_TRUE(menus::fixed_menu(widget_of(inner)));
    EXPECT_EQ(menus::fixed_menu(widget_of(inner))->front().title, "Rename");
    toolkit().set_context_menu(outer, {}, {});
    EXPECT_FALSE(menus::fixed_menu(widget_of(outer)));
    EXPECT_FALSE(menus::fixed_menu(widget_of(inner)));
    EXPECT_TRUE(menus::menu_for_click(widget_of(inner), {1, 1}).empty());
    toolkit().release(inner);
    toolkit().release(outer);
}

// The inner view sits at 20, 30 within the outer one, so a click at 1, 2 inside it is asked for at
// 21, 32. The outer view's own offset of 10, 10 does not count. The found flag tells that a
// builder was reached.
TEST_F(LifecycleTest, AnOuterBuilderServesInnerViewsWithoutOne) {
    NativeView outer = add("zox.container", {}, {10, 10, 300, 200});
    NativeView inner = toolkit().realize("zox.container", {}, {9});
    toolkit().insert(outer, inner, 0);
    toolkit().set_frame(inner, {20, 30, 50, 50}, std::nullopt);
    pa::settle(widget_of(inner));
    std::optional<zox_geometry::Point> asked;
    // The builder captures a local by reference, so both views are released before the test
    // returns.
    auto builder = std::make_shared<const std::function<std::vector<MenuItem>(zox_geometry::Point)>>(
        [&](zox_geometry::Point p) {
            asked = p;
            return std::vector<MenuItem>{MenuItem::item("Inspect", 5)};
        });
    toolkit().set_context_menu_fn(outer, {}, builder);
    bool found = false;
    auto items = menus::menu_for_click(widget_of(inner), {1, 2}, &found);
    EXPECT_TRUE(found);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(asked);
    EXPECT_DOUBLE_EQ(asked->x, 21); // in the outer view's coordinates
    EXPECT_DOUBLE_EQ(asked->y, 32);
    // A click on the inner view reaches the outer one's handler as it bubbles up.
    pa::secondary_click(widget_of(outer), 21, 32);
    EXPECT_EQ(pa::open_menu_sections(widget_of(outer)), (std::vector<std::vector<std::string>>{{"Inspect"}}));
    ASSERT_TRUE(pa::choose_open_menu_item(widget_of(outer), 5));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second, Event(Event::MenuAction{5}));
    toolkit().release(inner);
    toolkit().release(outer);
}

// The role sits inside the submenu. Taking it leaves "Sub" empty, so the submenu goes too, and the
// separators that then meet become one: five items shrink to A, separator, B. A second call finds
// nothing.
TEST(AppRoleTest, ExtractingARoleRebuildsTheMenu) {
    auto role_item = MenuItem::item("About", 1);
    role_item.role = 3;
    std::vector<MenuItem> items{MenuItem::item("A", 2), MenuItem::separator(),
                                MenuItem::submenu("Sub", {role_item}), MenuItem::separator(),
                                MenuItem::item("B", 4)};
    EXPECT_TRUE(menus::model_has_role(items[2], 3));
    EXPECT_FALSE(menus::model_has_role(items[1], 3));
    auto taken = menus::extract_app_role(items, 3);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->title, "About");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].title, "A");
    EXPECT_EQ(items[1].kind, MenuItem::Kind::Separator);
    EXPECT_EQ(items[2].title, "B");
    EXPECT_FALSE(menus::extract_app_role(items, 3));
}

// The slots are shared state, so the first checks hold only while nothing has changed them earlier
// in the process. Idle begins exactly at the settle time, 100 ms on, not after it. The call that
// finds the time passed also clears it, which is why even the earlier moment counts as idle at the
// end.
TEST(ShellSlotsTest, StartEmptyAndUiIdleTurnsTrueOnceTheSettleTimeHasPassed) {
    ShellSlots &slots = shell_slots();
    EXPECT_FALSE(slots.drag_monitor_installed);
    EXPECT_TRUE(slots.drag_regions.empty());
    EXPECT_FALSE(slots.keep_running);
    EXPECT_TRUE(slots.shown_status_items.empty());
    EXPECT_FALSE(slots.dock_progress);
    EXPECT_TRUE(slots.nav_icon_fills.empty());
    auto now = std::chrono::steady_clock::now();
    EXPECT_TRUE(ui_idle_now(now));
    slots.chrome_settles_at = now + std::chrono::milliseconds(100);
    EXPECT_FALSE(ui_idle_now(now));
    EXPECT_TRUE(ui_idle_now(now + std::chrono::milliseconds(100)));
    EXPECT_FALSE(slots.chrome_settles_at);
    EXPECT_TRUE(ui_idle_now(now));
}

} // namespace
} // namespace zox_toolkit_appkit::testing
