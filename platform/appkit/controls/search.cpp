// Search field: a search entry (its text through the entry functions).
#include "platform/appkit/controls.h"

#include <gtk/gtk.h>

namespace platform::appkit {

Widget *search_new() {
    return gtk_search_entry_new();
}
bool is_search(Widget *w) {
    return w && GTK_IS_SEARCH_ENTRY(w);
}
void search_set_placeholder(Widget *search, std::string_view text) {
    g_return_if_fail(GTK_IS_SEARCH_ENTRY(search));
    g_object_set(search, "placeholder-text", text.empty() ? nullptr : std::string(text).c_str(), nullptr);
}

} // namespace platform::appkit
