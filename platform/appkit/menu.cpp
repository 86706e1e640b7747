/*
 * Shows one popup menu per anchor widget, and lets a widget react to a secondary click. popup_menu
 * turns the entries into a GMenu model whose enabled items share one action, told apart by the id
 * they carry as target; activating it hides the popover and hands the id to the caller's callback.
 * The menu's record hangs on the anchor as object data, where the other calls look it up. Clearing
 * or replacing that data is what frees a menu.
 */
#include "platform/appkit/menu.h"

#include "platform/appkit/controls.h"
#include "platform/appkit/detail/menu_sections.h"
#include "platform/appkit/input/monitor.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

namespace platform::appkit {
namespace {

// Owns a reference to the model and to the group; the popover belongs to the anchor, its parent.
// The record lives until close_menu, the next popup_menu on the anchor or the anchor's end.
struct OpenMenu {
    GtkWidget *popover = nullptr;
    GMenu *model = nullptr;
    GSimpleActionGroup *group = nullptr;
    std::function<void(std::uint64_t)> chosen;
};

GQuark menu_quark() {
    return g_quark_from_static_string("zox-open-menu");
}
GQuark click_quark() {
    return g_quark_from_static_string("zox-secondary-click");
}

// Separators cut the entries into sections, and GTK draws the line between them. Two separators in
// a row, or one at the start, add no empty section.
void fill(GMenu *menu, const std::vector<MenuEntry> &entries) {
    g_autoptr(GMenu) section = g_menu_new();
    for (const MenuEntry &e : entries) {
        if (e.kind == MenuEntry::Kind::Separator) {
            if (g_menu_model_get_n_items(G_MENU_MODEL(section)) > 0) {
                g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
                g_clear_object(&section);
                section = g_menu_new();
            }
            continue;
        }
        if (e.kind == MenuEntry::Kind::Submenu) {
            g_autoptr(GMenu) sub = g_menu_new();
            fill(sub, e.children);
            g_menu_append_submenu(section, e.title.c_str(), G_MENU_MODEL(sub));
            continue;
        }
        g_autoptr(GMenuItem) item = g_menu_item_new(e.title.c_str(), nullptr);
        // The "off" action is registered as disabled, so GTK greys out the items that name it.
        if (e.enabled && e.action != 0)
            g_menu_item_set_action_and_target_value(item, "zoxmenu.pick", g_variant_new_uint64(e.action));
        else
            g_menu_item_set_action_and_target_value(item, "zoxmenu.off", nullptr);
        g_menu_append_item(section, item);
    }
    g_menu_append_section(menu, nullptr, G_MENU_MODEL(section));
}

void forget(gpointer data) {
    auto *m = static_cast<OpenMenu *>(data);
    if (m->popover)
        gtk_widget_unparent(m->popover);
    g_object_unref(m->model);
    g_object_unref(m->group);
    delete m;
}

} // namespace

void popup_menu(Widget *anchor, const std::vector<MenuEntry> &entries,
                std::function<void(std::uint64_t)> chosen, std::optional<std::pair<double, double>> at) {
    g_return_if_fail(GTK_IS_WIDGET(anchor));
    close_menu(anchor);
    auto *m = new OpenMenu;
    m->chosen = std::move(chosen);
    m->model = g_menu_new();
    fill(m->model, entries);
    m->group = g_simple_action_group_new();
    g_autoptr(GSimpleAction) pick = g_simple_action_new("pick", G_VARIANT_TYPE_UINT64);
    g_signal_connect(pick, "activate", G_CALLBACK(+[](GSimpleAction *, GVariant *param, gpointer data) {
                         auto *widget = static_cast<GtkWidget *>(data);
                         auto *open =
                             static_cast<OpenMenu *>(g_object_get_qdata(G_OBJECT(widget), menu_quark()));
                         // The action group stays inserted in the anchor after close_menu, so the
                         // action can outlive the record.
                         if (!open)
                             return;
                         // Copied, since the callback may close this menu or open another on the
                         // anchor, which deletes the record and the function stored in it.
                         auto chosen = open->chosen;
                         std::uint64_t action = g_variant_get_uint64(param);
                         if (open->popover)
                             gtk_popover_popdown(GTK_POPOVER(open->popover));
                         if (chosen)
                             zox_process::ffi_guard::contain([&] { chosen(action); });
                     }),
                     anchor);
    g_action_map_add_action(G_ACTION_MAP(m->group), G_ACTION(pick));
    g_autoptr(GSimpleAction) off = g_simple_action_new("off", nullptr);
    g_simple_action_set_enabled(off, FALSE);
    g_action_map_add_action(G_ACTION_MAP(m->group), G_ACTION(off));
    gtk_widget_insert_action_group(anchor, "zoxmenu", G_ACTION_GROUP(m->group));
    m->popover = gtk_popover_menu_new_from_model(G_MENU_MODEL(m->model));
    gtk_widget_set_parent(m->popover, anchor);
    gtk_popover_set_has_arrow(GTK_POPOVER(m->popover), FALSE);
    // A popover is a surface of its own: the event monitor must watch it too.
    watch_native(m->popover);
    if (at) {
        // A one-pixel rectangle stands for the point; fractions are cut off, so 12.7 becomes 12.
        GdkRectangle r{int(at->first), int(at->second), 1, 1};
        gtk_popover_set_pointing_to(GTK_POPOVER(m->popover), &r);
    } else {
        gtk_popover_set_position(GTK_POPOVER(m->popover), GTK_POS_BOTTOM);
        // Dropped from a button, the menu is that button's: a screen reader names it so.
        std::string name = accessible_label(anchor);
        if (name.empty() && is_button(anchor))
            name = button_title(anchor);
        if (!name.empty())
            set_accessible_label(m->popover, name);
    }
    g_object_set_qdata_full(G_OBJECT(anchor), menu_quark(), m, forget);
    // An unmapped anchor has no surface to pop up from; the record is still kept, so the sections
    // can be read and items chosen.
    if (gtk_widget_get_mapped(anchor))
        gtk_popover_popup(GTK_POPOVER(m->popover));
}

std::vector<std::vector<std::string>> open_menu_sections(Widget *anchor) {
    g_return_val_if_fail(GTK_IS_WIDGET(anchor), std::vector<std::vector<std::string>>());
    auto *m = static_cast<OpenMenu *>(g_object_get_qdata(G_OBJECT(anchor), menu_quark()));
    if (!m)
        return {};
    return detail::section_titles(G_MENU_MODEL(m->model));
}

Widget *open_menu_popover(Widget *anchor) {
    g_return_val_if_fail(GTK_IS_WIDGET(anchor), nullptr);
    auto *m = static_cast<OpenMenu *>(g_object_get_qdata(G_OBJECT(anchor), menu_quark()));
    return m ? m->popover : nullptr;
}

// Activates the shared action directly, so the id is not looked up in the entries: true means that
// a record was found, not that some item has this id.
bool choose_open_menu_item(Widget *anchor, std::uint64_t action) {
    g_return_val_if_fail(GTK_IS_WIDGET(anchor), false);
    auto *m = static_cast<OpenMenu *>(g_object_get_qdata(G_OBJECT(anchor), menu_quark()));
    if (!m)
        return false;
    g_action_group_activate_action(G_ACTION_GROUP(m->group), "pick", g_variant_new_uint64(action));
    return true;
}

void close_menu(Widget *anchor) {
    g_return_if_fail(GTK_IS_WIDGET(anchor));
    // Replacing the data with null runs forget, which unparents the popover and frees the record;
    // without a menu nothing happens.
    g_object_set_qdata(G_OBJECT(anchor), menu_quark(), nullptr);
}

void on_secondary_click(Widget *w, std::function<void(double, double)> handler) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    // The first handler stays for the widget's life; later calls are dropped along with their
    // handler.
    if (g_object_get_qdata(G_OBJECT(w), click_quark()))
        return;
    auto *fn = new std::function<void(double, double)>(std::move(handler));
    g_object_set_qdata_full(G_OBJECT(w), click_quark(), fn,
                            [](gpointer p) { delete static_cast<std::function<void(double, double)> *>(p); });
    GtkGesture *click = gtk_gesture_click_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(click), GDK_BUTTON_SECONDARY);
    g_signal_connect(click, "pressed",
                     G_CALLBACK(+[](GtkGestureClick *, int, double x, double y, gpointer data) {
                         zox_process::ffi_guard::contain(
                             [&] { (*static_cast<std::function<void(double, double)> *>(data))(x, y); });
                     }),
                     fn);
    gtk_widget_add_controller(w, GTK_EVENT_CONTROLLER(click));
}

// Calls the stored handler directly, without a gesture or an event; a widget with none ignores it.
void secondary_click(Widget *w, double x, double y) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    if (auto *fn = static_cast<std::function<void(double, double)> *>(
            g_object_get_qdata(G_OBJECT(w), click_quark())))
        (*fn)(x, y);
}

} // namespace platform::appkit
