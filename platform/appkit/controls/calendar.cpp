// Calendar: a month view with one selected day.
#include "platform/appkit/controls.h"

#include <gtk/gtk.h>

namespace platform::appkit {

// Wraps GtkCalendar, passing the selected day as plain year, month and day numbers, with months
// counted from 1.
Widget *calendar_new() {
    return gtk_calendar_new();
}
bool is_calendar(Widget *w) {
    return w && GTK_IS_CALENDAR(w);
}
void calendar_set_date(Widget *calendar, int year, int month, int day) {
    g_return_if_fail(GTK_IS_CALENDAR(calendar));
    g_autoptr(GDateTime) date = g_date_time_new_utc(year, month, day, 0, 0, 0);
    // An impossible date such as 30 February yields null, and the calendar then keeps its current
    // selection.
    if (date)
        gtk_calendar_select_day(GTK_CALENDAR(calendar), date);
}
void calendar_date(Widget *calendar, int &year, int &month, int &day) {
    g_return_if_fail(GTK_IS_CALENDAR(calendar));
    g_autoptr(GDateTime) date = gtk_calendar_get_date(GTK_CALENDAR(calendar));
    g_date_time_get_ymd(date, &year, &month, &day);
}

} // namespace platform::appkit
