#pragma once
// Scroll views: realised from ScrollProps over platform/appkit's scroll view;
// they report offsets, phases and magnification, snap when a gesture ends,
// zoom within limits and scroll programmatically, animated by our own ticks.
#include "platform/appkit/widget.h"

#include "zox_geometry/space/point.h"
#include "zox_geometry/space/rect.h"
#include "zox_spec/props/scroll_props.h"
#include "zox_spec/value/node_id.h"

#include <functional>

namespace zox_toolkit_appkit::scroll {

platform::appkit::Widget *realize(zox_spec::NodeId node, const zox_spec::ScrollProps *props);
bool is_scroll(platform::appkit::Widget *w);
// Where the content's children go: the document view of any scroll view, else none.
platform::appkit::Widget *document_of(platform::appkit::Widget *w);

void zoom(platform::appkit::Widget *view, bool animated, double magnification);
// Moves the visible origin, animated or at once; a running move stops first.
// The completion runs once, when the origin has landed.
void scroll_clip_to(platform::appkit::Widget *view, bool animated, std::function<void()> done, double x,
                    double y);
void stop_clip_animation(platform::appkit::Widget *view);
// The visible origin in scaled content points; (0, 0) for other views.
zox_geometry::Point offset(platform::appkit::Widget *view);
void scroll_to(platform::appkit::Widget *view, const zox_geometry::Rect &rect, bool animated);
void set_content(platform::appkit::Widget *view, double width, double height);

// The input the widget reports, fed to the phase machine (tests drive it too).
void track(platform::appkit::Widget *view, std::uint8_t event, std::uint8_t momentum);
std::uint8_t phase(platform::appkit::Widget *view);

} // namespace zox_toolkit_appkit::scroll
