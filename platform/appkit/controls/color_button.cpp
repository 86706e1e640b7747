// Colour well: a colour button and its chooser dialog.
#include "platform/appkit/controls.h"

#include <gtk/gtk.h>

namespace platform::appkit {

// GtkColorButton and the GtkColorChooser interface are deprecated from GTK 4.10 on.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

Widget *color_button_new(bool alpha, std::string_view title) {
    GtkWidget *button = gtk_color_button_new();
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(button), alpha);
    // An empty title is not passed on, so the dialog keeps GTK's own default title.
    if (!title.empty())
        gtk_color_button_set_title(GTK_COLOR_BUTTON(button), std::string(title).c_str());
    return button;
}
bool is_color_button(Widget *w) {
    return w && GTK_IS_COLOR_BUTTON(w);
}
// Takes any GtkColorChooser, with components from 0 to 1. Setting a colour this way does not emit
// "color-set", which GTK keeps for choices the user makes.
void color_button_set(Widget *button, const Rgba &c) {
    g_return_if_fail(GTK_IS_COLOR_CHOOSER(button));
    GdkRGBA rgba{c.red, c.green, c.blue, c.alpha};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(button), &rgba);
}
Rgba color_button_get(Widget *button) {
    g_return_val_if_fail(GTK_IS_COLOR_CHOOSER(button), Rgba());
    // Left uninitialised because the getter below fills in the whole struct.
    GdkRGBA rgba;
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(button), &rgba);
    return Rgba{rgba.red, rgba.green, rgba.blue, rgba.alpha};
}

G_GNUC_END_IGNORE_DEPRECATIONS

} // namespace platform::appkit
