#pragma once
// The backend's per-view tables, on the main thread. Every one is a SideTable,
// so `release` (through `sweep`) empties them all: a widget at a reused
// address never inherits a released one's entries.
#include "zox_geometry/space/rect.h"
#include "zox_geometry/space/transform.h"
#include "zox_spec/props/control_props.h"
#include "zox_spec/services/sidetable/side_table.h"
#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/value/node_id.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zox_toolkit_appkit {

using zox_spec::sidetable::Key;
using zox_spec::sidetable::SideTable;
using zox_spec::sidetable::Unit;

// A fixed context menu and every view it was set on, so clearing it clears them all.
struct FixedMenu {
    std::vector<zox_spec::MenuItem> items;
    std::vector<Key> carriers;
};

// The source image of a button: a theme icon name at its shown size.
struct ButtonImage {
    std::string icon_name;
    int width = 0;
    int height = 0;
    friend bool operator==(const ButtonImage &, const ButtonImage &) = default;
};

struct LabelState;

struct ViewTables {
    SideTable<zox_spec::NodeId> targets;   // control -> the node its signals report for
    SideTable<Unit> toggle_boxes;          // check boxes that report as toggles
    SideTable<bool> button_selected;       // buttons whose selected state a click must not change
    SideTable<zox_spec::NodeId> key_nodes; // views that take key input for a node
    SideTable<zox_spec::ButtonStyle> button_styles;
    SideTable<ButtonImage> button_images;
    SideTable<zox_spec::MenuBuilder> button_menus;
    SideTable<zox_spec::MenuBuilder> ctx_menu_fns;
    SideTable<std::shared_ptr<FixedMenu>> fixed_menus;
    SideTable<Unit> app_labeled; // views whose accessibility label the application set
    SideTable<zox_geometry::Rect> base_frames;
    SideTable<zox_geometry::Transform> transforms;
    SideTable<std::shared_ptr<LabelState>> labels;
    SideTable<std::string> kinds;      // the kind each realised view was made for
    SideTable<std::string> last_texts; // the text a label, field or search last showed
};

// The calling thread's tables; stops after the thread's storage was torn down.
ViewTables &tables();

// Whether any per-view table still holds the key (for tests of release).
std::vector<std::string> tables_holding(Key key);

inline Key key_of(zox_spec::NativeView v) {
    return v.raw;
}

} // namespace zox_toolkit_appkit
