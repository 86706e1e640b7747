#pragma once
// The image an ImageSource names, and the image node that shows it.
//
// No system symbol set on Linux: a symbol shows the Adwaita symbolic icon when
// the icon theme has it, else our built-in 24 × 24 outline; either way it is a
// template (an alpha mask tinted when drawn).
#include "platform/appkit/widget.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/context.h"

#include "zox_geometry/space/size.h"
#include "zox_spec/ink/ink.h"
#include "zox_spec/props/node_patches.h"
#include "zox_spec/props/node_props.h"
#include "zox_spec/symbol/image_source.h"
#include "zox_spec/symbol/symbol.h"
#include "zox_spec/value/node_id.h"

#include <optional>
#include <string>
#include <string_view>

namespace zox_toolkit_appkit::images {

struct NativeImage {
    platform::graphics::BitmapRef bitmap;
    bool template_image = false;
    friend bool operator==(const NativeImage &, const NativeImage &) = default;
};

// The Adwaita (freedesktop) icon name of a symbol.
std::string_view themed_symbol_name(zox_spec::Symbol s);
// The image of a built-in symbol's image name at a pixel size, or nothing.
std::optional<NativeImage> symbol_image(std::string_view image_name, int pixel_size);
// Nothing for a released bitmap, undecodable bytes, or a name that resolves to
// no loadable file. Vector files render at the pixel size.
std::optional<NativeImage> image_for(const zox_spec::ImageSource &source, int pixel_size);
// The same image when its template flag is already `template_image`; else a copy with it set.
NativeImage image_rendered(const NativeImage &image, bool template_image);
// The icon name a button shows for a symbol (GTK recolours it as text).
std::string symbol_icon_name(zox_spec::Symbol s);
// The icon name a button shows for a named vector image: the resource's SVG
// registered as a template, else the name as the theme knows it.
std::string vector_icon_name(std::string_view name);

// The destination of an image fitted proportionally and centred in a box
// (fill: covering the box, cut at the edges).
platform::graphics::Rect fit_rect(double image_w, double image_h, double box_w, double box_h, bool fill);

platform::appkit::Widget *make_image_view(const zox_spec::ImageProps &props);
// The size, in points, of the image a node shows from bytes or a decoded
// bitmap (0 × 0 when it cannot be read); none for named images and nodes
// without a source, which take the size they are given.
std::optional<zox_geometry::Size> image_view_size(platform::appkit::Widget *view);
void update_image_view(platform::appkit::Widget *view, const zox_spec::ImagePatch &patch);

} // namespace zox_toolkit_appkit::images
