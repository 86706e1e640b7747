#pragma once
// Toggles, sliders, text fields and progress views: made with their handlers
// reporting for the node, patched with those handlers blocked.
#include "platform/appkit/widget.h"
#include "zox_spec/props/node_patches.h"
#include "zox_spec/toolkit/native_view.h"
#include "zox_spec/toolkit/view_state.h"
#include "zox_spec/value/node_id.h"

namespace zox_toolkit_appkit::builtin {

platform::appkit::Widget *make_toggle(zox_spec::NodeId node, const zox_spec::ToggleProps &props);
void update_toggle(platform::appkit::Widget *view, const zox_spec::TogglePatch &patch);

platform::appkit::Widget *make_slider(zox_spec::NodeId node, const zox_spec::SliderProps &props);
void update_slider(platform::appkit::Widget *view, const zox_spec::SliderPatch &patch);

platform::appkit::Widget *make_text_field(zox_spec::NodeId node, const zox_spec::TextFieldProps &props);
void update_text_field(platform::appkit::Widget *view, const zox_spec::TextFieldPatch &patch);
// Secure entry on the same widget (GTK refuses to copy from it), read-only and
// the input purpose; the field is never replaced.
void set_input_traits(platform::appkit::Widget *view, const zox_spec::TextInputTraits &traits);

platform::appkit::Widget *make_progress(const zox_spec::ProgressProps &props);
void update_progress(platform::appkit::Widget *view, const zox_spec::ProgressPatch &patch);

} // namespace zox_toolkit_appkit::builtin
