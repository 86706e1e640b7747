#pragma once
// The image of an icon, shared by toolbars, menus, list items and status
// items. No system symbol set on Linux: a symbol is its Adwaita symbolic icon
// when the icon theme has one, else our built-in 24 × 24 outline registered
// as a symbolic icon; either is a template (GTK tints it as text). A named
// image is its SVG, registered the same way, else its image file as it is.
#include "platform/appkit/icon_image.h"

#include "zox_spec/symbol/icon.h"

#include <optional>
#include <string_view>

namespace zox_toolkit_appkit::toolbar {

// Nothing for a symbol without a platform name, or a name with no file or
// whose file does not load. The label is the image's description.
std::optional<platform::appkit::IconImage> image_for(const zox_spec::Icon &icon, std::string_view label);

} // namespace zox_toolkit_appkit::toolbar
