/*
 * Builds an image widget or a GIcon from an icon description, and reads back what a widget shows.
 * A non-empty icon name wins over the file throughout. An image loaded from a file no longer knows
 * its path, so icon_image_new stores the path on the widget and icon_image_shown looks for it
 * there.
 */
#include "platform/appkit/icon_image.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace platform::appkit {

Widget *icon_image_new(const IconImage &icon, int pixel_size) {
    GtkWidget *image = icon.icon_name.empty() ? gtk_image_new_from_file(icon.file.c_str())
                                              : gtk_image_new_from_icon_name(icon.icon_name.c_str());
    if (icon.icon_name.empty())
        g_object_set_data_full(G_OBJECT(image), "zox-icon-file", g_strdup(icon.file.c_str()), g_free);
    // Zero or a negative size becomes 1, as GTK reads -1 as no pixel size set.
    gtk_image_set_pixel_size(GTK_IMAGE(image), std::max(pixel_size, 1));
    if (!icon.description.empty())
        gtk_accessible_update_property(GTK_ACCESSIBLE(image), GTK_ACCESSIBLE_PROPERTY_LABEL,
                                       icon.description.c_str(), -1);
    return image;
}

GIcon *icon_image_gicon(const IconImage &icon) {
    if (!icon.icon_name.empty())
        return g_themed_icon_new(icon.icon_name.c_str());
    // The file icon takes its own reference, so this one can go at return.
    g_autoptr(GFile) file = g_file_new_for_path(icon.file.c_str());
    return g_file_icon_new(file);
}

std::string icon_image_shown(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), std::string());
    GtkWidget *image = w;
    if (GTK_IS_BUTTON(w)) {
        if (const char *name = gtk_button_get_icon_name(GTK_BUTTON(w)))
            return name;
        // A button without an icon name may still hold an image as its child.
        image = gtk_button_get_child(GTK_BUTTON(w));
    }
    if (!image || !GTK_IS_IMAGE(image))
        return "";
    switch (gtk_image_get_storage_type(GTK_IMAGE(image))) {
    case GTK_IMAGE_ICON_NAME:
        return gtk_image_get_icon_name(GTK_IMAGE(image));
    case GTK_IMAGE_PAINTABLE:
        if (const char *file = static_cast<const char *>(g_object_get_data(G_OBJECT(image), "zox-icon-file")))
            return file;
        return "";
    default:
        return "";
    }
}

} // namespace platform::appkit
