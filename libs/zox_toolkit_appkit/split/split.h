#pragma once
// Split views and inspectors: children go into native panes instead of being
// stacked by the layout engine. A split is a GtkPaned whose divider sits at a
// fraction of the shared extent (reported when the user moves it); an
// inspector is its content beside a revealed panel of fixed width.
#include "platform/appkit/widget.h"

#include "zox_spec/props/split_props.h"
#include "zox_spec/value/node_id.h"

#include <any>

namespace zox_toolkit_appkit::split {

platform::appkit::Widget *realize_split(zox_spec::NodeId node, const zox_spec::SplitProps *props);
// A pane: a page whose flag puts it into the second pane (or the inspector's panel).
platform::appkit::Widget *realize_split_pane(zox_spec::NodeId node, const zox_spec::SplitPaneProps *props);
platform::appkit::Widget *realize_inspector(zox_spec::NodeId node, const zox_spec::InspectorProps *props);
platform::appkit::Widget *realize_inspector_pane(zox_spec::NodeId node,
                                                 const zox_spec::InspectorPaneProps *props);

// Takes the child into the split's or inspector's panes; false when the parent is neither.
bool insert(platform::appkit::Widget *parent, platform::appkit::Widget *child);
void update_split(platform::appkit::Widget *view, const std::any &patch);
void update_inspector(platform::appkit::Widget *view, const std::any &patch);
bool is_split(platform::appkit::Widget *w);
bool is_inspector(platform::appkit::Widget *w);

// The divider's fraction and position now (for reading back).
double fraction(platform::appkit::Widget *split);
platform::appkit::Widget *paned_of(platform::appkit::Widget *split);

} // namespace zox_toolkit_appkit::split
