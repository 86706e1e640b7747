/*
 * Wraps GTK widgets as controls behind plain functions that take a Widget pointer. Simple controls
 * keep their state in the GTK widget alone; composite ones are boxes or buttons whose extra state
 * hangs on the widget as qdata, put there by the constructor and freed with the widget. An is_
 * function tells a control by its GTK type plus that state or a CSS class, and the other functions
 * of a control mostly expect a widget that would pass it. User input comes back through GTK
 * signals to stored callbacks, and some helpers emit those same signals to act as the user would.
 * The text measuring functions near the end need no widget at all.
 */
#include "platform/appkit/controls.h"

#include "platform/appkit/detail/handlers.h"
#include "platform/appkit/detail/menu_sections.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

// GtkColorButton and GtkComboBoxText, among others used below, are deprecated in newer GTK 4
// releases; the matching END macro closes the region after the namespace.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace platform::appkit {
namespace {

// GLib keeps the pointer and not a copy of the name, so the name must live as long as the process.
// The callers pass string literals.
GQuark quark(const char *name) {
    return g_quark_from_static_string(name);
}

// Gives null when the widget has no state under this name. The cast is unchecked, so T must be the
// type that make_state was given for the same name.
template <class T> T *state_of(Widget *w, const char *name) {
    return static_cast<T *>(g_object_get_qdata(G_OBJECT(w), quark(name)));
}
// The widget owns the object and deletes it when it is finalized, so the returned reference is
// good as long as the widget is. Storing under a name already in use deletes the object that was
// there.
template <class T> T &make_state(Widget *w, const char *name) {
    auto *s = new T;
    g_object_set_qdata_full(G_OBJECT(w), quark(name), s, [](gpointer p) { delete static_cast<T *>(p); });
    return *s;
}

// Destroy notify for a callable that was allocated with new and passed as signal data. F must be
// the exact type allocated, since the void pointer carries no type.
template <class F> void free_fn(gpointer data, GClosure *) {
    delete static_cast<F *>(data);
}

// --- buttons ---
struct ButtonParts {
    // Both pointers are borrowed: the button owns its box, and the box owns the two children.
    GtkWidget *image = nullptr;
    GtkWidget *label = nullptr;
};

ButtonParts *parts(Widget *button) {
    return state_of<ButtonParts>(button, "zox-button-parts");
}

} // namespace

// The button's child is a box that holds both an icon and a title, so either can change without
// rebuilding the button. The image starts hidden, because a GtkBox gives no room or spacing to a
// hidden child and the title then stays centred.
Widget *button_new() {
    GtkWidget *button = gtk_button_new();
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    auto &p = make_state<ButtonParts>(button, "zox-button-parts");
    p.image = gtk_image_new();
    gtk_widget_set_visible(p.image, FALSE);
    p.label = gtk_label_new(nullptr);
    gtk_box_append(GTK_BOX(box), p.image);
    gtk_box_append(GTK_BOX(box), p.label);
    gtk_button_set_child(GTK_BUTTON(button), box);
    return button;
}
// The type check alone is not enough: the toggle buttons of a segmented choice group or a
// disclosure are GtkButtons as well, but they carry no ButtonParts.
bool is_button(Widget *w) {
    return w && GTK_IS_BUTTON(w) && parts(w);
}
// A string_view need not end in a NUL, which GTK expects, so the text is copied into a std::string
// for the call. Other setters here do the same.
void button_set_title(Widget *button, std::string_view title) {
    gtk_label_set_text(GTK_LABEL(parts(button)->label), std::string(title).c_str());
}
std::string button_title(Widget *button) {
    return gtk_label_get_text(GTK_LABEL(parts(button)->label));
}

void button_set_icon(Widget *button, std::optional<std::string> icon_name, int width, int height,
                     bool icon_only) {
    ButtonParts &p = *parts(button);
    if (icon_name) {
        gtk_image_set_from_icon_name(GTK_IMAGE(p.image), icon_name->c_str());
        // An icon has a single pixel size, so the larger side is used: 16 by 24 gives a size of
        // 24, with 16 by 24 as the requested minimum.
        gtk_image_set_pixel_size(GTK_IMAGE(p.image), std::max(width, height));
        gtk_widget_set_size_request(p.image, width, height);
        gtk_widget_set_visible(p.image, TRUE);
    } else {
        gtk_image_clear(GTK_IMAGE(p.image));
        gtk_widget_set_size_request(p.image, -1, -1);
        gtk_widget_set_visible(p.image, FALSE);
    }
    // The title is hidden only when there is an icon to stand in for it. With icon_only set and no
    // icon name the title stays, so the button is not left blank.
    gtk_widget_set_visible(p.label, !(icon_name && icon_only));
}
// The image's own visible flag is the record of whether an icon is set. It does not depend on the
// button being on screen, and the same goes for button_title_shown.
bool button_has_icon(Widget *button) {
    return gtk_widget_get_visible(parts(button)->image);
}
bool button_title_shown(Widget *button) {
    return gtk_widget_get_visible(parts(button)->label);
}
void button_set_flat(Widget *button, bool flat) {
    if (flat)
        gtk_widget_add_css_class(button, "flat");
    else
        gtk_widget_remove_css_class(button, "flat");
}
// A plain GtkButton has no checked property, so the state flag holds it, and styles can match it
// with :checked. The FALSE keeps the other flags, such as hover or focus, as they are.
void button_set_checked(Widget *button, bool checked) {
    if (checked)
        gtk_widget_set_state_flags(button, GTK_STATE_FLAG_CHECKED, FALSE);
    else
        gtk_widget_unset_state_flags(button, GTK_STATE_FLAG_CHECKED);
}
bool button_checked(Widget *button) {
    return gtk_widget_get_state_flags(button) & GTK_STATE_FLAG_CHECKED;
}
// Runs the connected handlers before it returns, without a press animation and without looking at
// whether the button is sensitive.
void button_click(Widget *button) {
    g_signal_emit_by_name(button, "clicked");
}

