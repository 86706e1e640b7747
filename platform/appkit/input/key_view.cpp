/*
 * Gives a widget key presses, typed text and focus on click through a KeyView record stored on the
 * widget under a quark. Presses from the key controller go to the key_down handler, which may call
 * input_method_filter to offer the press to the input method, or run_shortcut_above to try the
 * ancestors' shortcuts. Text the input method makes comes back through the commit and preedit
 * handlers. Both of those calls read the controller's current event, so they work while a press is
 * being delivered and return false otherwise.
 */
#include "platform/appkit/input/key_view.h"

#include "platform/appkit/detail/monitor_state.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

namespace platform::appkit {
namespace {

// Owned by the widget's data slot, whose destroy function drops the reference to im and deletes
// the record. keys is borrowed: the view owns the controller once it has been added.
struct KeyView {
    KeyViewHandlers handlers;
    GtkIMContext *im = nullptr;
    GtkEventController *keys = nullptr;
};

GQuark key_view_quark() {
    static GQuark q = g_quark_from_static_string("zox-key-view");
    return q;
}

KeyView *key_view_of(GtkWidget *w) {
    return static_cast<KeyView *>(g_object_get_qdata(G_OBJECT(w), key_view_quark()));
}

gboolean on_key_pressed(GtkEventControllerKey *controller, guint keyval, guint keycode, GdkModifierType state,
                        gpointer data) {
    return zox_process::ffi_guard::contain(false, [&]() -> bool {
        auto *w = static_cast<GtkWidget *>(data);
        KeyView *kv = key_view_of(w);
        if (!kv || !kv->handlers.key_down)
            return false;
        KeyRecord r = key_record(keyval, keycode, state);
        GdkEvent *event = gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(controller));
        // The monitor saw this very event earlier, in the capture phase, and its verdict is found
        // by comparing event addresses. Until a monitor is installed no press is held, and the
        // result is false.
        r.repeat = detail::press_repeats(event);
        GtkRoot *root = gtk_widget_get_root(w);
        r.in_window = root != nullptr;
        // A view outside a root has no focus widget to name, so responder is made from a null
        // pointer and in_window is false.
        r.responder = reinterpret_cast<ViewKey>(root ? gtk_root_get_focus(root) : nullptr);
        return kv->handlers.key_down(r);
    });
}

void on_commit(GtkIMContext *, const char *text, gpointer data) {
    zox_process::ffi_guard::contain([&] {
        // A string_view must not be built from a null char pointer, so null text is passed on as
        // an empty commit.
        if (KeyView *kv = key_view_of(static_cast<GtkWidget *>(data)); kv && kv->handlers.commit)
            kv->handlers.commit(text ? text : "");
    });
}

void on_preedit(GtkIMContext *im, gpointer data) {
    zox_process::ffi_guard::contain([&] {
        KeyView *kv = key_view_of(static_cast<GtkWidget *>(data));
        if (!kv || !kv->handlers.preedit)
            return;
        // GTK hands over an allocated string. It is freed on leaving the lambda, after the handler
        // has received its own std::string copy.
        g_autofree char *text = nullptr;
        gtk_im_context_get_preedit_string(im, &text, nullptr, nullptr);
        kv->handlers.preedit(text ? text : "");
    });
}

void on_preedit_end(GtkIMContext *, gpointer data) {
    zox_process::ffi_guard::contain([&] {
        // The end of a composition goes through the same handler as its changes, with empty text,
        // so a handler that replaces its preedit text on each call also clears it here.
        if (KeyView *kv = key_view_of(static_cast<GtkWidget *>(data)); kv && kv->handlers.preedit)
            kv->handlers.preedit("");
    });
}

void on_focus(GtkWidget *w, bool in) {
    zox_process::ffi_guard::contain([&] {
        KeyView *kv = key_view_of(w);
        if (!kv)
            return;
        // The input method is switched first and the handler told last, so a handler that calls
        // back into it finds it in the new state. On entry the cursor area is set again, because
        // the view may have been resized while unfocused.
        if (in) {
            gtk_im_context_focus_in(kv->im);
            input_method_follow(w);
        } else {
            gtk_im_context_focus_out(kv->im);
        }
        if (kv->handlers.focus)
            kv->handlers.focus(in);
    });
}

void on_click(GtkGestureClick *, int, double, double, gpointer data) {
    zox_process::ffi_guard::contain([&] {
        auto *w = static_cast<GtkWidget *>(data);
        KeyView *kv = key_view_of(w);
        // Without an accepts_focus handler a click is taken as allowed to move the focus.
        if (kv && (!kv->handlers.accepts_focus || kv->handlers.accepts_focus()))
            gtk_widget_grab_focus(w);
    });
}

// Tries the shortcuts in list order and stops at the first whose action reports success. A match
// whose action returns false does not end the search: with two shortcuts on one key and the first
// disabled, the second still runs. Partial matches are passed over, and FALSE keeps mnemonics out.
bool run_matching(GtkShortcutController *controller, GdkEvent *event, GtkWidget *widget) {
    auto *shortcuts = G_LIST_MODEL(controller);
    bool ran = false;
    for (guint i = 0, n = g_list_model_get_n_items(shortcuts); i < n && !ran; ++i) {
        // The list model returns a new reference, which g_autoptr drops at the end of each pass.
        g_autoptr(GtkShortcut) shortcut = static_cast<GtkShortcut *>(g_list_model_get_item(shortcuts, i));
        GtkShortcutTrigger *trigger =
            GTK_IS_SHORTCUT(shortcut) ? gtk_shortcut_get_trigger(shortcut) : nullptr;
        GtkShortcutAction *action = trigger ? gtk_shortcut_get_action(shortcut) : nullptr;
        if (action && gtk_shortcut_trigger_trigger(trigger, event, FALSE) == GDK_KEY_MATCH_EXACT)
            ran = gtk_shortcut_action_activate(action, GtkShortcutActionFlags(0), widget,
                                               gtk_shortcut_get_arguments(shortcut));
    }
    return ran;
}

} // namespace

