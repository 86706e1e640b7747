/*
 * Sets and reads a widget's cursor, and moves or queries keyboard focus. Focus belongs to the root
 * window, so the focus calls go through the widget's root and do nothing, or report none, while it
 * has no root.
 */
#include "platform/appkit/input/cursor.h"

#include <gtk/gtk.h>

namespace platform::appkit {

void set_cursor_named(Widget *w, const char *name, const char *fallback) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    if (!name) {
        gtk_widget_set_cursor(w, nullptr);
        return;
    }
    g_autoptr(GdkCursor) back = fallback ? gdk_cursor_new_from_name(fallback, nullptr) : nullptr;
    // The fallback is chained into the cursor, which keeps its own reference to it.
    g_autoptr(GdkCursor) cursor = gdk_cursor_new_from_name(name, back);
    gtk_widget_set_cursor(w, cursor);
}

std::string cursor_name(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), std::string());
    GdkCursor *c = gtk_widget_get_cursor(w);
    // A cursor made from a texture has no name, so it reads as empty.
    const char *name = c ? gdk_cursor_get_name(c) : nullptr;
    return name ? name : "";
}

void give_focus(Widget *w) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    if (gtk_widget_get_root(w))
        gtk_widget_grab_focus(w);
}

bool owns_focus(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), false);
    GtkRoot *root = gtk_widget_get_root(w);
    GtkWidget *focus = root ? gtk_root_get_focus(root) : nullptr;
    return focus && (focus == w || gtk_widget_is_ancestor(focus, w));
}

void clear_focus(Widget *w) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    // Clears the whole window's focus, even when it lies outside w.
    if (GtkRoot *root = gtk_widget_get_root(w))
        gtk_root_set_focus(root, nullptr);
}

Widget *focus_of(Widget *w) {
    g_return_val_if_fail(GTK_IS_WIDGET(w), nullptr);
    GtkRoot *root = gtk_widget_get_root(w);
    return root ? gtk_root_get_focus(root) : nullptr;
}

void set_focusable(Widget *w, bool focusable) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    gtk_widget_set_focusable(w, focusable);
}

} // namespace platform::appkit