// --- toggles ---
Widget *switch_new() {
    GtkWidget *s = gtk_switch_new();
    // Start alignment keeps the switch at its natural size in the corner when its parent gives it
    // more room.
    gtk_widget_set_halign(s, GTK_ALIGN_START);
    gtk_widget_set_valign(s, GTK_ALIGN_START);
    return s;
}
bool is_switch(Widget *w) {
    return w && GTK_IS_SWITCH(w);
}
Widget *check_new() {
    return gtk_check_button_new();
}
// The buttons of a group made by choice_group_new(false) are GtkCheckButtons too and pass this
// test.
bool is_check(Widget *w) {
    return w && GTK_IS_CHECK_BUTTON(w);
}
// Switches and check buttons share this pair of functions. Another type of widget, or null, is
// left alone here and reads as off in toggle_on.
void toggle_set_on(Widget *toggle, bool on) {
    if (GTK_IS_SWITCH(toggle))
        gtk_switch_set_active(GTK_SWITCH(toggle), on);
    else if (GTK_IS_CHECK_BUTTON(toggle))
        gtk_check_button_set_active(GTK_CHECK_BUTTON(toggle), on);
}
bool toggle_on(Widget *toggle) {
    if (GTK_IS_SWITCH(toggle))
        return gtk_switch_get_active(GTK_SWITCH(toggle));
    if (GTK_IS_CHECK_BUTTON(toggle))
        return gtk_check_button_get_active(GTK_CHECK_BUTTON(toggle));
    return false;
}

// --- slider ---
Widget *slider_new(double value, double min, double max) {
    GtkWidget *scale = gtk_scale_new(GTK_ORIENTATION_HORIZONTAL, nullptr);
    // The range must come before the value, because GTK clamps a value to the range in force and a
    // new scale has an empty one. The increments follow from the range: 0 to 200 gives steps of 2
    // and pages of 20.
    gtk_range_set_range(GTK_RANGE(scale), min, max);
    gtk_range_set_increments(GTK_RANGE(scale), (max - min) / 100, (max - min) / 10);
    gtk_range_set_value(GTK_RANGE(scale), value);
    gtk_scale_set_draw_value(GTK_SCALE(scale), FALSE);
    return scale;
}
bool is_slider(Widget *w) {
    return w && GTK_IS_SCALE(w);
}
void slider_set_value(Widget *slider, double value) {
    gtk_range_set_value(GTK_RANGE(slider), value);
}
double slider_value(Widget *slider) {
    return gtk_range_get_value(GTK_RANGE(slider));
}

// Tells when the user lets go, where a value signal would fire all through a drag. It goes by
// releases alone: a button, key or touch release that reaches the slider calls the handler,
// whether or not the value moved.
void slider_on_settled(Widget *slider, std::function<void()> handler) {
    GtkEventController *legacy = gtk_event_controller_legacy_new();
    // The capture phase sees the event before the scale's own gestures can claim it. Returning
    // FALSE below lets the event travel on, so the slider still works as usual.
    gtk_event_controller_set_propagation_phase(legacy, GTK_PHASE_CAPTURE);
    auto *fn = new std::function<void()>(std::move(handler));
    g_signal_connect_data(
        legacy, "event",
        G_CALLBACK(+[](GtkEventControllerLegacy *, GdkEvent *event, gpointer data) -> gboolean {
            GdkEventType type = gdk_event_get_event_type(event);
            if (type == GDK_BUTTON_RELEASE || type == GDK_KEY_RELEASE || type == GDK_TOUCH_END)
                zox_process::ffi_guard::contain([&] { (*static_cast<std::function<void()> *>(data))(); });
            return FALSE;
        }),
        fn, free_fn<std::function<void()>>, GConnectFlags(0));
    // The slider takes over the controller, so the controller, its connection and the function
    // freed by free_fn all go with the slider.
    gtk_widget_add_controller(slider, legacy);
}

// --- entry ---
Widget *entry_new() {
    return gtk_entry_new();
}
bool is_entry(Widget *w) {
    return w && GTK_IS_ENTRY(w);
}
void entry_set_text(Widget *entry, std::string_view text) {
    gtk_editable_set_text(GTK_EDITABLE(entry), std::string(text).c_str());
}
std::string entry_text(Widget *entry) {
    return gtk_editable_get_text(GTK_EDITABLE(entry));
}
void entry_set_placeholder(Widget *entry, std::string_view text) {
    // An empty text becomes null, which removes the placeholder. The temporary string lives until
    // the end of the whole call, long enough for GTK to copy it.
    gtk_entry_set_placeholder_text(GTK_ENTRY(entry), text.empty() ? nullptr : std::string(text).c_str());
}
std::string entry_placeholder(Widget *entry) {
    const char *t = gtk_entry_get_placeholder_text(GTK_ENTRY(entry));
    return t ? t : "";
}
// GTK stores the opposite flag, hence the negation here and in entry_secure. Only the display
// changes; entry_text still returns the real text.
void entry_set_secure(Widget *entry, bool secure) {
    gtk_entry_set_visibility(GTK_ENTRY(entry), !secure);
}
bool entry_secure(Widget *entry) {
    return !gtk_entry_get_visibility(GTK_ENTRY(entry));
}
void entry_set_editable(Widget *entry, bool editable) {
    gtk_editable_set_editable(GTK_EDITABLE(entry), editable);
}
bool entry_editable(Widget *entry) {
    return gtk_editable_get_editable(GTK_EDITABLE(entry));
}

