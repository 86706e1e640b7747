// Stepper: one spin button.
#include "platform/appkit/controls.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace platform::appkit {

// Builds a spin button for numbers with bounds, a step and a count of decimals, and gives access
// to its value and to the text in its field. The two can differ while text is being typed;
// spin_type therefore writes the text and then has GTK parse it.
Widget *spin_new(double value, double min, double max, double step, unsigned decimals) {
    GtkWidget *spin = gtk_spin_button_new(nullptr, step, std::min(decimals, 20u));
    // GTK's own range setter, which refuses a minimum above the maximum.
    gtk_spin_button_set_range(GTK_SPIN_BUTTON(spin), min, max);
    // A step of 0.5 gives pages of 5.
    gtk_spin_button_set_increments(GTK_SPIN_BUTTON(spin), step, step * 10);
    // Comes after the range, since GTK clamps the value to the bounds in force at the time.
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), value);
    gtk_spin_button_set_wrap(GTK_SPIN_BUTTON(spin), FALSE);
    gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(spin), FALSE);
    gtk_spin_button_set_update_policy(GTK_SPIN_BUTTON(spin), GTK_UPDATE_ALWAYS);
    return spin;
}
bool is_spin(Widget *w) {
    return w && GTK_IS_SPIN_BUTTON(w);
}
void spin_set_value(Widget *spin, double value) {
    g_return_if_fail(GTK_IS_SPIN_BUTTON(spin));
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), value);
}
double spin_value(Widget *spin) {
    g_return_val_if_fail(GTK_IS_SPIN_BUTTON(spin), 0);
    return gtk_spin_button_get_value(GTK_SPIN_BUTTON(spin));
}
std::pair<double, double> spin_range(Widget *spin) {
    g_return_val_if_fail(GTK_IS_SPIN_BUTTON(spin), std::make_pair(0.0, 0.0));
    double min = 0, max = 0;
    gtk_spin_button_get_range(GTK_SPIN_BUTTON(spin), &min, &max);
    return {min, max};
}
std::string spin_text(Widget *spin) {
    g_return_val_if_fail(GTK_IS_SPIN_BUTTON(spin), std::string());
    return gtk_editable_get_text(GTK_EDITABLE(spin));
}
void spin_type(Widget *spin, std::string_view text) {
    g_return_if_fail(GTK_IS_SPIN_BUTTON(spin));
    gtk_editable_set_text(GTK_EDITABLE(spin), std::string(text).c_str());
    // Parses the text and, under the update policy set in spin_new, clamps it: with no decimals,
    // 25 typed into a range of 0 to 10 leaves both value and text at 10.
    gtk_spin_button_update(GTK_SPIN_BUTTON(spin));
}

} // namespace platform::appkit
