#pragma once
// The control renderers this backend registers, one constructor each.
#include "zox_spec/render/registry.h"

#include <span>

namespace zox_toolkit_appkit {

class AppKit;

namespace controls {

std::span<const zox_spec::Registry<AppKit>::Constructor> renderers();

zox_spec::Renderer<AppKit> stepper_renderer();
zox_spec::Renderer<AppKit> date_renderer();
zox_spec::Renderer<AppKit> time_renderer();
zox_spec::Renderer<AppKit> disclosure_renderer();
zox_spec::Renderer<AppKit> colorpicker_renderer();
zox_spec::Renderer<AppKit> searchfield_renderer();
zox_spec::Renderer<AppKit> combobox_renderer();

// Stops with "zox renderer: props are not <name>" for props of another type.
template <class T> const T &props_or_stop(const std::any &props, const char *name);

} // namespace controls
} // namespace zox_toolkit_appkit