// The purpose is a hint for input methods and on-screen keyboards. Password does not hide the text
// by itself; that is what entry_set_secure does. A new Purpose needs a case here and one in
// entry_purpose, or it reads back as FreeForm.
void entry_set_purpose(Widget *entry, Purpose purpose) {
    GtkInputPurpose p = GTK_INPUT_PURPOSE_FREE_FORM;
    switch (purpose) {
    case Purpose::FreeForm:
        p = GTK_INPUT_PURPOSE_FREE_FORM;
        break;
    case Purpose::Name:
        p = GTK_INPUT_PURPOSE_NAME;
        break;
    case Purpose::Email:
        p = GTK_INPUT_PURPOSE_EMAIL;
        break;
    case Purpose::Url:
        p = GTK_INPUT_PURPOSE_URL;
        break;
    case Purpose::Phone:
        p = GTK_INPUT_PURPOSE_PHONE;
        break;
    case Purpose::Password:
        p = GTK_INPUT_PURPOSE_PASSWORD;
        break;
    case Purpose::Pin:
        p = GTK_INPUT_PURPOSE_PIN;
        break;
    }
    gtk_entry_set_input_purpose(GTK_ENTRY(entry), p);
}
Purpose entry_purpose(Widget *entry) {
    switch (gtk_entry_get_input_purpose(GTK_ENTRY(entry))) {
    case GTK_INPUT_PURPOSE_NAME:
        return Purpose::Name;
    case GTK_INPUT_PURPOSE_EMAIL:
        return Purpose::Email;
    case GTK_INPUT_PURPOSE_URL:
        return Purpose::Url;
    case GTK_INPUT_PURPOSE_PHONE:
        return Purpose::Phone;
    case GTK_INPUT_PURPOSE_PASSWORD:
        return Purpose::Password;
    case GTK_INPUT_PURPOSE_PIN:
        return Purpose::Pin;
    // GTK knows more purposes than Purpose does, digits for one, and these also read back as
    // FreeForm.
    default:
        return Purpose::FreeForm;
    }
}
// Offsets count characters and not bytes: in "héllo", 0 to 2 selects "hé", which is three bytes of
// UTF-8. A negative end reaches to the end of the text.
void entry_select(Widget *entry, int start, int end) {
    gtk_editable_select_region(GTK_EDITABLE(entry), start, end);
}
std::optional<std::pair<int, int>> entry_selection(Widget *entry) {
    int start = 0, end = 0;
    // GTK reports FALSE for an empty selection, so a bare cursor gives nullopt and not a pair of
    // equal offsets.
    if (!gtk_editable_get_selection_bounds(GTK_EDITABLE(entry), &start, &end))
        return std::nullopt;
    return std::pair{start, end};
}
// A GtkEntry passes the keyboard focus to a text widget inside it, so comparing with the entry
// alone would miss it; the ancestor check finds the inner one. An entry that is in no window has
// no root and is not being edited.
bool entry_editing(Widget *entry) {
    GtkRoot *root = gtk_widget_get_root(entry);
    GtkWidget *focus = root ? gtk_root_get_focus(root) : nullptr;
    return focus && (focus == entry || gtk_widget_is_ancestor(focus, entry));
}
void entry_set_alignment(Widget *entry, float xalign) {
    gtk_editable_set_alignment(GTK_EDITABLE(entry), xalign);
}
float entry_alignment(Widget *entry) {
    return gtk_editable_get_alignment(GTK_EDITABLE(entry));
}
// This writes the whole hint set, so turning completion on or off also clears other input hints on
// the entry.
void entry_set_completion(Widget *entry, bool completion) {
    gtk_entry_set_input_hints(GTK_ENTRY(entry),
                              completion ? GTK_INPUT_HINT_WORD_COMPLETION : GTK_INPUT_HINT_NONE);
}
bool entry_completion(Widget *entry) {
    return gtk_entry_get_input_hints(GTK_ENTRY(entry)) & GTK_INPUT_HINT_WORD_COMPLETION;
}
void on_focus_change(Widget *w, std::function<void(bool)> handler) {
    GtkEventController *focus = gtk_event_controller_focus_new();
    // Two signal handlers need the one function, so they share it; the last to be destroyed frees
    // it. The enter and leave signals also cover focus inside descendants, which is what makes
    // this work for an entry and its inner text widget.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(handler));
    connect_object(w, focus, "enter", [shared] { (*shared)(true); });
    connect_object(w, focus, "leave", [shared] { (*shared)(false); });
    gtk_widget_add_controller(w, focus);
}

// --- progress ---
Widget *progress_new() {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_add_css_class(box, "zox-progress");
    GtkWidget *bar = gtk_progress_bar_new();
    gtk_widget_set_hexpand(bar, TRUE);
    gtk_widget_set_valign(bar, GTK_ALIGN_CENTER);
    GtkWidget *spinner = gtk_spinner_new();
    gtk_widget_set_visible(spinner, FALSE);
    // The order matters: bar_of takes the first child and spinner_of the last, so another child
    // may go only between them.
    gtk_box_append(GTK_BOX(box), bar);
    gtk_box_append(GTK_BOX(box), spinner);
    return box;
}
bool is_progress(Widget *w) {
    return w && GTK_IS_BOX(w) && gtk_widget_has_css_class(w, "zox-progress");
}
static GtkWidget *bar_of(Widget *p) {
    return gtk_widget_get_first_child(p);
}
static GtkWidget *spinner_of(Widget *p) {
    return gtk_widget_get_last_child(p);
}
// A value shows the bar and stops the spinner, so that it does not go on animating while hidden.
// nullopt shows the spinner but does not start it; progress_set_spinning does that.
void progress_set_fraction(Widget *progress, std::optional<double> fraction) {
    gtk_widget_set_visible(bar_of(progress), fraction.has_value());
    gtk_widget_set_visible(spinner_of(progress), !fraction.has_value());
    if (fraction) {
        gtk_spinner_stop(GTK_SPINNER(spinner_of(progress)));
        // Values outside 0 to 1 are pulled in, so 1.7 shows as a full bar.
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_of(progress)), std::clamp(*fraction, 0.0, 1.0));
    }
}
// The bar's visible flag is the record of which mode is on, so a hidden bar means the fraction is
// unknown, whatever value it last held.
std::optional<double> progress_fraction(Widget *progress) {
    if (!gtk_widget_get_visible(bar_of(progress)))
        return std::nullopt;
    return gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar_of(progress)));
}
void progress_set_spinning(Widget *progress, bool spinning) {
    gtk_spinner_set_spinning(GTK_SPINNER(spinner_of(progress)), spinning);
}
bool progress_spinning(Widget *progress) {
    return gtk_spinner_get_spinning(GTK_SPINNER(spinner_of(progress)));
}
void progress_set_large(Widget *progress, bool large) {
    // The spinner draws its icon at the size it is given.
    int side = large ? 32 : -1;
    gtk_widget_set_size_request(spinner_of(progress), side, side);
}
// Reads the size request back in place of a stored flag. The normal size is -1 by -1, meaning no
// request, and fails the test; the limit must follow the side set in progress_set_large.
bool progress_large(Widget *progress) {
    int w = -1, h = -1;
    gtk_widget_get_size_request(spinner_of(progress), &w, &h);
    return w >= 32 && h >= 32;
}

