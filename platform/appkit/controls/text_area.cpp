// Multi-line text: a text view in a scrolled window.
#include "platform/appkit/controls.h"

#include "platform/appkit/detail/control_state.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

namespace platform::appkit {
namespace {

// Wraps a multi-line text view in a scrolled window, and the window is the widget callers hold.
// The helpers walk from it to the view and on to the buffer, so they rely on the view being the
// direct child. Text and undo history live in the buffer, while the placeholder label and the
// Return handler are kept on the area by key and exist only after their setters ran. Return passes
// through the handler first and becomes a line break only if it is not taken.
GtkTextView *view_of(Widget *area) {
    return GTK_TEXT_VIEW(gtk_scrolled_window_get_child(GTK_SCROLLED_WINDOW(area)));
}
GtkTextBuffer *buffer_of(Widget *area) {
    return gtk_text_view_get_buffer(view_of(area));
}
// Null until text_area_set_placeholder has run once.
GtkWidget *placeholder_of(Widget *area) {
    return static_cast<GtkWidget *>(g_object_get_data(G_OBJECT(area), "zox-placeholder"));
}

struct ReturnHandler {
    std::function<bool(bool)> fn;
    // Borrowed: the view owns the controller. text_area_press_return needs it to emit the key
    // signal.
    GtkEventController *controller = nullptr;
};
constexpr const char *return_key = "zox-return";

} // namespace

Widget *text_area_new() {
    GtkWidget *scroller = gtk_scrolled_window_new();
    // Never scrolling sideways goes with the wrap mode below, which breaks inside a word when the
    // word alone is too wide.
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_overlay_scrolling(GTK_SCROLLED_WINDOW(scroller), TRUE);
    gtk_widget_add_css_class(scroller, "zox-text-area");
    GtkWidget *view = gtk_text_view_new();
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
    gtk_text_view_set_left_margin(GTK_TEXT_VIEW(view), 6);
    gtk_text_view_set_right_margin(GTK_TEXT_VIEW(view), 6);
    gtk_text_view_set_top_margin(GTK_TEXT_VIEW(view), 6);
    gtk_text_view_set_bottom_margin(GTK_TEXT_VIEW(view), 6);
    gtk_text_buffer_set_enable_undo(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), TRUE);
    gtk_scrolled_window_set_child(GTK_SCROLLED_WINDOW(scroller), view);
    return scroller;
}
// The class matters: a widget from scroller_new is a GtkScrolledWindow too, but need not hold a
// text view.
bool is_text_area(Widget *w) {
    return w && GTK_IS_SCROLLED_WINDOW(w) && gtk_widget_has_css_class(w, "zox-text-area");
}
Widget *text_area_view(Widget *area) {
    g_return_val_if_fail(is_text_area(area), nullptr);
    return GTK_WIDGET(view_of(area));
}
void *text_area_buffer(Widget *area) {
    g_return_val_if_fail(is_text_area(area), nullptr);
    return buffer_of(area);
}
void text_area_set_text(Widget *area, std::string_view text, bool undoable) {
    g_return_if_fail(is_text_area(area));
    GtkTextBuffer *buffer = buffer_of(area);
    // The irreversible block empties the undo history, so text_area_undo cannot bring back the
    // earlier text. Begin and end must pair up.
    if (!undoable)
        gtk_text_buffer_begin_irreversible_action(buffer);
    gtk_text_buffer_set_text(buffer, text.data(), int(text.size()));
    if (!undoable)
        gtk_text_buffer_end_irreversible_action(buffer);
}
std::string text_area_text(Widget *area) {
    g_return_val_if_fail(is_text_area(area), std::string());
    GtkTextBuffer *buffer = buffer_of(area);
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    // Returns a new string, freed on leaving; FALSE leaves out text hidden by tags.
    g_autofree gchar *text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    return text;
}
void text_area_set_editable(Widget *area, bool editable) {
    g_return_if_fail(is_text_area(area));
    gtk_text_view_set_editable(view_of(area), editable);
    gtk_text_view_set_cursor_visible(view_of(area), editable);
}
bool text_area_editable(Widget *area) {
    g_return_val_if_fail(is_text_area(area), false);
    return gtk_text_view_get_editable(view_of(area));
}
void text_area_set_font(Widget *area, const FontDesc &font) {
    g_return_if_fail(is_text_area(area));
    std::string css = "textview { font-size: " + std::to_string(font.size) +
                      "px; font-weight: " + std::to_string(font.weight) + ";";
    // A named family wins over monospace: with both set, only the family is written.
    if (!font.family.empty())
        css += " font-family: \"" + font.family + "\";";
    else if (font.monospace)
        css += " font-family: monospace;";
    if (font.italic)
        css += " font-style: italic;";
    css += " }";
    set_own_css(GTK_WIDGET(view_of(area)), css);
}
void text_area_set_placeholder(Widget *area, std::string_view text) {
    g_return_if_fail(is_text_area(area));
    GtkWidget *label = placeholder_of(area);
    if (!label) {
        label = gtk_label_new(nullptr);
        gtk_widget_add_css_class(label, "dim-label");
        // Clicks pass through the label to the text under it.
        gtk_widget_set_can_target(label, FALSE);
        gtk_text_view_add_overlay(view_of(area), label, 5, 0);
        // Stored so that later calls change this label instead of adding another. Nothing here
        // ties it to the text, so text_area_show_placeholder has to be called as text comes and
        // goes.
        g_object_set_data(G_OBJECT(area), "zox-placeholder", label);
    }
    gtk_label_set_text(GTK_LABEL(label), std::string(text).c_str());
}
bool text_area_placeholder_shown(Widget *area) {
    g_return_val_if_fail(is_text_area(area), false);
    GtkWidget *label = placeholder_of(area);
    return label && gtk_widget_get_visible(label);
}
void text_area_show_placeholder(Widget *area, bool shown) {
    g_return_if_fail(is_text_area(area));
    if (GtkWidget *label = placeholder_of(area))
        gtk_widget_set_visible(label, shown);
}
bool text_area_can_undo(Widget *area) {
    g_return_val_if_fail(is_text_area(area), false);
    return gtk_text_buffer_get_can_undo(buffer_of(area));
}
void text_area_undo(Widget *area) {
    g_return_if_fail(is_text_area(area));
    gtk_text_buffer_undo(buffer_of(area));
}
void text_area_type(Widget *area, std::string_view text) {
    g_return_if_fail(is_text_area(area));
    // TRUE treats text without tags as editable. The buffer does not know the view's editable
    // flag, so this also types into a read-only area.
    gtk_text_buffer_insert_interactive_at_cursor(buffer_of(area), text.data(), int(text.size()), TRUE);
}

