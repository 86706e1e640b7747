// Progress: a bar, or a spinner when indeterminate, in one box.
#include "platform/appkit/controls.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace platform::appkit {
namespace {

// Keeps a progress bar and a spinner in one box and shows one of them at a time. The two are found
// by position, bar first and spinner last, so nothing else may be added to the box. Which one is
// visible is also the record of the mode: a shown bar means a known fraction, a hidden one means
// none. Starting the spinner is a separate step through progress_set_spinning.
GtkWidget *bar_of(Widget *progress) {
    return gtk_widget_get_first_child(progress);
}
GtkWidget *spinner_of(Widget *progress) {
    return gtk_widget_get_last_child(progress);
}

} // namespace

Widget *progress_new() {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_add_css_class(box, "zox-progress");
    GtkWidget *bar = gtk_progress_bar_new();
    gtk_widget_set_hexpand(bar, TRUE);
    gtk_widget_set_valign(bar, GTK_ALIGN_CENTER);
    GtkWidget *spinner = gtk_spinner_new();
    gtk_widget_set_visible(spinner, FALSE);
    gtk_box_append(GTK_BOX(box), bar);
    gtk_box_append(GTK_BOX(box), spinner);
    return box;
}
bool is_progress(Widget *w) {
    return w && GTK_IS_BOX(w) && gtk_widget_has_css_class(w, "zox-progress");
}
void progress_set_fraction(Widget *progress, std::optional<double> fraction) {
    g_return_if_fail(is_progress(progress));
    gtk_widget_set_visible(bar_of(progress), fraction.has_value());
    gtk_widget_set_visible(spinner_of(progress), !fraction.has_value());
    if (fraction) {
        // A hidden spinner has nothing to animate; switching back to no fraction does not restart
        // it.
        gtk_spinner_stop(GTK_SPINNER(spinner_of(progress)));
        // Values out of range are pulled in: 1.4 becomes 1 and -0.2 becomes 0.
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_of(progress)), std::clamp(*fraction, 0.0, 1.0));
    }
}
std::optional<double> progress_fraction(Widget *progress) {
    g_return_val_if_fail(is_progress(progress), std::nullopt);
    // Reads the bar's own flag, so a hidden parent does not look like a missing fraction.
    if (!gtk_widget_get_visible(bar_of(progress)))
        return std::nullopt;
    return gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar_of(progress)));
}
void progress_set_spinning(Widget *progress, bool spinning) {
    g_return_if_fail(is_progress(progress));
    gtk_spinner_set_spinning(GTK_SPINNER(spinner_of(progress)), spinning);
}
bool progress_spinning(Widget *progress) {
    g_return_val_if_fail(is_progress(progress), false);
    return gtk_spinner_get_spinning(GTK_SPINNER(spinner_of(progress)));
}
void progress_set_large(Widget *progress, bool large) {
    g_return_if_fail(is_progress(progress));
    // The spinner draws its icon at the size it is given.
    int side = large ? 32 : -1;
    // -1 asks for no fixed size, which brings back the natural one.
    gtk_widget_set_size_request(spinner_of(progress), side, side);
}
bool progress_large(Widget *progress) {
    g_return_val_if_fail(is_progress(progress), false);
    int w = -1, h = -1;
    gtk_widget_get_size_request(spinner_of(progress), &w, &h);
    return w >= 32 && h >= 32;
}

} // namespace platform::appkit
