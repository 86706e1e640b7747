#pragma once
// Which toolbar items a window shows, in which order, and bringing the shown
// bar in line with that order with the fewest insertions and removals.
// Pure: the live bar is reached through `LiveBar`.
#include "zox_spec/toolbar/toolbar_item.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zox_toolkit_appkit::toolbar {

// Identifiers of our own that may repeat in a bar.
inline constexpr std::string_view kFlexibleSpace = "zox.system.flexible-space";
inline constexpr std::string_view kSpace = "zox.system.space";
inline constexpr std::string_view kSidebarSeparator = "zox.system.sidebar-tracking-separator";
inline constexpr std::string_view kSidebarToggle = "zox.system.toggle-sidebar";
inline constexpr std::string_view kListSeparator = "zox.toolbar.list-separator";

bool is_system(std::string_view identifier);
// The bar identifier of an item: the sidebar toggle becomes ours.
std::string identifier_of(const zox_spec::ToolbarItem &item);
// The items of one column: leading, then middle, then trailing placements,
// with a flexible space between groups when asked for.
void column_items(std::vector<std::string> &out, const std::vector<zox_spec::ToolbarItem> &items,
                  std::uint8_t column, bool inner_flexible_space);
// The wanted bar; empty while a cover is shown.
std::vector<std::string> visible_order(const std::vector<zox_spec::ToolbarItem> &items, bool covered);

class LiveBar {
public:
    virtual ~LiveBar() = default;
    virtual std::size_t size() const = 0;
    virtual std::string at(std::size_t index) const = 0;
    // Makes and inserts the item; false when the builder gave none.
    virtual bool insert(std::size_t index, const std::string &identifier) = 0;
    virtual void remove(std::size_t index) = 0;
};

void reconcile(LiveBar &bar, const std::vector<std::string> &wanted);

} // namespace zox_toolkit_appkit::toolbar
