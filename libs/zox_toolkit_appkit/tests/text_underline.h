#pragma once
// What a text area draws under its characters, read back from GTK's tags.
#include "platform/appkit/controls.h"

#include <gtk/gtk.h>

namespace zox_toolkit_appkit::testing {

// The underline the character at `offset` is drawn with: the one of the
// highest-priority tag that sets one (GTK lists the tags lowest first).
inline PangoUnderline underline_at(platform::appkit::Widget *area, int offset) {
    GtkTextBuffer *buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(platform::appkit::text_area_view(area)));
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(buffer, &at, offset);
    PangoUnderline line = PANGO_UNDERLINE_NONE;
    GSList *tags = gtk_text_iter_get_tags(&at);
    for (GSList *t = tags; t; t = t->next) {
        gboolean set = FALSE;
        PangoUnderline u = PANGO_UNDERLINE_NONE;
        g_object_get(t->data, "underline-set", &set, "underline", &u, nullptr);
        if (set)
            line = u;
    }
    g_slist_free(tags);
    return line;
}

} // namespace zox_toolkit_appkit::testing
