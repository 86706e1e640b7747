// Rows of widgets: a horizontal box.
#include "platform/appkit/controls.h"

#include <gtk/gtk.h>

namespace platform::appkit {

// Makes a horizontal box that its style class tells apart from other boxes, and adds and lists its
// children.
Widget *row_new(int spacing) {
    GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, spacing);
    gtk_widget_add_css_class(row, "zox-row");
    return row;
}
bool is_row(Widget *w) {
    return w && GTK_IS_BOX(w) && gtk_widget_has_css_class(w, "zox-row");
}
// The child must not have a parent yet; the row becomes its owner.
void row_append(Widget *row, Widget *child) {
    g_return_if_fail(GTK_IS_BOX(row));
    g_return_if_fail(GTK_IS_WIDGET(child));
    gtk_box_append(GTK_BOX(row), child);
}
// A snapshot in display order; the pointers are borrowed and last only as long as the children do.
std::vector<Widget *> row_children(Widget *row) {
    g_return_val_if_fail(GTK_IS_WIDGET(row), std::vector<Widget *>());
    std::vector<Widget *> out;
    for (GtkWidget *c = gtk_widget_get_first_child(row); c; c = gtk_widget_get_next_sibling(c))
        out.push_back(c);
    return out;
}

} // namespace platform::appkit