// --- stepper ---
Widget *spin_new(double value, double min, double max, double step, unsigned decimals) {
    // GTK accepts at most 20 digits, so larger counts are cut to that. The step also serves as the
    // climb rate, by which the change speeds up while a button is held.
    GtkWidget *spin = gtk_spin_button_new(nullptr, step, std::min(decimals, 20u));
    // GTK's own range setter, which refuses a minimum above the maximum.
    gtk_spin_button_set_range(GTK_SPIN_BUTTON(spin), min, max);
    gtk_spin_button_set_increments(GTK_SPIN_BUTTON(spin), step, step * 10);
    // As with the slider, the value comes after the range, which would otherwise clamp it to the
    // wrong limits.
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), value);
    gtk_spin_button_set_wrap(GTK_SPIN_BUTTON(spin), FALSE);
    gtk_spin_button_set_numeric(GTK_SPIN_BUTTON(spin), FALSE);
    // With this policy a typed number outside the range moves to the nearest limit instead of
    // being dropped: with a range of 0 to 10, typing 42 gives 10.
    gtk_spin_button_set_update_policy(GTK_SPIN_BUTTON(spin), GTK_UPDATE_ALWAYS);
    return spin;
}
bool is_spin(Widget *w) {
    return w && GTK_IS_SPIN_BUTTON(w);
}
void spin_set_value(Widget *spin, double value) {
    gtk_spin_button_set_value(GTK_SPIN_BUTTON(spin), value);
}
double spin_value(Widget *spin) {
    return gtk_spin_button_get_value(GTK_SPIN_BUTTON(spin));
}
std::pair<double, double> spin_range(Widget *spin) {
    double min = 0, max = 0;
    gtk_spin_button_get_range(GTK_SPIN_BUTTON(spin), &min, &max);
    return {min, max};
}
std::string spin_text(Widget *spin) {
    return gtk_editable_get_text(GTK_EDITABLE(spin));
}
// Setting the text alone would leave the numeric value as it was; the update parses the text,
// applies the range and rewrites what is shown, as happens when the user commits an entry.
void spin_type(Widget *spin, std::string_view text) {
    gtk_editable_set_text(GTK_EDITABLE(spin), std::string(text).c_str());
    gtk_spin_button_update(GTK_SPIN_BUTTON(spin));
}

// --- calendar ---
Widget *calendar_new() {
    return gtk_calendar_new();
}
bool is_calendar(Widget *w) {
    return w && GTK_IS_CALENDAR(w);
}
// Months run from 1 to 12. GLib returns null for a date that does not exist, such as 31 April, and
// the calendar then keeps the day it had.
void calendar_set_date(Widget *calendar, int year, int month, int day) {
    GDateTime *date = g_date_time_new_utc(year, month, day, 0, 0, 0);
    if (!date)
        return;
    gtk_calendar_select_day(GTK_CALENDAR(calendar), date);
    g_date_time_unref(date);
}
void calendar_date(Widget *calendar, int &year, int &month, int &day) {
    // The getter hands over a new reference, which is released once the three numbers are read.
    // The month comes out counted from 1, as calendar_set_date takes it.
    GDateTime *date = gtk_calendar_get_date(GTK_CALENDAR(calendar));
    g_date_time_get_ymd(date, &year, &month, &day);
    g_date_time_unref(date);
}

// --- colour well ---
Widget *color_button_new(bool alpha, std::string_view title) {
    GtkWidget *button = gtk_color_button_new();
    gtk_color_chooser_set_use_alpha(GTK_COLOR_CHOOSER(button), alpha);
    // Without a title the colour dialog keeps GTK's default one.
    if (!title.empty())
        gtk_color_button_set_title(GTK_COLOR_BUTTON(button), std::string(title).c_str());
    return button;
}
bool is_color_button(Widget *w) {
    return w && GTK_IS_COLOR_BUTTON(w);
}
// GTK does not emit "color-set" for a colour set from code, only for one the user picks.
void color_button_set(Widget *button, const Rgba &c) {
    GdkRGBA rgba{c.red, c.green, c.blue, c.alpha};
    gtk_color_chooser_set_rgba(GTK_COLOR_CHOOSER(button), &rgba);
}
Rgba color_button_get(Widget *button) {
    GdkRGBA rgba;
    gtk_color_chooser_get_rgba(GTK_COLOR_CHOOSER(button), &rgba);
    return Rgba{rgba.red, rgba.green, rgba.blue, rgba.alpha};
}

// --- search and combo ---
Widget *search_new() {
    return gtk_search_entry_new();
}
bool is_search(Widget *w) {
    return w && GTK_IS_SEARCH_ENTRY(w);
}
void search_set_placeholder(Widget *search, std::string_view text) {
    // The property is cleared by null for an empty text. The last nullptr ends the variable
    // argument list and is needed even when the value before it is null.
    g_object_set(search, "placeholder-text", text.empty() ? nullptr : std::string(text).c_str(), nullptr);
}
Widget *combo_new() {
    return gtk_combo_box_text_new_with_entry();
}
bool is_combo(Widget *w) {
    return w && GTK_IS_COMBO_BOX_TEXT(w);
}
// Replaces the whole list. Removing the rows also drops the active row, so a selection has to be
// made again with combo_select.
void combo_set_items(Widget *combo, const std::vector<std::string> &items) {
    gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(combo));
    for (const auto &item : items)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), item.c_str());
}
std::vector<std::string> combo_items(Widget *combo) {
    std::vector<std::string> out;
    GtkTreeModel *model = gtk_combo_box_get_model(GTK_COMBO_BOX(combo));
    GtkTreeIter iter;
    for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok;
         ok = gtk_tree_model_iter_next(model, &iter)) {
        gchar *text = nullptr;
        // Column 0 holds the text in the model of a GtkComboBoxText, and -1 ends the argument
        // list. The text comes back as a new copy, which is why it is freed in each round.
        gtk_tree_model_get(model, &iter, 0, &text, -1);
        out.emplace_back(text ? text : "");
        g_free(text);
    }
    return out;
}
// The combo was made with an entry as its child, so the entry functions above work on the result.
// The combo still owns it.
Widget *combo_entry(Widget *combo) {
    return gtk_combo_box_get_child(GTK_COMBO_BOX(combo));
}
// An index of -1 clears the active row, and combo_selected returns -1 when no row is active.
void combo_select(Widget *combo, int index) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), index);
}
int combo_selected(Widget *combo) {
    return gtk_combo_box_get_active(GTK_COMBO_BOX(combo));
}

