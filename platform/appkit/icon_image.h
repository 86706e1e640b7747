#pragma once
// The image of an icon as GTK shows it: a themed icon name, tinted as text is
// when the theme's icon is symbolic (our template images are), or an image
// file shown as it is.
#include "platform/appkit/widget.h"

#include <string>

extern "C" {
typedef struct _GIcon GIcon;
}

namespace platform::appkit {

struct IconImage {
    std::string icon_name; // empty: the file
    std::string file;
    std::string description; // what assistive technologies announce
    bool template_image() const { return !icon_name.empty(); }
    friend bool operator==(const IconImage &, const IconImage &) = default;
};

// A GtkImage showing the icon at a pixel size.
Widget *icon_image_new(const IconImage &icon, int pixel_size);
// A new reference to the GIcon of the image (for menu models).
GIcon *icon_image_gicon(const IconImage &icon);
// The icon name, else the file, a GtkImage (or a button's image) shows now; empty for none.
std::string icon_image_shown(Widget *w);

} // namespace platform::appkit
