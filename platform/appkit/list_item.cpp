#include "platform/appkit/list_item.h"

#include <gtk/gtk.h>

#include <vector>

namespace platform::appkit {
namespace {

GQuark item_quark() {
    static GQuark q = g_quark_from_static_string("zox-list-row-item");
    return q;
}

struct Parts {
    GtkWidget *icon, *title, *subtitle, *detail, *check;
};

Parts *parts_of(Widget *w) {
    return w ? static_cast<Parts *>(g_object_get_qdata(G_OBJECT(w), item_quark())) : nullptr;
}

GtkWidget *label(bool dim) {
    GtkWidget *l = gtk_label_new("");
    gtk_label_set_xalign(GTK_LABEL(l), 0);
    gtk_label_set_ellipsize(GTK_LABEL(l), PANGO_ELLIPSIZE_END);
    if (dim)
        gtk_widget_add_css_class(l, "dim-label");
    return l;
}

void show_text(GtkWidget *l, const std::string &text) {
    gtk_label_set_text(GTK_LABEL(l), text.c_str());
    gtk_widget_set_visible(l, !text.empty());
}

// The row a list shows the item in: GTK's own widget, the one that takes the
// focus and that a screen reader names when it does.
GtkWidget *row_of(GtkWidget *item) {
    for (GtkWidget *w = gtk_widget_get_parent(item); w; w = gtk_widget_get_parent(w)) {
        switch (gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(w))) {
        case GTK_ACCESSIBLE_ROLE_LIST_ITEM:
        case GTK_ACCESSIBLE_ROLE_TREE_ITEM:
        case GTK_ACCESSIBLE_ROLE_ROW:
            return w;
        case GTK_ACCESSIBLE_ROLE_LIST:
        case GTK_ACCESSIBLE_ROLE_TREE:
        case GTK_ACCESSIBLE_ROLE_GRID:
            return nullptr;
        default:
            break;
        }
    }
    return nullptr;
}

constexpr const char *kLabelledBy = "zox-row-labelled-by";

// While shown in a row, the item names it: rows are recycled, so the row
// follows whichever item it holds now.
void on_item_mapped(GtkWidget *item, gpointer) {
    if (GtkWidget *row = row_of(item)) {
        gtk_accessible_update_relation(GTK_ACCESSIBLE(row), GTK_ACCESSIBLE_RELATION_LABELLED_BY, item, nullptr,
                                       -1);
        g_object_set_data(G_OBJECT(row), kLabelledBy, item);
    }
}

void on_item_unmapped(GtkWidget *item, gpointer) {
    GtkWidget *row = row_of(item);
    if (row && g_object_get_data(G_OBJECT(row), kLabelledBy) == item) {
        gtk_accessible_reset_relation(GTK_ACCESSIBLE(row), GTK_ACCESSIBLE_RELATION_LABELLED_BY);
        g_object_set_data(G_OBJECT(row), kLabelledBy, nullptr);
    }
}

} // namespace

Widget *list_item_new() {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    gtk_widget_set_margin_top(box, 4);
    gtk_widget_set_margin_bottom(box, 4);
    auto *p = new Parts;
    p->icon = gtk_image_new();
    gtk_image_set_pixel_size(GTK_IMAGE(p->icon), 16);
    GtkWidget *column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 1);
    gtk_widget_set_hexpand(column, TRUE);
    gtk_widget_set_valign(column, GTK_ALIGN_CENTER);
    p->title = label(false);
    p->subtitle = label(true);
    gtk_widget_add_css_class(p->subtitle, "caption");
    gtk_box_append(GTK_BOX(column), p->title);
    gtk_box_append(GTK_BOX(column), p->subtitle);
    p->detail = label(true);
    p->check = gtk_image_new_from_icon_name("object-select-symbolic");
    gtk_widget_add_css_class(p->check, "accent");
    gtk_box_append(GTK_BOX(box), p->icon);
    gtk_box_append(GTK_BOX(box), column);
    gtk_box_append(GTK_BOX(box), p->detail);
    gtk_box_append(GTK_BOX(box), p->check);
    g_object_set_qdata_full(G_OBJECT(box), item_quark(), p,
                            [](gpointer d) { delete static_cast<Parts *>(d); });
    g_signal_connect(box, "map", G_CALLBACK(on_item_mapped), nullptr);
    g_signal_connect(box, "unmap", G_CALLBACK(on_item_unmapped), nullptr);
    return box;
}

bool is_list_item(Widget *w) {
    return parts_of(w) != nullptr;
}

void list_item_dress(Widget *item, const ListItemLook &look) {
    Parts *p = parts_of(item);
    if (!p)
        return;
    if (look.icon_name)
        gtk_image_set_from_icon_name(GTK_IMAGE(p->icon), look.icon_name->c_str());
    gtk_widget_set_visible(p->icon, look.icon_name.has_value());
    set_own_css(p->icon, look.tint_css ? "image { color: " + *look.tint_css + "; }" : std::string());
    show_text(p->title, look.title);
    show_text(p->subtitle, look.subtitle);
    show_text(p->detail, look.detail);
    gtk_widget_set_visible(p->check, look.selected);
    std::string spoken;
    for (const std::string *t : {&look.title, &look.subtitle, &look.detail})
        if (!t->empty())
            spoken += (spoken.empty() ? "" : ", ") + *t;
    set_accessible_label(item, spoken);
}

ListItemShown list_item_shown(Widget *item) {
    ListItemShown out;
    Parts *p = parts_of(item);
    if (!p)
        return out;
    auto text = [](GtkWidget *l) {
        return gtk_widget_get_visible(l) ? std::string(gtk_label_get_text(GTK_LABEL(l))) : std::string();
    };
    out.title = text(p->title);
    out.subtitle = text(p->subtitle);
    out.detail = text(p->detail);
    out.icon = gtk_widget_get_visible(p->icon);
    out.check = gtk_widget_get_visible(p->check);
    return out;
}

} // namespace platform::appkit
