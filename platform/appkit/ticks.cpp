/*
 * Runs C++ callables on a widget's GTK frame clock and reads the clock's times. add_tick puts the
 * callable on the heap and gives it to GTK with its deleter; on_tick casts it back at each frame
 * and turns its answer into GTK's continue or remove.
 */
#include "platform/appkit/ticks.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

namespace platform::appkit {
namespace {

gboolean on_tick(GtkWidget *, GdkFrameClock *clock, gpointer data) {
    FrameTime time;
    time.frame_us = gdk_frame_clock_get_frame_time(clock);
    if (GdkFrameTimings *timings = gdk_frame_clock_get_current_timings(clock))
        time.predicted_us = gdk_frame_timings_get_predicted_presentation_time(timings);
    bool more = zox_process::ffi_guard::contain(false, [&] { return (*static_cast<TickFn *>(data))(time); });
    return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

} // namespace

unsigned add_tick(Widget *w, TickFn tick) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), 0u);
    // GTK runs the deleter when the callback is removed, be it by a false answer, by remove_tick
    // or with the widget.
    return gtk_widget_add_tick_callback(w, on_tick, new TickFn(std::move(tick)),
                                        [](gpointer p) { delete static_cast<TickFn *>(p); });
}

void remove_tick(Widget *w, unsigned id) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    // Zero is what add_tick returns for something that is not a widget.
    if (id != 0)
        gtk_widget_remove_tick_callback(w, id);
}

bool has_frame_clock(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    return gtk_widget_get_frame_clock(w) != nullptr;
}

std::int64_t frame_time_us(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), g_get_monotonic_time());
    if (GdkFrameClock *clock = gtk_widget_get_frame_clock(w))
        return gdk_frame_clock_get_frame_time(clock);
    return g_get_monotonic_time();
}

std::int64_t monotonic_us() {
    return g_get_monotonic_time();
}

} // namespace platform::appkit
