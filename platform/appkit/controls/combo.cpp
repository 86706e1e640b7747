// Combo box: a text combo with an entry.
#include "platform/appkit/controls.h"

#include <gtk/gtk.h>

namespace platform::appkit {

// GtkComboBoxText and its GtkTreeModel are deprecated from GTK 4.10 on.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

Widget *combo_new() {
    return gtk_combo_box_text_new_with_entry();
}
bool is_combo(Widget *w) {
    return w && GTK_IS_COMBO_BOX_TEXT(w);
}
// Replaces the whole list. Clearing the rows also drops the active one, so combo_selected gives -1
// until combo_select or the user picks again.
void combo_set_items(Widget *combo, const std::vector<std::string> &items) {
    g_return_if_fail(GTK_IS_COMBO_BOX_TEXT(combo));
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(combo));
    for (const auto &item : items)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), item.c_str());
}
std::vector<std::string> combo_items(Widget *combo) {
    g_return_val_if_fail(GTK_IS_COMBO_BOX(combo), std::vector<std::string>());
    std::vector<std::string> out;
    GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter iter;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok;
         ok = gtk_tree_model_iter_next(model, &iter)) {
        // gtk_tree_model_get hands over a copy of column 0, freed at the end of each pass. A null
        // text becomes an empty string, which keeps positions in the result equal to the row
        // indices.
        g_autofree gchar *text = nullptr;
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        out.emplace_back(text ? text : "");
    }
    return out;
}
// The child is the GtkEntry that combo_new asked for, so the entry functions work on it.
Widget *combo_entry(Widget *combo) {
    g_return_val_if_fail(GTK_IS_COMBO_BOX(combo), nullptr);
    return gtk_combo_box_get_child(GTK_COMBO_BOX(combo));
}
void combo_select(Widget *combo, int index) {
    g_return_if_fail(GTK_IS_COMBO_BOX(combo));
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), index);
}
// -1 also stands for text typed into the entry rather than picked from the list.
int combo_selected(Widget *combo) {
    g_return_val_if_fail(GTK_IS_COMBO_BOX(combo), -1);
    return gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
}

G_GNUC_END_IGNORE_DEPRECATIONS

} // namespace platform::appkit