// --- text area ---
Widget *text_area_new() {
    GtkWidget *scroller = gtk_scrolled_window_new();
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
// The class tells a text area from other scrolled windows, such as those made by scroller_new.
bool is_text_area(Widget *w) {
    return w && GTK_IS_SCROLLED_WINDOW(w) && gtk_widget_has_css_class(w, "zox-text-area");
}
// A GtkTextView scrolls by itself, so GTK puts no viewport around it and the direct child is the
// view.
Widget *text_area_view(Widget *area) {
    return gtk_scrolled_window_get_child(GTK_SCROLLED_WINDOW(area));
}
void *text_area_buffer(Widget *area) {
    return gtk_text_view_get_buffer(GTK_TEXT_VIEW(text_area_view(area)));
}
// With undoable the change becomes a step the user can take back. Without it the irreversible
// bracket drops the undo history, so undo cannot return to the text before. Both halves of the
// bracket must run under the same condition.
void text_area_set_text(Widget *area, std::string_view text, bool undoable) {
    GtkTextBuffer *buffer = GTK_TEXT_BUFFER(text_area_buffer(area));
    if (!undoable)
        gtk_text_buffer_begin_irreversible_action(buffer);
    gtk_text_buffer_set_text(buffer, text.data(), int(text.size()));
    if (!undoable)
        gtk_text_buffer_end_irreversible_action(buffer);
}
std::string text_area_text(Widget *area) {
    GtkTextBuffer *buffer = GTK_TEXT_BUFFER(text_area_buffer(area));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    // The FALSE leaves out text hidden by a tag. The result is a new allocation, copied into the
    // string and freed here.
    gchar *text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    std::string out(text);
    g_free(text);
    return out;
}
// The cursor is hidden together with editing, so a read-only area does not look as if it took
// input.
void text_area_set_editable(Widget *area, bool editable) {
    gtk_text_view_set_editable(GTK_TEXT_VIEW(text_area_view(area)), editable);
    gtk_text_view_set_cursor_visible(GTK_TEXT_VIEW(text_area_view(area)), editable);
}
bool text_area_editable(Widget *area) {
    return gtk_text_view_get_editable(GTK_TEXT_VIEW(text_area_view(area)));
}
void text_area_set_font(Widget *area, const FontDesc &font) {
    std::string css = "textview { font-size: " + std::to_string(font.size) +
                      "px; font-weight: " + std::to_string(font.weight) + ";";
    // A named family wins, and monospace counts only when the family is empty; text_block and
    // text_advance choose in the same order, so measured and shown text agree on the family.
    if (!font.family.empty())
        css += " font-family: \"" + font.family + "\";";
    else if (font.monospace)
        css += " font-family: monospace;";
    if (font.italic)
        css += " font-style: italic;";
    css += " }";
    set_own_css(text_area_view(area), css);
}
namespace {
// Null until text_area_set_placeholder has run once. The label is stored without a reference,
// since the text view owns it as an overlay.
GtkWidget *placeholder_of(Widget *area) {
    return static_cast<GtkWidget *>(g_object_get_data(G_OBJECT(area), "zox-placeholder"));
}
} // namespace
// The label is made on first use and only gets new text after that. Whether it shows is not
// decided here from the buffer's content; the caller does that with text_area_show_placeholder.
void text_area_set_placeholder(Widget *area, std::string_view text) {
    GtkWidget *label = placeholder_of(area);
    if (!label) {
        label = gtk_label_new(nullptr);
        gtk_widget_add_css_class(label, "dim-label");
        // Clicks pass through the label to the text view below, so a click on the placeholder
        // still sets the cursor.
        gtk_widget_set_can_target(label, FALSE);
        gtk_text_view_add_overlay(GTK_TEXT_VIEW(text_area_view(area)), label, 5, 0);
        g_object_set_data(G_OBJECT(area), "zox-placeholder", label);
    }
    gtk_label_set_text(GTK_LABEL(label), std::string(text).c_str());
}
bool text_area_placeholder_shown(Widget *area) {
    GtkWidget *label = placeholder_of(area);
    return label && gtk_widget_get_visible(label);
}
void text_area_show_placeholder(Widget *area, bool shown) {
    if (GtkWidget *label = placeholder_of(area))
        gtk_widget_set_visible(label, shown);
}
bool text_area_can_undo(Widget *area) {
    return gtk_text_buffer_get_can_undo(GTK_TEXT_BUFFER(text_area_buffer(area)));
}
void text_area_undo(Widget *area) {
    gtk_text_buffer_undo(GTK_TEXT_BUFFER(text_area_buffer(area)));
}
// Inserts at the cursor as a user action, unlike text_area_set_text, which replaces everything.
// The TRUE makes text without an editability tag count as editable; the view's own editable flag
// is not consulted.
void text_area_type(Widget *area, std::string_view text) {
    gtk_text_buffer_insert_interactive_at_cursor(GTK_TEXT_BUFFER(text_area_buffer(area)), text.data(),
                                                 int(text.size()), TRUE);
}

namespace {
// Kept on the area so that text_area_press_return can find the controller and send it a key press.
// The controller is borrowed; the text view owns it.
struct ReturnHandler {
    std::function<bool(bool)> fn;
    GtkEventController *controller = nullptr;
};
} // namespace

// The handler learns whether Shift is held. Returning true consumes the key, and returning false
// lets the text view insert its newline.
void text_area_on_return(Widget *area, std::function<bool(bool)> handler) {
    auto &state = make_state<ReturnHandler>(area, "zox-return");
    state.fn = std::move(handler);
    GtkEventController *keys = gtk_event_controller_key_new();
    // In the capture phase the handler runs before the text view, which would otherwise have
    // inserted the newline already.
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
    gtk_widget_add_controller(text_area_view(area), keys);
}

// Plays a Return press through the same signal as a real key, so the handler set by
// text_area_on_return decides. If there is none, or it returns false, the newline that the text
// view would add is typed here. The result says whether the handler took the key.
bool text_area_press_return(Widget *area, bool shift) {
    gboolean taken = FALSE;
    if (auto *state = state_of<ReturnHandler>(area, "zox-return"))
        g_signal_emit_by_name(state->controller, "key-pressed", guint(GDK_KEY_Return), guint(36),
                              shift ? GDK_SHIFT_MASK : GdkModifierType(0), &taken);
    if (!taken)
        text_area_type(area, "\n");
    return taken;
}

// --- picker: menu button ---
namespace {
// Owns one reference each to the menu and the action. The chosen index is not a field: it lives as
// the action's int32 state, with -1 for no choice. items repeats the menu's titles so that
// show_choice can look up a label by index.
struct MenuPicker {
    GMenu *menu = nullptr;
    GSimpleAction *action = nullptr;
    std::vector<std::string> items;
    std::function<void(std::size_t)> chosen;
    ~MenuPicker() {
        if (menu)
            g_object_unref(menu);
        if (action)
            g_object_unref(action);
    }
};
MenuPicker *menu_picker(Widget *w) {
    return state_of<MenuPicker>(w, "zox-menu-picker");
}

// Rebuilds the menu in place, so a button that already shows p.menu needs no new model. A
// separator index starts a new section before that item: items A, B, C, D with separator 2 give
// the sections A, B and C, D.
void fill_menu(MenuPicker &p, const std::vector<std::string> &items,
               const std::vector<std::size_t> &separators) {
    g_menu_remove_all(p.menu);
    GMenu *section = g_menu_new();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Index 0 is ignored, as it would leave an empty section in front. Indexes past the last
        // item match nothing.
        if (i > 0 && std::find(separators.begin(), separators.end(), i) != separators.end()) {
            g_menu_append_section(p.menu, nullptr, G_MENU_MODEL(section));
            g_object_unref(section);
            section = g_menu_new();
        }
        GMenuItem *item = g_menu_item_new(items[i].c_str(), nullptr);
        // The target ties the item to its index. GTK compares it with the action's state and marks
        // the item that matches as chosen.
        g_menu_item_set_action_and_target_value(item, "picker.choose", g_variant_new_int32(gint32(i)));
        g_menu_append_item(section, item);
        g_object_unref(item);
    }
    // The last section is still open after the loop and is added here. The menu holds its own
    // reference, so ours is dropped.
    g_menu_append_section(p.menu, nullptr, G_MENU_MODEL(section));
    g_object_unref(section);
    p.items = items;
}

// Sets the action's state and the button's label together, so the marked item and the label agree.
// An index past the end counts as no choice: 5 with three items gives -1 and an empty label. The
// chosen callback is not called from here.
void show_choice(Widget *picker, MenuPicker &p, std::optional<std::size_t> index) {
    gint32 value = index && *index < p.items.size() ? gint32(*index) : -1;
    g_simple_action_set_state(p.action, g_variant_new_int32(value));
    gtk_menu_button_set_label(GTK_MENU_BUTTON(picker), value >= 0 ? p.items[std::size_t(value)].c_str() : "");
}
} // namespace

