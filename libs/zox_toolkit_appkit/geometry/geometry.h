#pragma once
// Where views go: the core's frames are the truth (BASE_FRAMES), transforms are
// applied about the frame's centre as one allocation transform (TRANSFORMS),
// and a view's frame in its window comes from those frames, not GTK's bounds.
#include "platform/appkit/widget.h"
#include "zox_geometry/space/rect.h"
#include "zox_geometry/space/size.h"
#include "zox_geometry/space/transform.h"

#include <optional>

namespace zox_toolkit_appkit::geometry {

struct Composed {
    zox_geometry::Rect frame;  // in the parent's coordinates
    zox_geometry::Size bounds; // the content's own size, drawn scaled
    double rotation = 0;       // degrees about the frame's centre
};
// The base frame scaled about its centre and moved by the translation.
Composed compose(const zox_geometry::Rect &base, const zox_geometry::Transform &transform);

void set_frame(platform::appkit::Widget *view, const zox_geometry::Rect &frame);
// Takes effect at the next set_frame when the view has no frame yet.
void set_transform(platform::appkit::Widget *view, const zox_geometry::Transform &transform);

// The view's frame in its window's content, top-left origin, from our frames.
std::optional<zox_geometry::Rect> native_frame(platform::appkit::Widget *view);
// A frame in the view's parent moved into its window's content.
std::optional<zox_geometry::Rect> in_window(platform::appkit::Widget *view, zox_geometry::Rect frame);

// Places the view at its recorded base frame and transform (the model).
void apply(platform::appkit::Widget *view);

} // namespace zox_toolkit_appkit::geometry
