/*
 * Holds the focus and pointer inside one layer by making the widgets around it inert, and undoes
 * exactly that later. The state of a hold is one Held record attached to the layer as object data,
 * so looking it up also tells whether the layer is held. Holding fills the record, then tries to
 * move the focus at once and again from an idle callback. Release and destruction of the layer
 * both end in give_back, which restores the widgets and frees the record.
 */
#include "platform/appkit/modal_layer.h"

#include "platform/appkit/flipped.h"

#include <gtk/gtk.h>

#include <memory>
#include <string_view>
#include <vector>

namespace platform::appkit {
namespace {

constexpr const char *kHeld = "zox-modal-layer";

// A widget made inert, with what it had before.
struct Saved {
    // Weak, so a view destroyed during the hold is skipped when the page is given back.
    GWeakRef widget;
    bool can_focus = true, can_target = true;
    Saved(GtkWidget *w) : can_focus(gtk_widget_get_can_focus(w)), can_target(gtk_widget_get_can_target(w)) {
        g_weak_ref_init(&widget, w);
    }
    ~Saved() { g_weak_ref_clear(&widget); }
    // GLib tracks a GWeakRef by its address, so a Saved must never be copied or moved; the vector
    // in Held therefore stores pointers.
    Saved(const Saved &) = delete;
    Saved &operator=(const Saved &) = delete;
};

struct Held {
    std::vector<std::unique_ptr<Saved>> inert;
    GWeakRef focus_before;
    // Set only when take_focus made the layer focusable itself, so release does not clear a flag
    // the layer already had.
    bool layer_focusable = false;
    std::function<void()> escape;
    GtkEventController *keys = nullptr;
    Held() { g_weak_ref_init(&focus_before, nullptr); }
    ~Held() { g_weak_ref_clear(&focus_before); }
};

// Runs when the hold is let go or the layer goes: the page is usable again.
void give_back(gpointer data) {
    std::unique_ptr<Held> held(static_cast<Held *>(data));
    for (auto &s : held->inert)
        if (GtkWidget *w = static_cast<GtkWidget *>(g_weak_ref_get(&s->widget))) {
            // The earlier values go back, not TRUE: a view that already ignored the pointer before
            // the hold still ignores it afterwards.
            gtk_widget_set_can_focus(w, s->can_focus);
            gtk_widget_set_can_target(w, s->can_target);
            g_object_unref(w);
        }
}

Held *held_of(GtkWidget *layer) {
    return static_cast<Held *>(g_object_get_data(G_OBJECT(layer), kHeld));
}

bool focus_within(GtkWidget *layer) {
    GtkRoot *root = gtk_widget_get_root(layer);
    GtkWidget *f = root ? gtk_root_get_focus(root) : nullptr;
    return f && (f == layer || gtk_widget_is_ancestor(f, layer));
}

// Into the layer's first focusable view, else onto the layer itself.
void take_focus(GtkWidget *layer, bool last_try) {
    if (focus_within(layer) || !gtk_widget_get_visible(layer))
        return;
    if (gtk_widget_child_focus(layer, GTK_DIR_TAB_FORWARD) && focus_within(layer))
        return;
    // The first try stops here, leaving the layer's own focusable flag alone until the content has
    // had its chance in the idle callback.
    if (!last_try)
        return;
    if (Held *held = held_of(layer); held && !gtk_widget_get_focusable(layer)) {
        held->layer_focusable = true;
        gtk_widget_set_focusable(layer, TRUE);
    }
    gtk_widget_grab_focus(layer);
}

} // namespace

void modal_layer_hold(Widget *layer, std::function<void()> escape) {
    g_return_if_fail(GTK_IS_WIDGET(layer));
    // A second hold only swaps the callback. Walking again would save the inert flags as the
    // originals, and the page would stay unusable after release.
    if (Held *held = held_of(layer)) {
        held->escape = std::move(escape);
        return;
    }
    auto *held = new Held;
    held->escape = std::move(escape);
    // Climbs one parent per pass, disabling the siblings of the branch it came from. For a layer
    // in a clip in a flipped view, the first pass covers the layer's siblings and the second the
    // clip's; the first parent of another kind ends the walk.
    for (GtkWidget *w = layer;;) {
        GtkWidget *parent = gtk_widget_get_parent(w);
        // Our views, each in the clip its flipped parent keeps it in.
        if (!parent || !(is_flipped(parent) || std::string_view(G_OBJECT_TYPE_NAME(parent)) == "ZoxClip"))
            break;
        for (GtkWidget *c = gtk_widget_get_first_child(parent); c; c = gtk_widget_get_next_sibling(c)) {
            if (c == w)
                continue;
            held->inert.push_back(std::make_unique<Saved>(c));
            gtk_widget_set_can_focus(c, FALSE);
            gtk_widget_set_can_target(c, FALSE);
        }
        w = parent;
    }
    // Must be read before take_focus moves the focus. With no focus the reference stays empty and
    // release moves nothing.
    if (GtkRoot *root = gtk_widget_get_root(layer))
        g_weak_ref_set(&held->focus_before, gtk_root_get_focus(root));
    held->keys = gtk_event_controller_key_new();
    g_signal_connect(held->keys, "key-pressed",
                     G_CALLBACK(+[](GtkEventControllerKey *, guint keyval, guint, GdkModifierType mods,
                                    gpointer d) -> gboolean {
                         if (keyval != GDK_KEY_Escape ||
                             (mods & (GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SHIFT_MASK | GDK_SUPER_MASK)))
                             return FALSE;
                         Held *h = held_of(static_cast<GtkWidget *>(d));
                         if (!h || !h->escape)
                             return FALSE;
                         // Letting go deletes Held and the function stored in it, so a copy is
                         // what runs.
                         auto escape = h->escape; // it may let go of the layer
                         escape();
                         return TRUE;
                     }),
                     layer);
    gtk_widget_add_controller(layer, held->keys);
    g_object_set_data_full(G_OBJECT(layer), kHeld, held, give_back);
    take_focus(layer, false);
    // The content is laid out on a later turn: try again once it stands.
    auto *ref = new GWeakRef;
    g_weak_ref_init(ref, layer);
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        +[](gpointer d) -> gboolean {
            GtkWidget *layer = static_cast<GtkWidget *>(g_weak_ref_get(static_cast<GWeakRef *>(d)));
            if (layer) {
                // A layer released before this turn must not pull the focus back.
                if (held_of(layer))
                    take_focus(layer, true);
                g_object_unref(layer);
            }
            return G_SOURCE_REMOVE;
        },
        ref,
        +[](gpointer d) {
            g_weak_ref_clear(static_cast<GWeakRef *>(d));
            delete static_cast<GWeakRef *>(d);
        });
}

void modal_layer_release(Widget *layer) {
    g_return_if_fail(GTK_IS_WIDGET(layer));
    Held *held = held_of(layer);
    if (!held)
        return;
    bool had_focus = focus_within(layer);
    GtkWidget *before = static_cast<GtkWidget *>(g_weak_ref_get(&held->focus_before));
    if (held->keys)
        gtk_widget_remove_controller(layer, held->keys);
    if (held->layer_focusable)
        gtk_widget_set_focusable(layer, FALSE);
    // Has to come before the focus is handed back, since a widget under an inert view refuses it.
    // The record is freed here, so held is dangling from now on.
    g_object_set_data(G_OBJECT(layer), kHeld, nullptr); // gives the page back
    if (before) {
        // The focus moves only if it was still in the layer and the earlier widget is still in the
        // same window.
        if (had_focus && gtk_widget_get_root(before) == gtk_widget_get_root(layer))
            gtk_widget_grab_focus(before);
        g_object_unref(before);
    }
}

} // namespace platform::appkit