Widget *menu_picker_new(const std::vector<std::string> &items, const std::vector<std::size_t> &separators,
                        std::optional<std::size_t> selected, std::function<void(std::size_t)> chosen) {
    GtkWidget *button = gtk_menu_button_new();
    auto &p = make_state<MenuPicker>(button, "zox-menu-picker");
    p.menu = g_menu_new();
    p.chosen = std::move(chosen);
    p.action = g_simple_action_new_stateful("choose", G_VARIANT_TYPE_INT32, g_variant_new_int32(-1));
    GSimpleActionGroup *group = g_simple_action_group_new();
    g_action_map_add_action(G_ACTION_MAP(group), G_ACTION(p.action));
    // The prefix "picker" and the action name "choose" together form the "picker.choose" that
    // fill_menu puts on the items; all three must change together.
    gtk_widget_insert_action_group(button, "picker", G_ACTION_GROUP(group));
    g_object_unref(group);
    // A stateful action with an "activate" handler no longer sets its state by itself, so the
    // handler has to do it through show_choice.
    gulong id = g_signal_connect(p.action, "activate",
                                 G_CALLBACK(+[](GSimpleAction *, GVariant *param, gpointer data) {
                                     auto *widget = static_cast<GtkWidget *>(data);
                                     MenuPicker &mp = *menu_picker(widget);
                                     gint32 i = param ? g_variant_get_int32(param) : -1;
                                     if (i < 0)
                                         return;
                                     // The state and label change first, so the callback already
                                     // sees the new choice if it asks menu_picker_selected.
                                     show_choice(widget, mp, std::size_t(i));
                                     if (mp.chosen)
                                         zox_process::ffi_guard::contain([&] { mp.chosen(std::size_t(i)); });
                                 }),
                                 button);
    detail::record_handler(button, p.action, id);
    fill_menu(p, items, separators);
    gtk_menu_button_set_menu_model(GTK_MENU_BUTTON(button), G_MENU_MODEL(p.menu));
    // This has to follow fill_menu, because the label is looked up in p.items.
    show_choice(button, p, selected);
    return button;
}
bool is_menu_picker(Widget *w) {
    return w && GTK_IS_MENU_BUTTON(w) && menu_picker(w);
}
// Changes the menu and the stored titles only. The chosen index and the label stay as they are
// until menu_picker_select or a choice sets them.
void menu_picker_set_items(Widget *picker, const std::vector<std::string> &items,
                           const std::vector<std::size_t> &separators) {
    fill_menu(*menu_picker(picker), items, separators);
}
void menu_picker_select(Widget *picker, std::optional<std::size_t> index) {
    show_choice(picker, *menu_picker(picker), index);
}
std::optional<std::size_t> menu_picker_selected(Widget *picker) {
    // The state comes with a reference of its own, which is released after the read. A value of -1
    // turns into nullopt.
    GVariant *state = g_action_get_state(G_ACTION(menu_picker(picker)->action));
    gint32 v = g_variant_get_int32(state);
    g_variant_unref(state);
    return v < 0 ? std::nullopt : std::optional<std::size_t>(std::size_t(v));
}
std::size_t menu_picker_count(Widget *picker) {
    return menu_picker(picker)->items.size();
}
std::string menu_picker_title(Widget *picker) {
    const char *label = gtk_menu_button_get_label(GTK_MENU_BUTTON(picker));
    return label ? label : "";
}
std::vector<std::vector<std::string>> menu_picker_sections(Widget *picker) {
    return detail::section_titles(G_MENU_MODEL(menu_picker(picker)->menu));
}
// Goes through the action as a click in the menu does, so the chosen callback runs;
// menu_picker_select only changes what is shown.
void menu_picker_choose(Widget *picker, std::size_t index) {
    g_action_activate(G_ACTION(menu_picker(picker)->action), g_variant_new_int32(gint32(index)));
}

// --- picker: radio group and segmented row ---
namespace {
// The position in buttons is the index reported to chosen. The box owns the buttons, so the
// pointers must leave this list when a button leaves the box.
struct ChoiceGroup {
    bool segmented = false;
    std::vector<GtkWidget *> buttons;
    std::function<void(std::size_t)> chosen;
};
ChoiceGroup *choice_group(Widget *w) {
    return state_of<ChoiceGroup>(w, "zox-choice-group");
}
// Radio buttons are GtkCheckButtons and segments are GtkToggleButtons, two types with separate
// functions; this helper and the next hide the difference.
bool button_active(GtkWidget *b) {
    return GTK_IS_CHECK_BUTTON(b) ? gtk_check_button_get_active(GTK_CHECK_BUTTON(b))
                                  : gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(b));
}
void set_button_active(GtkWidget *b, bool on) {
    if (GTK_IS_CHECK_BUTTON(b))
        gtk_check_button_set_active(GTK_CHECK_BUTTON(b), on);
    else
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(b), on);
}
} // namespace

Widget *choice_group_new(bool segmented) {
    GtkWidget *box =
        gtk_box_new(segmented ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL, segmented ? 0 : 4);
    // The "linked" style joins neighbouring buttons into one strip, which goes with the spacing of
    // 0.
    if (segmented)
        gtk_widget_add_css_class(box, "linked");
    make_state<ChoiceGroup>(box, "zox-choice-group").segmented = segmented;
    return box;
}
bool is_choice_group(Widget *w) {
    return w && GTK_IS_BOX(w) && choice_group(w);
}

