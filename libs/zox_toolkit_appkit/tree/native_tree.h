#pragma once
// "zox.tree" over GTK: the outline widget, its source in the per-thread tree
// table (swept with the view), and the toolkit's outline operations.
#include "platform/appkit/widget.h"

#include "zox_spec/props/node_props.h"
#include "zox_spec/toolkit/list_source.h"
#include "zox_spec/value/node_id.h"

namespace zox_toolkit_appkit::tree {

platform::appkit::Widget *make_tree(zox_spec::NodeId node, const zox_spec::TreeProps &props);
bool is_tree(platform::appkit::Widget *view);
// A view that is no tree drops the source.
void attach_tree(platform::appkit::Widget *view, const zox_spec::TreeSource &source);
void update_tree(platform::appkit::Widget *view, const zox_spec::TreePatch &patch);

// The default height of a row whose content gives none.
inline constexpr double kTreeRowHeight = 24.0;

} // namespace zox_toolkit_appkit::tree
