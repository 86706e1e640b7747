// Separator: a line across or down.
#include "platform/appkit/controls.h"

#include <gtk/gtk.h>

namespace platform::appkit {

// Makes a separating line and tells whether one is vertical; null, other widgets and horizontal
// lines answer false.
Widget *separator_new(bool vertical) {
    return gtk_separator_new(vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL);
}
bool separator_vertical(Widget *separator) {
    return GTK_IS_SEPARATOR(separator) &&
           gtk_orientable_get_orientation(GTK_ORIENTABLE(separator)) == GTK_ORIENTATION_VERTICAL;
}

} // namespace platform::appkit
