// Slider: a horizontal scale without a drawn value.
#include "platform/appkit/controls.h"

#include "platform/appkit/detail/control_state.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

namespace platform::appkit {

// Makes a horizontal slider, reads and sets its value, and reports the end of user input. The
// range is set before the value because GTK clamps a value to the current range, and a fresh scale
// has an empty one.
Widget *slider_new(double value, double min, double max) {
    GtkWidget *scale = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, nullptr);
    gtk_range_set_range(GTK_RANGE(scale), min, max);
    // A range of 0 to 50 gives steps of 0.5 and pages of 5.
    gtk_range_set_increments(GTK_RANGE(scale), (max - min) / 100, (max - min) / 10);
    gtk_range_set_value(GTK_RANGE(scale), value);
    gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
    return scale;
}
bool is_slider(Widget *w) {
    return w && GTK_IS_SCALE(w);
}
void slider_set_value(Widget *slider, double value) {
    g_return_if_fail(GTK_IS_RANGE(slider));
    gtk_range_set_value(GTK_RANGE(slider), value);
}
double slider_value(Widget *slider) {
    g_return_val_if_fail(GTK_IS_RANGE(slider), 0);
    return gtk_range_get_value(GTK_RANGE(slider));
}

// Runs the handler on a button release, key release or touch end that reaches the slider, whether
// or not the value moved. The handler must not be empty.
void slider_on_settled(Widget *slider, std::function<void()> handler) {
    g_return_if_fail(GTK_IS_WIDGET(slider));
    using Handler = std::function<void()>;
    GtkEventController *legacy = gtk_event_controller_legacy_new();
    // Capture comes before the slider's own gestures, which could otherwise claim the release.
    gtk_event_controller_set_propagation_phase(legacy, GTK_PHASE_CAPTURE);
    g_signal_connect_data(
        legacy, "event",
        G_CALLBACK(+[](GtkEventControllerLegacy *, GdkEvent *event, gpointer data) -> gboolean {
            GdkEventType type = gdk_event_get_event_type(event);
            if (type == GDK_BUTTON_RELEASE || type == GDK_KEY_RELEASE || type == GDK_TOUCH_END)
                zox_process::ffi_guard::contain([&] { (*static_cast<Handler *>(data))(); });
            // Lets the event go on to the slider, which needs the release to end its drag.
            return FALSE;
        }),
        new Handler(std::move(handler)), detail::delete_closure_data<Handler>, GConnectFlags(0));
    gtk_widget_add_controller(slider, legacy);
}

} // namespace platform::appkit