// Keeps the buttons it can, so their selection and signal handlers survive a change of titles.
// Going from three items to five relabels three and adds two; going back removes the last two. An
// empty chosen leaves the earlier callback in place.
void choice_group_set_items(Widget *group, const std::vector<std::string> &items,
                            std::function<void(std::size_t)> chosen) {
    ChoiceGroup &g = *choice_group(group);
    if (chosen)
        g.chosen = std::move(chosen);
    while (g.buttons.size() > items.size()) {
        GtkWidget *b = g.buttons.back();
        g.buttons.pop_back();
        // This comes before the removal, since the box may hold the last reference and b could be
        // gone afterwards.
        detail::forget_handlers(group, b);
        gtk_box_remove(GTK_BOX(group), b);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i < g.buttons.size()) {
            if (GTK_IS_CHECK_BUTTON(g.buttons[i]))
                gtk_check_button_set_label(GTK_CHECK_BUTTON(g.buttons[i]), items[i].c_str());
            else
                gtk_button_set_label(GTK_BUTTON(g.buttons[i]), items[i].c_str());
            continue;
        }
        GtkWidget *b = g.segmented ? gtk_toggle_button_new_with_label(items[i].c_str())
                                   : gtk_check_button_new_with_label(items[i].c_str());
        // Grouping is what makes the choice exclusive. Buttons leave only from the back, so the
        // first one stays as the group's anchor as long as the group has buttons.
        if (!g.buttons.empty()) {
            if (g.segmented)
                gtk_toggle_button_set_group(GTK_TOGGLE_BUTTON(b), GTK_TOGGLE_BUTTON(g.buttons.front()));
            else
                gtk_check_button_set_group(GTK_CHECK_BUTTON(b), GTK_CHECK_BUTTON(g.buttons.front()));
        }
        // A new button follows the first one, so buttons added to a disabled group are disabled as
        // well.
        gtk_widget_set_sensitive(b, g.buttons.empty() ? TRUE : gtk_widget_get_sensitive(g.buttons.front()));
        g.buttons.push_back(b);
        gtk_box_append(GTK_BOX(group), b);
        connect_object(group, b, "toggled", [group, b] {
            ChoiceGroup &cg = *choice_group(group);
            // A change of choice toggles two buttons, the old one off and the new one on; only the
            // one now on is reported.
            if (!button_active(b))
                return;
            // The index is looked up at the time of the click instead of being captured.
            auto it = std::find(cg.buttons.begin(), cg.buttons.end(), b);
            if (it != cg.buttons.end() && cg.chosen)
                cg.chosen(std::size_t(it - cg.buttons.begin()));
        });
    }
}
std::vector<Widget *> choice_group_buttons(Widget *group) {
    return choice_group(group)->buttons;
}
std::string button_label(Widget *choice) {
    const char *label = GTK_IS_CHECK_BUTTON(choice) ? gtk_check_button_get_label(GTK_CHECK_BUTTON(choice))
                                                    : gtk_button_get_label(GTK_BUTTON(choice));
    return label ? label : "";
}
// Turning one button on turns the others off through the group. nullopt turns off whichever is on,
// so a group can have no choice.
void choice_group_select(Widget *group, std::optional<std::size_t> index) {
    ChoiceGroup &g = *choice_group(group);
    if (index && *index < g.buttons.size()) {
        set_button_active(g.buttons[*index], true);
        return;
    }
    if (index)
        return; // no such button: unchanged
    for (GtkWidget *b : g.buttons)
        set_button_active(b, false);
}
std::optional<std::size_t> choice_group_selected(Widget *group) {
    ChoiceGroup &g = *choice_group(group);
    for (std::size_t i = 0; i < g.buttons.size(); ++i)
        if (button_active(g.buttons[i]))
            return i;
    return std::nullopt;
}

// --- disclosure ---
namespace {
// With triangle, a flat button with a turning arrow stands before the title; without it, a button
// with a fixed arrow stands after it. The expanded state is the toggle button's active flag and is
// not stored here. Both widgets are borrowed from the box.
struct Disclosure {
    GtkWidget *button = nullptr;
    GtkWidget *label = nullptr;
    bool triangle = false;
};
Disclosure *disclosure(Widget *w) {
    return state_of<Disclosure>(w, "zox-disclosure");
}
// Does nothing without triangle, so callers need not check the kind first.
void show_arrow(Disclosure &d, bool expanded) {
    if (d.triangle)
        gtk_button_set_icon_name(GTK_BUTTON(d.button), expanded ? "pan-down-symbolic" : "pan-end-symbolic");
}
} // namespace

Widget *disclosure_new(bool triangle, std::function<void()> clicked) {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    auto &d = make_state<Disclosure>(box, "zox-disclosure");
    d.triangle = triangle;
    d.button = gtk_toggle_button_new();
    if (triangle)
        gtk_widget_add_css_class(d.button, "flat");
    else
        gtk_button_set_icon_name(GTK_BUTTON(d.button), "pan-down-symbolic");
    show_arrow(d, false);
    d.label = gtk_label_new(nullptr);
    gtk_accessible_update_state(GTK_ACCESSIBLE(d.button), GTK_ACCESSIBLE_STATE_EXPANDED, FALSE, -1);
    GtkGesture *click = gtk_gesture_click_new();
    // "clicked" toggles the button at once; activating it would wait for its press animation.
    g_signal_connect_swapped(click, "released",
                             G_CALLBACK(+[](GtkWidget *button) { g_signal_emit_by_name(button, "clicked"); }),
                             d.button);
    // The label has no click behaviour of its own, so this gesture passes a click on the title to
    // the button, and both places act alike.
    gtk_widget_add_controller(d.label, GTK_EVENT_CONTROLLER(click));
    if (triangle) {
        gtk_box_append(GTK_BOX(box), d.button);
        gtk_box_append(GTK_BOX(box), d.label);
    } else {
        gtk_box_append(GTK_BOX(box), d.label);
        gtk_box_append(GTK_BOX(box), d.button);
    }
    connect_object(box, d.button, "clicked", [box, clicked = std::move(clicked)] {
        Disclosure &dd = *disclosure(box);
        // GTK's own "clicked" handling toggles the button before connected handlers run, so this
        // reads the new state, and the arrow is right by the time the callback runs.
        show_arrow(dd, gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(dd.button)));
        if (clicked)
            clicked();
    });
    return box;
}
bool is_disclosure(Widget *w) {
    return w && GTK_IS_BOX(w) && disclosure(w);
}
void disclosure_set_title(Widget *w, std::string_view title) {
    Disclosure &d = *disclosure(w);
    std::string t(title);
    gtk_label_set_text(GTK_LABEL(d.label), t.c_str());
    // The button shows just an icon, so the title is also given to it as its accessible name for
    // screen readers.
    gtk_accessible_update_property(GTK_ACCESSIBLE(d.button), GTK_ACCESSIBLE_PROPERTY_LABEL, t.c_str(), -1);
}
std::string disclosure_title(Widget *w) {
    return gtk_label_get_text(GTK_LABEL(disclosure(w)->label));
}
// Setting the active flag does not emit "clicked", so the callback stays silent, and the arrow and
// the accessible state have to be updated here.
void disclosure_set_expanded(Widget *w, bool expanded) {
    Disclosure &d = *disclosure(w);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.button), expanded);
    gtk_accessible_update_state(GTK_ACCESSIBLE(d.button), GTK_ACCESSIBLE_STATE_EXPANDED, expanded, -1);
    show_arrow(d, expanded);
}
bool disclosure_expanded(Widget *w) {
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(disclosure(w)->button));
}
Widget *disclosure_button(Widget *w) {
    return disclosure(w)->button;
}
Widget *disclosure_label(Widget *w) {
    return disclosure(w)->label;
}
void disclosure_click_title(Widget *w) {
    g_signal_emit_by_name(disclosure(w)->button, "clicked");
}

