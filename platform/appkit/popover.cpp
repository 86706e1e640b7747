#include "platform/appkit/popover.h"

#include "platform/appkit/app_window.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

namespace platform::appkit {
namespace {

struct PopoverData {
    std::function<void()> dismissed;
    GtkWidget *content = nullptr;
};

void on_closed(GtkPopover *popover, gpointer) {
    auto *d = static_cast<PopoverData *>(g_object_get_data(G_OBJECT(popover), "zox-popover"));
    if (!d)
        return;
    auto dismissed = std::move(d->dismissed);
    d->dismissed = nullptr;
    if (d->content && g_object_get_data(G_OBJECT(d->content), "zox-popover-of") == popover)
        g_object_set_data(G_OBJECT(d->content), "zox-popover-of", nullptr);
    if (dismissed)
        zox_process::ffi_guard::contain([&] { dismissed(); });
    // Unparented later: GTK is still inside the popover's own signal.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer p) -> gboolean {
            auto *pop = GTK_WIDGET(p);
            gtk_popover_set_child(GTK_POPOVER(pop), nullptr);
            if (gtk_widget_get_parent(pop))
                gtk_widget_unparent(pop);
            return G_SOURCE_REMOVE;
        },
        g_object_ref(popover), g_object_unref);
}

} // namespace

bool popover_open(Widget *anchor, Widget *content, int width, int height, std::function<void()> dismissed) {
    GtkRoot *root = anchor ? gtk_widget_get_root(anchor) : nullptr;
    if (!root || !GTK_IS_WINDOW(root))
        return false;
    g_return_val_if_fail(GTK_IS_WIDGET(content), false);
    popover_close(content);
    if (gtk_widget_get_parent(content))
        return false;
    GtkWidget *popover = gtk_popover_new();
    gtk_popover_set_autohide(GTK_POPOVER(popover), TRUE);
    gtk_popover_set_position(GTK_POPOVER(popover), GTK_POS_BOTTOM);
    gtk_widget_set_size_request(content, width, height);
    gtk_popover_set_child(GTK_POPOVER(popover), content);
    g_object_set_data_full(G_OBJECT(popover), "zox-popover", new PopoverData{std::move(dismissed), content},
                           [](gpointer p) { delete static_cast<PopoverData *>(p); });
    g_object_set_data(G_OBJECT(content), "zox-popover-of", popover);
    g_signal_connect(popover, "closed", G_CALLBACK(on_closed), nullptr);
    gtk_widget_set_parent(popover, anchor);
    // GTK 4.8's popover asks the window's focus widget on showing and fails
    // when the window has none: the anchor takes the focus first then.
    if (!gtk_root_get_focus(root)) {
        gtk_widget_set_focusable(anchor, TRUE);
        gtk_widget_grab_focus(anchor);
    }
    gtk_popover_popup(GTK_POPOVER(popover));
    return true;
}

void popover_resize(Widget *content, int width, int height) {
    if (popover_of(content))
        gtk_widget_set_size_request(content, width, height);
}

void popover_close(Widget *content) {
    GtkWidget *popover = popover_of(content);
    if (!popover)
        return;
    if (auto *d = static_cast<PopoverData *>(g_object_get_data(G_OBJECT(popover), "zox-popover")))
        d->dismissed = nullptr;
    gtk_popover_popdown(GTK_POPOVER(popover));
    g_object_set_data(G_OBJECT(content), "zox-popover-of", nullptr);
}

Widget *popover_of(Widget *content) {
    return content ? static_cast<GtkWidget *>(g_object_get_data(G_OBJECT(content), "zox-popover-of"))
                   : nullptr;
}

void toast_show(Widget *window, std::string_view text) {
    GtkWidget *overlay = app_window_overlay(window);
    if (!overlay)
        return;
    if (GtkWidget *old = toast_of(window))
        gtk_overlay_remove_overlay(GTK_OVERLAY(overlay), old);
    std::string t(text);
    GtkWidget *label = gtk_label_new(t.c_str());
    gtk_label_set_wrap(GTK_LABEL(label), TRUE);
    gtk_widget_add_css_class(label, "app-notification");
    gtk_widget_set_halign(label, GTK_ALIGN_CENTER);
    gtk_widget_set_valign(label, GTK_ALIGN_END);
    gtk_widget_set_margin_bottom(label, 16);
    gtk_widget_set_margin_start(label, 12);
    gtk_widget_set_margin_end(label, 12);
    gtk_widget_set_can_target(label, FALSE);
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), label);
    g_object_set_data(G_OBJECT(window), "zox-toast", label);
    // The timer removes only its own toast: a newer one stays.
    struct Timer {
        GWeakRef window;
        GWeakRef label;
    };
    auto *timer = new Timer;
    g_weak_ref_init(&timer->window, window);
    g_weak_ref_init(&timer->label, label);
    g_timeout_add_full(
        G_PRIORITY_DEFAULT, 3000,
        [](gpointer p) -> gboolean {
            auto *t = static_cast<Timer *>(p);
            g_autoptr(GtkWidget) w = static_cast<GtkWidget *>(g_weak_ref_get(&t->window));
            g_autoptr(GtkWidget) l = static_cast<GtkWidget *>(g_weak_ref_get(&t->label));
            if (w && l && toast_of(w) == l) {
                if (GtkWidget *o = app_window_overlay(w))
                    gtk_overlay_remove_overlay(GTK_OVERLAY(o), l);
                g_object_set_data(G_OBJECT(w), "zox-toast", nullptr);
            }
            return G_SOURCE_REMOVE;
        },
        timer,
        [](gpointer p) {
            auto *t = static_cast<Timer *>(p);
            g_weak_ref_clear(&t->window);
            g_weak_ref_clear(&t->label);
            delete t;
        });
}

Widget *toast_of(Widget *window) {
    return window ? static_cast<GtkWidget *>(g_object_get_data(G_OBJECT(window), "zox-toast")) : nullptr;
}

} // namespace platform::appkit
