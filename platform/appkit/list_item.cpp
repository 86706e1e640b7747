#include "platform/appkit/list_item.h"

#include "platform/appkit/accessible.h"
#include "platform/appkit/detail/row_holder.h"

#include <gtk/gtk.h>

#include <string_view>
#include <utility>
#include <vector>

// A box that takes the focus itself when focusable: GtkBox only passes it on.
struct ZoxListItemBox {
    GtkBox parent_instance;
};
struct ZoxListItemBoxClass {
    GtkBoxClass parent_class;
};
G_DEFINE_TYPE(ZoxListItemBox, zox_list_item_box, GTK_TYPE_BOX)
static void zox_list_item_box_init(ZoxListItemBox *) {}
static void zox_list_item_box_class_init(ZoxListItemBoxClass *klass) {
    auto *widget = static_cast<GtkWidgetClass *>(g_type_class_peek(GTK_TYPE_WIDGET));
    GTK_WIDGET_CLASS(klass)->focus = widget->focus;
    GTK_WIDGET_CLASS(klass)->grab_focus = widget->grab_focus;
}

namespace platform::appkit {
namespace {

GQuark item_quark() {
    static GQuark q = g_quark_from_static_string("zox-list-row-item");
    return q;
}

struct Parts {
    GtkWidget *icon, *title, *subtitle, *detail, *check;
    bool selected = false;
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
        gtk_accessible_update_relation(GTK_ACCESSIBLE(row), GTK_ACCESSIBLE_RELATION_LABELLED_BY, item,
                                       nullptr, -1);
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

// The widget holding an item, our clip wrapper looked through.
GtkWidget *holder_of(GtkWidget *item) {
    GtkWidget *parent = gtk_widget_get_parent(item);
    if (parent && std::string_view(G_OBJECT_TYPE_NAME(parent)) == "ZoxClip")
        parent = gtk_widget_get_parent(parent);
    return parent;
}

// Outside a list's rows (items stacked as a sidebar) nothing else takes the
// focus for the item or tells a screen reader it is one of a list: the item
// does both, and a holder of items alone becomes the list. Roles are set here,
// before GTK makes the accessibility context live.
void on_item_realized(GtkWidget *item, gpointer) {
    if (row_of(item))
        return;
    if (gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(item)) != GTK_ACCESSIBLE_ROLE_LIST_ITEM)
        g_object_set(item, "accessible-role", GTK_ACCESSIBLE_ROLE_LIST_ITEM, nullptr);
    gtk_widget_set_focusable(item, TRUE);
    gtk_widget_add_css_class(item, "zox-list-item-alone");
    if (Parts *p = parts_of(item))
        set_accessible_selected(item, p->selected);
    GtkWidget *holder = holder_of(item);
    if (!holder)
        return;
    // Only a holder whose role says nothing yet.
    switch (gtk_accessible_get_accessible_role(GTK_ACCESSIBLE(holder))) {
    case GTK_ACCESSIBLE_ROLE_GENERIC:
    case GTK_ACCESSIBLE_ROLE_GROUP:
    case GTK_ACCESSIBLE_ROLE_WIDGET:
        break;
    default:
        return;
    }
    for (Widget *child : children_of(holder))
        if (!is_list_item(child))
            return;
    g_object_set(holder, "accessible-role", GTK_ACCESSIBLE_ROLE_LIST, nullptr);
}

void install_css() {
    static bool done = false;
    if (std::exchange(done, true))
        return;
    detail::add_display_css(".zox-list-item-alone { border-radius: 6px; }"
                            ".zox-list-item-alone:focus-visible { outline: 2px solid @accent_color; "
                            "outline-offset: -2px; }");
}

} // namespace

Widget *list_item_new() {
    install_css();
    GtkWidget *box = GTK_WIDGET(g_object_new(zox_list_item_box_get_type(), "orientation",
                                             GTK_ORIENTATION_HORIZONTAL, "spacing", 6, nullptr));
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
    g_signal_connect(box, "realize", G_CALLBACK(on_item_realized), nullptr);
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
    // The state makes the accessibility context live, which fixes the role:
    // it waits for the realize that chooses the role.
    p->selected = look.selected;
    if (gtk_widget_get_realized(item))
        set_accessible_selected(item, look.selected);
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
