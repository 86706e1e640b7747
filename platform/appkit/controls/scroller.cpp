// Scrolled content: a scrolled window and the pulls past its top.
#include "platform/appkit/controls.h"

#include "platform/appkit/detail/control_state.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace platform::appkit {

// Creates a scrolled window and reports two things about it: a pull past its top edge and a change
// of the vertical offset. scroller_on_pull connects both callbacks; scroller_set_offset and
// scroller_overshoot_top can set off the same signals from code.
Widget *scroller_new() {
    GtkWidget *sw = gtk_scrolled_window_new();
    gtk_widget_add_css_class(sw, "zox-scroller");
    return sw;
}
bool is_scroller(Widget *w) {
    return w && GTK_IS_SCROLLED_WINDOW(w);
}
// Both callbacks are called without a test for empty, so both must be set. The offset comes from
// the adjustment the window has now; one put in later is not watched.
void scroller_on_pull(Widget *scroller, std::function<void()> top_overshot,
                      std::function<void(double)> offset) {
    g_return_if_fail(GTK_IS_SCROLLED_WINDOW(scroller));
    using Handler = std::function<void()>;
    g_signal_connect_data(
        scroller, "edge-overshot", G_CALLBACK(+[](GtkScrolledWindow *, GtkPositionType pos, gpointer d) {
            if (pos == GTK_POS_TOP)
                zox_process::ffi_guard::contain([&] { (*static_cast<Handler *>(d))(); });
        }),
        new Handler(std::move(top_overshot)), detail::delete_closure_data<Handler>, GConnectFlags(0));
    GtkAdjustment *adj = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller));
    connect_object(scroller, adj, "value-changed",
                   [adj, offset = std::move(offset)] { offset(gtk_adjustment_get_value(adj)); });
}
void scroller_set_offset(Widget *scroller, double y) {
    g_return_if_fail(GTK_IS_SCROLLED_WINDOW(scroller));
    GtkAdjustment *adj = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller));
    // An adjustment caps its value at upper minus page size, so upper is raised first. For y 500,
    // page 200 and upper 300, it becomes 701, which allows values up to 501.
    gtk_adjustment_set_upper(
        adj, std::max(gtk_adjustment_get_upper(adj), y + gtk_adjustment_get_page_size(adj) + 1));
    gtk_adjustment_set_value(adj, y);
}
void scroller_overshoot_top(Widget *scroller) {
    g_return_if_fail(GTK_IS_SCROLLED_WINDOW(scroller));
    g_signal_emit_by_name(scroller, "edge-overshot", GTK_POS_TOP);
}

} // namespace platform::appkit
