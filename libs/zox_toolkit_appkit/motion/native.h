#pragma once
// Flights over the native views: the geometry, opacity and background
// operations of the toolkit, and what a view displays now.
#include "platform/appkit/widget.h"
#include "zox_geometry/color/color.h"
#include "zox_geometry/space/rect.h"
#include "zox_geometry/space/transform.h"
#include "zox_spec/anim/anim_spec.h"
#include "zox_spec/toolkit/view_state.h"

#include <optional>

namespace zox_toolkit_appkit::motion {

// The core's frame and transform, flown when an animation is given and the
// view was placed before.
void set_frame(platform::appkit::Widget *view, const zox_geometry::Rect &frame,
               const std::optional<zox_spec::AnimSpec> &anim);
void set_transform(platform::appkit::Widget *view, const zox_geometry::Transform &transform,
                   const std::optional<zox_spec::AnimSpec> &anim);
void set_opacity(platform::appkit::Widget *view, const std::optional<zox_spec::AnimSpec> &anim,
                 double opacity);
// A container's new solid fill (none: no fill or a gradient), faded in from
// what it shows now when animated.
void set_background(platform::appkit::Widget *container, const std::optional<zox_geometry::Color> &fill,
                    const std::optional<zox_spec::AnimSpec> &anim);
std::optional<zox_geometry::Color> shown_background(platform::appkit::Widget *view);

zox_spec::Displayed displayed(platform::appkit::Widget *view);

} // namespace zox_toolkit_appkit::motion
