// Toggles: a switch or a check box, on or off.
#include "platform/appkit/controls.h"

#include <gtk/gtk.h>

namespace platform::appkit {

Widget *switch_new() {
    GtkWidget *s = gtk_switch_new();
    // Start alignment keeps the switch at its natural size in a larger cell, where the default
    // would stretch it.
    gtk_widget_set_halign(s, GTK_ALIGN_START);
    gtk_widget_set_valign(s, GTK_ALIGN_START);
    return s;
}
// Null gives false, so a caller may ask before it has a widget.
bool is_switch(Widget *w) {
    return w && GTK_IS_SWITCH(w);
}
Widget *check_new() {
    return gtk_check_button_new();
}
bool is_check(Widget *w) {
    return w && GTK_IS_CHECK_BUTTON(w);
}
// A widget of another kind is left as it is, without a warning; only a non-widget trips the check.
void toggle_set_on(Widget *toggle, bool on) {
    g_return_if_fail(GTK_IS_WIDGET(toggle));
    if (GTK_IS_SWITCH(toggle))
        gtk_switch_set_active(GTK_SWITCH(toggle), on);
    else if (GTK_IS_CHECK_BUTTON(toggle))
        gtk_check_button_set_active(GTK_CHECK_BUTTON(toggle), on);
}
bool toggle_on(Widget *toggle) {
    g_return_val_if_fail(GTK_IS_WIDGET(toggle), false);
    if (GTK_IS_SWITCH(toggle))
        return gtk_switch_get_active(GTK_SWITCH(toggle));
    if (GTK_IS_CHECK_BUTTON(toggle))
        return gtk_check_button_get_active(GTK_CHECK_BUTTON(toggle));
    // Neither kind of toggle: it reads as off.
    return false;
}

} // namespace platform::appkit
