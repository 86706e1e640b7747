#pragma once
// "zox.list_item": the ready-made row, re-dressed whole from a stored copy of
// its props after each one-field patch.
#include "platform/appkit/widget.h"

#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"

#include "zox_geometry/space/size.h"

#include <optional>

namespace zox_toolkit_appkit::lists {

platform::appkit::Widget *make_list_item(const zox_spec::ListItemProps &props);
// A view without stored props ignores the patch.
void update_list_item(platform::appkit::Widget *view, const zox_spec::ListItemPatch &patch);
// The fitting size; at least 28 high.
zox_geometry::Size measure_list_item(platform::appkit::Widget *view, std::optional<double> width);

} // namespace zox_toolkit_appkit::lists
