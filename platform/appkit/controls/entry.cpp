// Single-line text: a GtkEntry, and the editable text any field shares.
#include "platform/appkit/controls.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace platform::appkit {
namespace {

// Wraps a single-line field: its text, placeholder, purpose, hints, selection and focus. Functions
// that check for GtkEditable also serve search fields, spin buttons and a combo's entry, while
// placeholder, secrecy, purpose and completion need a real GtkEntry. No state is kept beside the
// widget; the getters ask GTK again. Purposes pass through one table that is searched from either
// side, with free form as the answer when no row matches.
struct PurposeName {
    Purpose purpose;
    GtkInputPurpose gtk;
};
// Read both ways: what we set is what we read back; GTK's other purposes read as free form.
constexpr PurposeName purposes[] = {
    {Purpose::FreeForm, GTK_INPUT_PURPOSE_FREE_FORM},
    {Purpose::Name, GTK_INPUT_PURPOSE_NAME},
    {Purpose::Email, GTK_INPUT_PURPOSE_EMAIL},
    {Purpose::Url, GTK_INPUT_PURPOSE_URL},
    {Purpose::Phone, GTK_INPUT_PURPOSE_PHONE},
    {Purpose::Password, GTK_INPUT_PURPOSE_PASSWORD},
    {Purpose::Pin, GTK_INPUT_PURPOSE_PIN},
};

// A Purpose without a row comes out as free form, so a new enumerator needs a row before it has
// any effect.
GtkInputPurpose gtk_purpose(Purpose purpose) {
    auto it = std::find_if(std::begin(purposes), std::end(purposes),
                           [purpose](const PurposeName &p) { return p.purpose == purpose; });
    return it != std::end(purposes) ? it->gtk : GTK_INPUT_PURPOSE_FREE_FORM;
}
// The first matching row wins, so two rows must not share a GTK value, or the later Purpose would
// never be read back.
Purpose our_purpose(GtkInputPurpose gtk) {
    auto it = std::find_if(std::begin(purposes), std::end(purposes),
                           [gtk](const PurposeName &p) { return p.gtk == gtk; });
    return it != std::end(purposes) ? it->purpose : Purpose::FreeForm;
}

} // namespace

Widget *entry_new() {
    return gtk_entry_new();
}
bool is_entry(Widget *w) {
    return w && GTK_IS_ENTRY(w);
}
// Text, editability, selection and alignment are GtkEditable's: search fields and combo entries share them.
void entry_set_text(Widget *entry, std::string_view text) {
    g_return_if_fail(GTK_IS_EDITABLE(entry));
    // The copy adds the terminating null that a string_view need not have.
    gtk_editable_set_text(GTK_EDITABLE(entry), std::string(text).c_str());
}
std::string entry_text(Widget *entry) {
    g_return_val_if_fail(GTK_IS_EDITABLE(entry), std::string());
    return gtk_editable_get_text(GTK_EDITABLE(entry));
}
void entry_set_placeholder(Widget *entry, std::string_view text) {
    g_return_if_fail(GTK_IS_ENTRY(entry));
    // Null removes the placeholder; the temporary string lives until the call returns.
    gtk_entry_set_placeholder_text(GTK_ENTRY(entry), text.empty() ? nullptr : std::string(text).c_str());
}
std::string entry_placeholder(Widget *entry) {
    g_return_val_if_fail(GTK_IS_ENTRY(entry), std::string());
    const char *t = gtk_entry_get_placeholder_text(GTK_ENTRY(entry));
    return t ? t : "";
}
// Changes only what is drawn: entry_text still returns the real characters.
void entry_set_secure(Widget *entry, bool secure) {
    g_return_if_fail(GTK_IS_ENTRY(entry));
    gtk_entry_set_visibility(GTK_ENTRY(entry), !secure);
}
bool entry_secure(Widget *entry) {
    g_return_val_if_fail(GTK_IS_ENTRY(entry), false);
    return !gtk_entry_get_visibility(GTK_ENTRY(entry));
}
void entry_set_editable(Widget *entry, bool editable) {
    g_return_if_fail(GTK_IS_EDITABLE(entry));
    gtk_editable_set_editable(GTK_EDITABLE(entry), editable);
}
bool entry_editable(Widget *entry) {
    g_return_val_if_fail(GTK_IS_EDITABLE(entry), false);
    return gtk_editable_get_editable(GTK_EDITABLE(entry));
}

void entry_set_purpose(Widget *entry, Purpose purpose) {
    g_return_if_fail(GTK_IS_ENTRY(entry));
    gtk_entry_set_input_purpose(GTK_ENTRY(entry), gtk_purpose(purpose));
}
Purpose entry_purpose(Widget *entry) {
    g_return_val_if_fail(GTK_IS_ENTRY(entry), Purpose::FreeForm);
    return our_purpose(gtk_entry_get_input_purpose(GTK_ENTRY(entry)));
}
// Positions count characters, not bytes, and a negative end means the end of the text: 0 and -1
// select everything.
void entry_select(Widget *entry, int start, int end) {
    g_return_if_fail(GTK_IS_EDITABLE(entry));
    gtk_editable_select_region(GTK_EDITABLE(entry), start, end);
}
std::optional<std::pair<int, int>> entry_selection(Widget *entry) {
    g_return_val_if_fail(GTK_IS_EDITABLE(entry), std::nullopt);
    int start = 0, end = 0;
    // False when nothing is selected, even though a cursor position exists.
    if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end))
        return std::nullopt;
    return std::pair{start, end};
}
bool entry_editing(Widget *entry) {
    g_return_val_if_fail(GTK_IS_WIDGET(entry), false);
    GtkRoot *root = gtk_widget_get_root(entry);
    GtkWidget *focus = root ? gtk_root_get_focus(root) : nullptr;
    // In a GtkEntry the focus sits on an inner text widget, so comparing with the entry alone
    // would miss it. A field outside any window has no root and is not being edited.
    return focus && (focus == entry || gtk_widget_is_ancestor(focus, entry));
}
void entry_set_alignment(Widget *entry, float xalign) {
    g_return_if_fail(GTK_IS_EDITABLE(entry));
    gtk_editable_set_alignment(GTK_EDITABLE(entry), xalign);
}
float entry_alignment(Widget *entry) {
    g_return_val_if_fail(GTK_IS_EDITABLE(entry), 0);
    return gtk_editable_get_alignment(GTK_EDITABLE(entry));
}
void entry_set_completion(Widget *entry, bool completion) {
    g_return_if_fail(GTK_IS_ENTRY(entry));
    // Replaces the whole set of hints, so any other hint on the entry is dropped.
    gtk_entry_set_input_hints(GTK_ENTRY(entry),
                              completion ? GTK_INPUT_HINT_WORD_COMPLETION : GTK_INPUT_HINT_NONE);
}
bool entry_completion(Widget *entry) {
    g_return_val_if_fail(GTK_IS_ENTRY(entry), false);
    return gtk_entry_get_input_hints(GTK_ENTRY(entry)) & GTK_INPUT_HINT_WORD_COMPLETION;
}
void on_focus_change(Widget *w, std::function<void(bool)> handler) {
    g_return_if_fail(GTK_IS_WIDGET(w));
    GtkEventController *focus = gtk_event_controller_focus_new();
    // Both lambdas share one handler, so state kept inside it is the same on enter and leave.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(handler));
    connect_object(w, focus, "enter", [shared] { (*shared)(true); });
    connect_object(w, focus, "leave", [shared] { (*shared)(false); });
    gtk_widget_add_controller(w, focus);
}

} // namespace platform::appkit