void attach_key_view(Widget *view, KeyViewHandlers handlers) {
    g_return_if_fail(GTK_IS_WIDGET(view));
    // The first attachment stays: a second call returns here and its handlers are discarded.
    if (key_view_of(view))
        return;
    auto *kv = new KeyView{std::move(handlers), gtk_im_multicontext_new(), nullptr};
    // Stored before the signals are connected, because the callbacks find the record through the
    // view. The destroy function clears the client widget first, so an input method kept alive by
    // another reference holds no pointer to the dying view.
    g_object_set_qdata_full(G_OBJECT(view), key_view_quark(), kv, [](gpointer p) {
        auto *kv = static_cast<KeyView *>(p);
        gtk_im_context_set_client_widget(kv->im, nullptr);
        g_object_unref(kv->im);
        delete kv;
    });
    gtk_widget_set_focusable(view, TRUE);
    // The input method is not attached to the key controller: it would see
    // every key before the view, and the view hands it only the keys it should.
    gtk_im_context_set_client_widget(kv->im, view);
    g_signal_connect(kv->im, "commit", G_CALLBACK(on_commit), view);
    g_signal_connect(kv->im, "preedit-changed", G_CALLBACK(on_preedit), view);
    g_signal_connect(kv->im, "preedit-end", G_CALLBACK(on_preedit_end), view);

    kv->keys = gtk_event_controller_key_new();
    g_signal_connect(kv->keys, "key-pressed", G_CALLBACK(on_key_pressed), view);
    gtk_widget_add_controller(view, kv->keys);

    GtkEventController *focus = gtk_event_controller_focus_new();
    g_signal_connect_swapped(focus, "enter", G_CALLBACK(+[](GtkWidget *w) { on_focus(w, true); }), view);
    g_signal_connect_swapped(focus, "leave", G_CALLBACK(+[](GtkWidget *w) { on_focus(w, false); }), view);
    gtk_widget_add_controller(view, focus);

    GtkGesture *click = gtk_gesture_click_new();
    // In the capture phase the view hears of the press before gestures on its children do.
    gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(click), GTK_PHASE_CAPTURE);
    g_signal_connect(click, "pressed", G_CALLBACK(on_click), view);
    gtk_widget_add_controller(view, GTK_EVENT_CONTROLLER(click));
}

bool is_key_view(Widget *view) {
    g_return_val_if_fail(GTK_IS_WIDGET(view), false);
    return key_view_of(view) != nullptr;
}

bool input_method_filter(Widget *view) {
    g_return_val_if_fail(GTK_IS_WIDGET(view), false);
    KeyView *kv = key_view_of(view);
    if (!kv)
        return false;
    // Null unless the controller is handling an event, which makes the call return false. True
    // means the input method used the key. Its signals may be emitted before the filter returns,
    // so on_commit can run while key_down is still on the stack.
    GdkEvent *event = gtk_event_controller_get_current_event(kv->keys);
    return event && gtk_im_context_filter_keypress(kv->im, event);
}

bool run_shortcut_above(Widget *view) {
    g_return_val_if_fail(GTK_IS_WIDGET(view), false);
    KeyView *kv = key_view_of(view);
    GdkEvent *event = kv ? gtk_event_controller_get_current_event(kv->keys) : nullptr;
    if (!event)
        return false;
    // Capture-phase controllers saw the press before the view did. The root's
    // shortcut manager is passed over: it lists managed shortcuts without the
    // widget they act on, and those of ancestors are met on their own widget.
    for (GtkWidget *w = gtk_widget_get_parent(view); w; w = gtk_widget_get_parent(w)) {
        // Ancestors are tried from the parent upwards, so a matching shortcut near the view hides
        // the same key on the window. The action receives the widget that holds the controller,
        // not the view.
        g_autoptr(GListModel) controllers = gtk_widget_observe_controllers(w);
        bool ran = false;
        for (guint i = 0, n = g_list_model_get_n_items(controllers); i < n && !ran; ++i) {
            g_autoptr(GtkEventController) c =
                static_cast<GtkEventController *>(g_list_model_get_item(controllers, i));
            const char *name = gtk_event_controller_get_name(c);
            bool manager = name && g_str_has_prefix(name, "gtk-shortcut-manager");
            if (GTK_IS_SHORTCUT_CONTROLLER(c) && !manager &&
                gtk_event_controller_get_propagation_phase(c) == GTK_PHASE_BUBBLE)
                ran = run_matching(GTK_SHORTCUT_CONTROLLER(c), event, gtk_event_controller_get_widget(c));
        }
        if (ran)
            return true;
    }
    return false;
}

void input_method_reset(Widget *view) {
    g_return_if_fail(GTK_IS_WIDGET(view));
    if (KeyView *kv = key_view_of(view))
        gtk_im_context_reset(kv->im);
}

void input_method_follow(Widget *view) {
    g_return_if_fail(GTK_IS_WIDGET(view));
    if (KeyView *kv = key_view_of(view)) {
        // The whole view, in its own coordinates, serves as the cursor area. The size is read at
        // the time of the call, so a resize needs another call.
        GdkRectangle area{0, 0, gtk_widget_get_width(view), gtk_widget_get_height(view)};
        gtk_im_context_set_cursor_location(kv->im, &area);
    }
}

} // namespace platform::appkit
