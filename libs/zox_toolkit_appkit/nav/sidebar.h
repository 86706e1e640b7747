#pragma once
// The sidebar navigation menu ("zox.nav_menu"): its items in a native list of
// shown rows (section headers and items), reporting selection, activation
// and row menus by item index; patched with new items, progress rings,
// spinners and the selection.
#include "platform/appkit/sidebar.h"
#include "platform/appkit/widget.h"

#include "zox_geometry/space/size.h"
#include "zox_spec/props/node_props.h"
#include "zox_spec/render/measure_proposal.h"
#include "zox_spec/value/node_id.h"

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace zox_toolkit_appkit::nav {

platform::appkit::Widget *realize_menu(zox_spec::NodeId node, const zox_spec::NavMenuProps &props);
bool is_menu(platform::appkit::Widget *w);
void update_menu(platform::appkit::Widget *view, const std::any &patch);
zox_geometry::Size measure_menu(platform::appkit::Widget *view, zox_spec::Proposal proposal);

// Whether the dragged row may drop before the row `at` (onto: onto it).
bool can_drop(platform::appkit::Widget *view, std::size_t dragged_row, std::size_t at, bool onto);
// A drop of the dragged row before the gap row (onto: onto the row instead):
// emits NavDrop for a reorder or NavMove for a regroup; false when refused.
bool drop_rows(platform::appkit::Widget *view, std::size_t dragged_row, std::size_t gap, bool onto);
// Whether a row may be dragged: a movable item.
bool can_drag(platform::appkit::Widget *view, std::size_t row);

// The item titles and node of the first menu found at or below the view
// (depth first, a view before its children).
struct MenuRows {
    std::vector<std::string> titles;
    zox_spec::NodeId node;
};
std::optional<MenuRows> menu_rows_below(platform::appkit::Widget *view);

// An icon or accessory name as the list shows it: a built-in symbol's themed
// icon, a packaged vector or raster file, or an absolute path; nothing when
// nothing resolves.
std::optional<platform::appkit::SidebarImage> resolve_icon(const std::string &name);
// The fill factor of a name's image, measured once per name and thread.
double icon_fill(const std::string &name, const std::optional<platform::appkit::SidebarImage> &image);

} // namespace zox_toolkit_appkit::nav