// A plain horizontal box; the class marks it for is_row, since other controls here are boxes too.
Widget *row_new(int spacing) {
    GtkWidget *row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, spacing);
    gtk_widget_add_css_class(row, "zox-row");
    return row;
}
bool is_row(Widget *w) {
    return w && GTK_IS_BOX(w) && gtk_widget_has_css_class(w, "zox-row");
}
void row_append(Widget *row, Widget *child) {
    gtk_box_append(GTK_BOX(row), child);
}
std::vector<Widget *> row_children(Widget *row) {
    std::vector<Widget *> out;
    for (GtkWidget *c = gtk_widget_get_first_child(row); c; c = gtk_widget_get_next_sibling(c))
        out.push_back(c);
    return out;
}

// Measures the height and line count that a text takes in a font when wrapped to width. A width of
// 0 or less means no wrapping, so only line breaks in the text start new lines.
TextBlock text_block(const FontDesc &font, std::string_view text, double width) {
    // Made on the first call and kept for the life of the process, so later calls skip the setup.
    static PangoContext *context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoLayout *layout = pango_layout_new(context);
    PangoFontDescription *d = pango_font_description_new();
    pango_font_description_set_family(d, font.family.empty() ? (font.monospace ? "Monospace" : "Sans")
                                                             : font.family.c_str());
    // An absolute size is in device units and does not depend on the screen's resolution, which
    // fits the px size in text_area_set_font. Pango counts in 1024ths, so 13 becomes 13312; sizes
    // below 1 are raised to 1.
    pango_font_description_set_absolute_size(d, std::max(font.size, 1.0) * PANGO_SCALE);
    pango_font_description_set_weight(d, PangoWeight(std::clamp(font.weight, 100, 900)));
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (width > 0)
        pango_layout_set_width(layout, int(width * PANGO_SCALE));
    pango_layout_set_text(layout, text.data(), int(text.size()));
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    // The division is done in double, so fractions of a pixel survive.
    TextBlock block{h / double(PANGO_SCALE), pango_layout_get_line_count(layout)};
    g_object_unref(layout);
    return block;
}

// The width of the text set without wrapping; with line breaks in the text it is the width of the
// widest line. The font is set up as in text_block, and the two need to stay alike for their
// results to fit together.
double text_advance(const FontDesc &font, std::string_view text) {
    static PangoContext *context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    PangoLayout *layout = pango_layout_new(context);
    PangoFontDescription *d = pango_font_description_new();
    pango_font_description_set_family(d, font.family.empty() ? (font.monospace ? "Monospace" : "Sans")
                                                             : font.family.c_str());
    pango_font_description_set_absolute_size(d, std::max(font.size, 1.0) * PANGO_SCALE);
    pango_font_description_set_weight(d, PangoWeight(std::clamp(font.weight, 100, 900)));
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_text(layout, text.data(), int(text.size()));
    int w = 0, h = 0;
    pango_layout_get_size(layout, &w, &h);
    g_object_unref(layout);
    return w / double(PANGO_SCALE);
}

Widget *scroller_new() {
    GtkWidget *sw = gtk_scrolled_window_new();
    gtk_widget_add_css_class(sw, "zox-scroller");
    return sw;
}
bool is_scroller(Widget *w) {
    return w && GTK_IS_SCROLLED_WINDOW(w);
}
void scroller_on_pull(Widget *scroller, std::function<void()> top_overshot,
                      std::function<void(double)> offset) {
    auto *fn = new std::function<void()>(std::move(top_overshot));
    g_signal_connect_data(
        scroller, "edge-overshot", G_CALLBACK(+[](GtkScrolledWindow *, GtkPositionType pos, gpointer d) {
            // The signal fires for all four edges, and only the top one counts as a pull.
            if (pos == GTK_POS_TOP)
                zox_process::ffi_guard::contain([&] { (*static_cast<std::function<void()> *>(d))(); });
        }),
        fn, [](gpointer d, GClosure *) { delete static_cast<std::function<void()> *>(d); }, GConnectFlags(0));
    GtkAdjustment *adj = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller));
    connect_object(scroller, adj, "value-changed",
                   [adj, offset = std::move(offset)] { offset(gtk_adjustment_get_value(adj)); });
}
// GTK clamps a value to upper minus the page size, so upper is raised first. With a page of 300,
// an upper of 300 and y of 500, upper becomes 801 and 500 fits; without that the offset would stay
// at 0. The max keeps the upper bound of content that is already long enough.
void scroller_set_offset(Widget *scroller, double y) {
    GtkAdjustment *adj = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scroller));
    gtk_adjustment_set_upper(
        adj, std::max(gtk_adjustment_get_upper(adj), y + gtk_adjustment_get_page_size(adj) + 1));
    gtk_adjustment_set_value(adj, y);
}
// Emits the signal alone, so the pull callback runs but nothing scrolls.
void scroller_overshoot_top(Widget *scroller) {
    g_signal_emit_by_name(scroller, "edge-overshot", GTK_POS_TOP);
}

Widget *separator_new(bool vertical) {
    return gtk_separator_new(vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL);
}
// Also false for a widget that is not a separator.
bool separator_vertical(Widget *separator) {
    return GTK_IS_SEPARATOR(separator) &&
           gtk_orientable_get_orientation(GTK_ORIENTABLE(separator)) == GTK_ORIENTATION_VERTICAL;
}

} // namespace platform::appkit

G_GNUC_END_IGNORE_DEPRECATIONS
