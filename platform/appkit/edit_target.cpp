/*
 * Routes the edit commands to whichever widget holds the focus in a window. One lookup finds that
 * widget, and both the question (can it?) and the command go either to its registered target or to
 * GTK's own text actions. A watch stored on the window follows the focus and, for text widgets,
 * the selection and content, and calls one callback when the answers may differ. Widgets with a
 * target of their own are not listened to; they report through edit_target_changed.
 */
#include "platform/appkit/edit_target.h"

#include "platform/appkit/menubar.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <array>
#include <vector>

namespace platform::appkit {
namespace {

constexpr const char *kTarget = "zox-edit-target";
constexpr const char *kWatch = "zox-edit-watch";

// What the watch listens to on the editing widget worked in now.
struct Watch {
    std::function<void()> changed;
    // Weak, so that the watch neither keeps a closed text field alive nor touches it after it is
    // gone.
    GWeakRef source; // the GtkText or the GtkTextView's buffer
    std::vector<gulong> handlers;
};

void stop_listening(Watch &w) {
    // The weak reference yields a strong one for the length of the disconnecting, or null when the
    // source has died, in which case its handlers went with it and only the list is cleared.
    if (g_autoptr(GObject) source = static_cast<GObject *>(g_weak_ref_get(&w.source)))
        for (gulong h : w.handlers)
            g_signal_handler_disconnect(source, h);
    w.handlers.clear();
    g_weak_ref_set(&w.source, nullptr);
}

bool is_text(GtkWidget *w) {
    return w && (GTK_IS_TEXT(w) || GTK_IS_TEXT_VIEW(w));
}

// The widget with a target of its own that holds the focus, or the focused text widget.
GtkWidget *editing_widget(Widget *window) {
    GtkWidget *focus = window ? menubar_working_focus(window) : nullptr;
    // The nearest ancestor with a target wins, even over a focused text widget inside it. Without
    // any, only the focused widget itself counts, and only if it is a text widget.
    for (GtkWidget *w = focus; w; w = gtk_widget_get_parent(w))
        if (g_object_get_data(G_OBJECT(w), kTarget))
            return w;
    return is_text(focus) ? focus : nullptr;
}

// The caller passes a GtkText or a GtkTextView; whatever is not the first is treated as the
// second. For example, a read-only view with a selection can copy but neither cut nor paste.
bool text_can(GtkWidget *w, EditCommand command) {
    bool selected = false, editable = false, shown = true, filled = false;
    if (GTK_IS_TEXT(w)) {
        GtkEditable *e = GTK_EDITABLE(w);
        selected = gtk_editable_get_selection_bounds(e, nullptr, nullptr);
        editable = gtk_editable_get_editable(e);
        shown = gtk_text_get_visibility(GTK_TEXT(w)); // a password is never copied out
        filled = *gtk_editable_get_text(e) != '\0';
    } else {
        GtkTextBuffer *buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(w));
        selected = gtk_text_buffer_get_has_selection(buffer);
        editable = gtk_text_view_get_editable(GTK_TEXT_VIEW(w));
        filled = gtk_text_buffer_get_char_count(buffer) > 0;
    }
    switch (command) {
    case EditCommand::Cut:
        return selected && editable && shown;
    case EditCommand::Copy:
        return selected && shown;
    case EditCommand::Paste:
        return editable;
    case EditCommand::SelectAll:
        return filled;
    }
    return false;
}

const char *text_action(EditCommand command) {
    // Indexed by the enum's value, so the order must stay that of EditCommand: Cut is 0 and
    // SelectAll is 3.
    constexpr std::array<const char *, 4> names{"clipboard.cut", "clipboard.copy", "clipboard.paste",
                                                "selection.select-all"};
    return names[static_cast<std::size_t>(command)];
}

void notify(gpointer watch) {
    zox_process::ffi_guard::contain([&] {
        if (auto &changed = static_cast<Watch *>(watch)->changed)
            changed();
    });
}

// Follows the selection of the text widget worked in: GTK says nothing else when it moves.
void listen(Watch &w, GtkWidget *editing) {
    // The old source must be let go first, even when the new focus is no text widget; otherwise
    // handlers would pile up and report a widget no longer worked in.
    stop_listening(w);
    if (!is_text(editing))
        return;
    auto relay = G_CALLBACK(+[](GObject *, GParamSpec *, gpointer watch) { notify(watch); });
    GObject *source = G_OBJECT(editing);
    std::vector<const char *> signals{"notify::selection-bound", "notify::cursor-position", "notify::text",
                                      "notify::editable"};
    if (GTK_IS_TEXT_VIEW(editing)) {
        // A text view keeps its selection and text in the buffer, so the buffer is the one to
        // listen to. Its signals replace the list above, which names properties of GtkText.
        source = G_OBJECT(gtk_text_view_get_buffer(GTK_TEXT_VIEW(editing)));
        signals = {"notify::has-selection", "notify::text"};
    }
    g_weak_ref_set(&w.source, source);
    for (const char *signal : signals)
        w.handlers.push_back(g_signal_connect(source, signal, relay, &w));
}

void on_focus_moved(GObject *window, GParamSpec *, gpointer data) {
    zox_process::ffi_guard::contain([&] {
        auto *w = static_cast<Watch *>(data);
        // Listening moves to the new widget before the callback runs, so a later change there is
        // not missed.
        listen(*w, editing_widget(GTK_WIDGET(window)));
        if (w->changed)
            w->changed();
    });
}

} // namespace

