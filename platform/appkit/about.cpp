#include "platform/appkit/about.h"

#include <gtk/gtk.h>

namespace platform::appkit {

Widget *about_show(Widget *parent, const AboutSpec &spec) {
    g_return_val_if_fail(parent == nullptr || GTK_IS_WINDOW(parent), nullptr);
    GObject *owner = parent ? G_OBJECT(parent) : nullptr;
    if (owner)
        if (auto *open = static_cast<GtkWidget *>(g_object_get_data(owner, "zox-about"))) {
            gtk_window_present(GTK_WINDOW(open));
            return open;
        }
    GtkWidget *about = gtk_about_dialog_new();
    GtkAboutDialog *dialog = GTK_ABOUT_DIALOG(about);
    gtk_about_dialog_set_program_name(dialog, spec.name.c_str());
    if (!spec.version.empty())
        gtk_about_dialog_set_version(dialog, spec.version.c_str());
    gtk_window_set_title(GTK_WINDOW(about), spec.title.c_str());
    if (parent) {
        gtk_window_set_transient_for(GTK_WINDOW(about), GTK_WINDOW(parent));
        gtk_window_set_destroy_with_parent(GTK_WINDOW(about), TRUE);
        gtk_window_set_modal(GTK_WINDOW(about), TRUE);
        // Forgotten once it closes, so the next About opens a new one.
        g_object_set_data(owner, "zox-about", about);
        g_signal_connect(about, "destroy", G_CALLBACK(+[](GtkWidget *, gpointer p) {
                             g_object_set_data(G_OBJECT(p), "zox-about", nullptr);
                         }),
                         parent);
    }
    gtk_window_present(GTK_WINDOW(about));
    // Showing focuses the first selectable label, the name, and GTK selects a
    // label's whole text when it takes the focus: the window opens with nothing
    // selected and no caret in its text, as a window to read.
    if (GtkWidget *focus = gtk_window_get_focus(GTK_WINDOW(about)); focus && GTK_IS_LABEL(focus)) {
        gtk_label_select_region(GTK_LABEL(focus), 0, 0);
        gtk_window_set_focus(GTK_WINDOW(about), nullptr);
    }
    return about;
}

std::string about_name(Widget *about) {
    g_return_val_if_fail(GTK_IS_ABOUT_DIALOG(about), std::string());
    const char *name = gtk_about_dialog_get_program_name(GTK_ABOUT_DIALOG(about));
    return name ? name : "";
}

std::string about_version(Widget *about) {
    g_return_val_if_fail(GTK_IS_ABOUT_DIALOG(about), std::string());
    const char *version = gtk_about_dialog_get_version(GTK_ABOUT_DIALOG(about));
    return version ? version : "";
}

} // namespace platform::appkit
