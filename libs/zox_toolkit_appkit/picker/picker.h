#pragma once
// The picker node: a menu button over a menu sectioned at the separators
// (style 0), a group of radio check buttons (1) or a linked row of toggle
// buttons (2).
#include "platform/appkit/widget.h"
#include "zox_geometry/space/size.h"
#include "zox_spec/props/node_patches.h"
#include "zox_spec/toolkit/view_state.h"
#include "zox_spec/value/node_id.h"

#include <any>

namespace zox_toolkit_appkit::picker {

// Null for props of another type (the caller shows the placeholder).
platform::appkit::Widget *realize_any(const std::any &props, zox_spec::NodeId node);
void update_any(platform::appkit::Widget *view, const std::any &patch);
void set_enabled(platform::appkit::Widget *view, bool enabled);
// The shown choice's text and the enabled state, for pickers only.
std::optional<zox_spec::NativeSnapshot> read_native(platform::appkit::Widget *view);
bool is_picker(platform::appkit::Widget *view);

} // namespace zox_toolkit_appkit::picker