void edit_target_set(Widget *widget, EditTarget target) {
    g_return_if_fail(GTK_IS_WIDGET(widget));
    // Setting a target again deletes the earlier one.
    g_object_set_data_full(G_OBJECT(widget), kTarget, new EditTarget(std::move(target)),
                           [](gpointer p) { delete static_cast<EditTarget *>(p); });
}

void edit_target_changed(Widget *widget) {
    g_return_if_fail(GTK_IS_WIDGET(widget));
    GtkRoot *root = gtk_widget_get_root(widget);
    auto *w = root ? static_cast<Watch *>(g_object_get_data(G_OBJECT(root), kWatch)) : nullptr;
    // Changes in a widget that is not being worked in are ignored, since the answers come from
    // another one. So are those of a widget outside any window or in a window without a watch.
    if (w && w->changed && editing_widget(GTK_WIDGET(root)) == widget)
        w->changed();
}

std::optional<bool> focus_can_edit(Widget *window, EditCommand command) {
    GtkWidget *w = editing_widget(window);
    if (!w)
        return std::nullopt;
    if (auto *target = static_cast<EditTarget *>(g_object_get_data(G_OBJECT(w), kTarget)))
        return target->can && target->can(command);
    return text_can(w, command);
}

bool focus_edit(Widget *window, EditCommand command) {
    GtkWidget *w = editing_widget(window);
    if (!w)
        return false;
    if (auto *target = static_cast<EditTarget *>(g_object_get_data(G_OBJECT(w), kTarget))) {
        if (target->run)
            target->run(command);
        // A registered target takes the command as its own, so GTK's text action is not tried
        // after it.
        return true;
    }
    return gtk_widget_activate_action(w, text_action(command), nullptr);
}

void edit_watch(Widget *window, std::function<void()> changed) {
    g_return_if_fail(GTK_IS_WINDOW(window));
    auto *w = static_cast<Watch *>(g_object_get_data(G_OBJECT(window), kWatch));
    // The watch is created and the focus handler connected only on the first call. Later calls
    // swap the callback, so the focus is still reported once per move.
    if (!w) {
        w = new Watch;
        g_weak_ref_init(&w->source, nullptr);
        // The watch lives as long as the window. The handlers on the text source point at it and
        // must be disconnected before it is deleted.
        g_object_set_data_full(G_OBJECT(window), kWatch, w, [](gpointer p) {
            auto *watch = static_cast<Watch *>(p);
            stop_listening(*watch);
            g_weak_ref_clear(&watch->source);
            delete watch;
        });
        g_signal_connect(window, "notify::focus-widget", G_CALLBACK(on_focus_moved), w);
    }
    w->changed = std::move(changed);
    // The focus may already be in a text widget, and no focus change would announce it.
    listen(*w, editing_widget(window));
}

} // namespace platform::appkit
