#pragma once
// Containers (ZoxFlipped): their surface from the core's style, with inks
// resolved on the current palette.
#include "platform/appkit/flipped.h"
#include "zox_spec/props/container_props.h"

#include <optional>

namespace zox_toolkit_appkit::views {

platform::appkit::Rgba rgba(const zox_geometry::Color &c);
// The platform surface of a style: a shadow whose fixed ink is fully
// transparent counts as none. A gradient fill is painted beneath the children.
platform::appkit::Surface surface_of(const zox_spec::SurfaceStyle &style);

platform::appkit::Widget *make_container(const zox_spec::ContainerProps *props);
void set_surface(platform::appkit::Widget *view, const zox_spec::SurfaceStyle &style);
// A gradient fill is painted over the whole frame, inside the surface's
// outline; a solid fill or none removes it.
void set_gradient(platform::appkit::Widget *view, const std::optional<zox_spec::Paint> &fill);
void update_container(platform::appkit::Widget *view, const zox_spec::ContainerPatch &patch);

} // namespace zox_toolkit_appkit::views
