#pragma once
// "zox.list" over GTK: the list widget, its data keeper in the per-thread list
// table (swept with the view), and the toolkit's list operations.
#include "zox_toolkit_appkit/lists/list_data.h"

#include "platform/appkit/widget.h"

#include "zox_spec/props/node_props.h"
#include "zox_spec/toolkit/list_source.h"

#include <memory>

namespace zox_toolkit_appkit::lists {

platform::appkit::Widget *make_list(zox_spec::NodeId node, const zox_spec::ListProps &props);
// The list's data keeper; null for a view that is no list (or was released).
std::shared_ptr<ListData> list_entry(platform::appkit::Widget *view);

// Secondary clicks on the cell open its content's menu (once per cell).
void install_row_menu(platform::appkit::Widget *cell);

// A view that is no list drops the source.
void attach_list(platform::appkit::Widget *view, const zox_spec::ListSource &source);
void update_list(platform::appkit::Widget *view, const zox_spec::ListPatch &patch);
// False for a view that is no list.
bool list_scroll(platform::appkit::Widget *view, const zox_spec::ListScrollRequest &request);

} // namespace zox_toolkit_appkit::lists
