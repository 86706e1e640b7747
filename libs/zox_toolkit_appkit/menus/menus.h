#pragma once
// Menus of views: button menus, fixed context menus and context menus built
// on demand, and the walks over the menu model used when the application menu
// is assembled.
#include "platform/appkit/menu.h"
#include "zox_geometry/space/point.h"
#include "zox_spec/toolbar/menu_item.h"

#include <optional>
#include <vector>

namespace zox_toolkit_appkit::menus {

std::vector<platform::appkit::MenuEntry> entries(const std::vector<zox_spec::MenuItem> &items);
// An empty list shows nothing; a chosen item is a menu-action event.
void pop_menu(platform::appkit::Widget *anchor, const std::vector<zox_spec::MenuItem> &items,
              std::optional<zox_geometry::Point> at);

// A fixed menu on the view and every view below it; an empty list clears it
// from every view it was set on, not only from this one.
void set_context_menu(platform::appkit::Widget *view, const std::vector<zox_spec::MenuItem> &items);
// The fixed menu a view carries now.
std::optional<std::vector<zox_spec::MenuItem>> fixed_menu(platform::appkit::Widget *view);
zox_spec::MenuBuilder set_context_menu_fn(platform::appkit::Widget *view, zox_spec::MenuBuilder builder);
// The menu for a secondary click at a point of the view: the nearest builder
// in its ancestry, else its fixed menu. `found` tells whether a builder answered.
std::vector<zox_spec::MenuItem> menu_for_click(platform::appkit::Widget *view, zox_geometry::Point at,
                                               bool *found = nullptr);

bool model_has_role(const zox_spec::MenuItem &item, std::uint8_t role);
// Takes the first item with the role out of the model; see the .cpp for the rebuild rules.
std::optional<zox_spec::MenuItem> extract_app_role(std::vector<zox_spec::MenuItem> &items, std::uint8_t role);

} // namespace zox_toolkit_appkit::menus