// The handler is told whether Shift is held; true from it keeps the key from the text view.
void text_area_on_return(Widget *area, std::function<bool(bool)> handler) {
    g_return_if_fail(is_text_area(area));
    // The signal gets the address of this state, so it must stay in place as long as the
    // controller can fire.
    auto &state = detail::make_control_state<ReturnHandler>(area, return_key);
    state.fn = std::move(handler);
    GtkEventController *keys = gtk_event_controller_key_new();
    // Capture lets the handler see the key before the view inserts its line break.
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    state.controller = keys;
    g_signal_connect(keys, "key-pressed",
                     G_CALLBACK(+[](GtkEventControllerKey *, guint keyval, guint, GdkModifierType mods,
                                    gpointer data) -> gboolean {
                         if (keyval != GDK_KEY_Return && keyval != GDK_KEY_KP_Enter)
                             return FALSE;
                         return zox_process::ffi_guard::contain(false, [&] {
                             return (*static_cast<ReturnHandler *>(data)).fn((mods & GDK_SHIFT_MASK) != 0);
                         });
                     }),
                     &state);
    gtk_widget_add_controller(GTK_WIDGET(view_of(area)), keys);
}

// Emits the signal on the controller alone, so the view never sees a key and an untaken Return
// gets its line break by hand. Without a handler, taken stays false and the break is typed.
bool text_area_press_return(Widget *area, bool shift) {
    g_return_val_if_fail(is_text_area(area), false);
    gboolean taken = FALSE;
    if (auto *state = detail::control_state<ReturnHandler>(area, return_key))
        g_signal_emit_by_name(state->controller, "key-pressed", guint(GDK_KEY_Return), guint(36),
                              shift ? GDK_SHIFT_MASK : GdkModifierType(0), &taken);
    if (!taken)
        text_area_type(area, "\n");
    return taken;
}

} // namespace platform::appkit
