/*
 * Keeps one set of per-view tables for each thread, built whole on first use through thread_root,
 * and can name the tables in which a key is still present.
 */
#include "zox_toolkit_appkit/tables/view_tables.h"

#include "zox_toolkit_appkit/text/label_state.h"

#include "zox_process/core/borrow_cell.h"

namespace zox_toolkit_appkit {
namespace {

// The initialisers are positional: each build() makes the ViewTables field at the same place. A
// field added there needs its build() here in the same position.
struct Root {
    ViewTables tables{
        SideTable<zox_spec::NodeId>::build(),
        SideTable<Unit>::build(),
        SideTable<bool>::build(),
        SideTable<zox_spec::NodeId>::build(),
        SideTable<zox_spec::ButtonStyle>::build(),
        SideTable<ButtonImage>::build(),
        SideTable<zox_spec::MenuBuilder>::build(),
        SideTable<zox_spec::MenuBuilder>::build(),
        SideTable<std::shared_ptr<FixedMenu>>::build(),
        SideTable<Unit>::build(),
        SideTable<zox_geometry::Rect>::build(),
        SideTable<zox_geometry::Transform>::build(),
        SideTable<std::shared_ptr<LabelState>>::build(),
        SideTable<std::string>::build(),
        SideTable<std::string>::build(),
    };
};

} // namespace

ViewTables &tables() {
    Root &root = zox_process::thread_root<Root>(
        "zox_toolkit_appkit: per-thread tables used after the thread's storage was torn down");
    return root.tables;
}

// The names come back in field order, and an empty result means no table holds the key. The list
// is written by hand: a new table without its check line would go unreported.
std::vector<std::string> tables_holding(Key key) {
    ViewTables &t = tables();
    std::vector<std::string> out;
    // Generic because the tables hold different value types.
    auto check = [&](const auto &table, const char *name) {
        if (table.contains(key))
            out.emplace_back(name);
    };
    check(t.targets, "TARGETS");
    check(t.toggle_boxes, "TOGGLE_BOXES");
    check(t.button_selected, "BUTTON_SELECTED");
    check(t.key_nodes, "KEY_NODES");
    check(t.button_styles, "BUTTON_STYLES");
    check(t.button_images, "BUTTON_IMAGES");
    check(t.button_menus, "BUTTON_MENUS");
    check(t.ctx_menu_fns, "CTX_MENU_FNS");
    check(t.fixed_menus, "FIXED_MENUS");
    check(t.app_labeled, "APP_LABELED");
    check(t.base_frames, "BASE_FRAMES");
    check(t.transforms, "TRANSFORMS");
    check(t.labels, "LABELS");
    check(t.kinds, "KINDS");
    check(t.last_texts, "LAST_TEXTS");
    return out;
}

} // namespace zox_toolkit_appkit
