/*
 * Builds toolbar items from stock GTK widgets and keeps their state on the widgets themselves, as
 * object data under "zox-bar-" keys: identifier, label, icon flag and callbacks. keep stores a
 * callable with its widget, and the signal handlers fetch it again through cell when they fire.
 * Setters that change a toggle, a segment or the search text hold a Hush meanwhile, and the
 * handlers for those changes return early while its flag is set. The functions that act as the
 * user does take no Hush, so their changes are reported. Items are found by position, by walking
 * the box's children.
 */
#include "platform/appkit/toolbar_box.h"

#include "platform/appkit/menu.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

namespace platform::appkit {
namespace {

// Gives the callable a heap object of its own, so that a plain pointer can stand for it in the
// object data.
template <class F> struct Cell { F fn; };

// The widget owns the callable from here on: it is deleted with the widget, or when the same key
// is set again.
template <class F> void keep(GtkWidget *w, const char *key, F fn) {
    g_object_set_data_full(G_OBJECT(w), key, new Cell<F>{std::move(fn)},
                           [](gpointer p) { delete static_cast<Cell<F> *>(p); });
}

// The stored pointer has no type, so F must be exactly the type given to keep under this key; a
// lambda kept as itself could not be read back as a std::function. The result is null when the key
// was never set.
template <class F> F *cell(gpointer w, const char *key) {
    auto *c = static_cast<Cell<F> *>(g_object_get_data(G_OBJECT(w), key));
    return c ? &c->fn : nullptr;
}

bool quiet(GtkWidget *w) {
    return g_object_get_data(G_OBJECT(w), "zox-bar-quiet") != nullptr;
}

// Silences an item's reports for the length of a scope. The flag is a mere non-null pointer, not a
// count, so with two nested on one widget the end of the inner one would already lift the silence.
struct Hush {
    GtkWidget *w;
    explicit Hush(GtkWidget *widget) : w(widget) { g_object_set_data(G_OBJECT(w), "zox-bar-quiet", w); }
    ~Hush() { g_object_set_data(G_OBJECT(w), "zox-bar-quiet", nullptr); }
};

// Returns null when the index is past the last child, which the callers rely on for their range
// check.
GtkWidget *child_at(Widget *box, std::size_t index) {
    GtkWidget *c = gtk_widget_get_first_child(box);
    for (std::size_t i = 0; c && i < index; ++i)
        c = gtk_widget_get_next_sibling(c);
    return c;
}

bool has_icon(GtkWidget *button) {
    return g_object_get_data(G_OBJECT(button), "zox-bar-icon") != nullptr;
}

void set_face(GtkWidget *button, std::string_view label, const BarIcon &icon) {
    std::string l(label);
    // A named icon comes first, then a drawn image, and text only without an icon.
    if (icon && !icon->icon_name.empty())
        gtk_button_set_icon_name(GTK_BUTTON(button), icon->icon_name.c_str());
    else if (icon)
        gtk_button_set_child(GTK_BUTTON(button), icon_image_new(*icon, 16));
    else
        gtk_button_set_label(GTK_BUTTON(button), l.c_str());
    // Remembered for bar_set_label, which must not put text in place of an icon. The button's own
    // address serves as the non-null flag.
    g_object_set_data(G_OBJECT(button), "zox-bar-icon", icon ? button : nullptr);
    // An icon button shows no text, so its name for assistive technologies has to be set
    // explicitly.
    if (icon)
        gtk_accessible_update_property(GTK_ACCESSIBLE(button), GTK_ACCESSIBLE_PROPERTY_LABEL, l.c_str(), -1);
    // A copy is kept whichever face is shown, so bar_label can answer for icon buttons too.
    g_object_set_data_full(G_OBJECT(button), "zox-bar-label", g_strdup(l.c_str()), g_free);
}

} // namespace

std::size_t bar_count(Widget *box) {
    g_return_val_if_fail(GTK_IS_WIDGET(box), 0);
    std::size_t n = 0;
    for (GtkWidget *c = gtk_widget_get_first_child(box); c; c = gtk_widget_get_next_sibling(c))
        ++n;
    return n;
}

std::string bar_identifier_at(Widget *box, std::size_t index) {
    g_return_val_if_fail(GTK_IS_WIDGET(box), std::string());
    GtkWidget *c = child_at(box, index);
    const char *id = c ? static_cast<const char *>(g_object_get_data(G_OBJECT(c), "zox-bar-id")) : nullptr;
    // Gives an empty string both for an index past the end and for a child that was never tagged.
    return id ? id : "";
}

Widget *bar_widget_at(Widget *box, std::size_t index) {
    g_return_val_if_fail(GTK_IS_WIDGET(box), nullptr);
    return child_at(box, index);
}

void bar_insert(Widget *box, Widget *item, std::size_t index, std::string_view identifier) {
    g_return_if_fail(GTK_IS_BOX(box));
    g_return_if_fail(GTK_IS_WIDGET(item));
    // The view need not end in a null character, so the copy goes by its size.
    g_object_set_data_full(G_OBJECT(item), "zox-bar-id", g_strndup(identifier.data(), identifier.size()),
                           g_free);
    // GTK inserts after a sibling, and null means at the front. With three children, index 2 goes
    // after child 1; index 9 finds no child 8 and falls back to the last one, which appends. In an
    // empty box the last child is null too, so the item becomes the first.
    GtkWidget *before = index == 0 ? nullptr : child_at(box, index - 1);
    if (index > 0 && !before)
        before = gtk_widget_get_last_child(box);
    gtk_box_insert_child_after(GTK_BOX(box), item, before);
}

void bar_remove_at(Widget *box, std::size_t index) {
    g_return_if_fail(GTK_IS_BOX(box));
    if (GtkWidget *c = child_at(box, index))
        gtk_box_remove(GTK_BOX(box), c);
}

void bar_clear(Widget *box) {
    g_return_if_fail(GTK_IS_BOX(box));
    // Starts again from the first child each time, because a removed child no longer leads to its
    // siblings.
    while (GtkWidget *c = gtk_widget_get_first_child(box))
        gtk_box_remove(GTK_BOX(box), c);
}

Widget *bar_button(std::string_view label, const BarIcon &icon, std::function<void()> clicked) {
    GtkWidget *b = gtk_button_new();
    set_face(b, label, icon);
    keep(b, "zox-bar-click", std::move(clicked));
    // The plus sign turns the lambda into a plain function pointer, which G_CALLBACK needs for its
    // cast. Such a lambda can capture nothing, hence the callable kept on the button.
    g_signal_connect(b, "clicked", G_CALLBACK(+[](GtkButton *w, gpointer) {
                         zox_process::ffi_guard::contain([&] {
                             if (auto *fn = cell<std::function<void()>>(w, "zox-bar-click"))
                                 (*fn)();
                         });
                     }),
                     nullptr);
    return b;
}

Widget *bar_menu_button(std::string_view label, const BarIcon &icon, std::function<void(Widget *)> pressed) {
    GtkWidget *b = gtk_button_new();
    set_face(b, label, icon);
    keep(b, "zox-bar-press", std::move(pressed));
    g_signal_connect(b, "clicked", G_CALLBACK(+[](GtkButton *w, gpointer) {
                         zox_process::ffi_guard::contain([&] {
                             if (auto *fn = cell<std::function<void(Widget *)>>(w, "zox-bar-press"))
                                 (*fn)(GTK_WIDGET(w));
                         });
                     }),
                     nullptr);
    // The menu's popover is the button's child: it must go before the button does.
    g_signal_connect(b, "destroy", G_CALLBACK(+[](GtkWidget *w, gpointer) { close_menu(w); }), nullptr);
    return b;
}

Widget *bar_toggle(std::string_view label, const BarIcon &icon, bool on, std::function<void(bool)> toggled) {
    GtkWidget *b = gtk_toggle_button_new();
    set_face(b, label, icon);
    // Set before the handler is connected, so the initial state is not reported as a change.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(b), on);
    keep(b, "zox-bar-toggle", std::move(toggled));
    g_signal_connect(b, "toggled", G_CALLBACK(+[](GtkToggleButton *w, gpointer) {
                         if (quiet(GTK_WIDGET(w)))
                             return;
                         zox_process::ffi_guard::contain([&] {
                             if (auto *fn = cell<std::function<void(bool)>>(w, "zox-bar-toggle"))
                                 (*fn)(gtk_toggle_button_get_active(w));
                         });
                     }),
                     nullptr);
    return b;
}

Widget *bar_search(std::string_view text, std::string_view placeholder,
                   std::function<void(std::string)> changed, std::function<void(std::string)> submitted) {
    GtkWidget *e = gtk_search_entry_new();
    gtk_search_entry_set_search_delay(GTK_SEARCH_ENTRY(e), 0);
    std::string t(text), p(placeholder);
    gtk_editable_set_text(GTK_EDITABLE(e), t.c_str());
    g_object_set(e, "placeholder-text", p.c_str(), nullptr);
    keep(e, "zox-bar-changed", std::move(changed));
    keep(e, "zox-bar-submitted", std::move(submitted));
    g_signal_connect(e, "search-changed", G_CALLBACK(+[](GtkSearchEntry *w, gpointer) {
                         if (quiet(GTK_WIDGET(w)))
                             return;
                         zox_process::ffi_guard::contain([&] {
                             if (auto *fn = cell<std::function<void(std::string)>>(w, "zox-bar-changed"))
                                 (*fn)(gtk_editable_get_text(GTK_EDITABLE(w)));
                         });
                     }),
                     nullptr);
    g_signal_connect(e, "activate", G_CALLBACK(+[](GtkSearchEntry *w, gpointer) {
                         zox_process::ffi_guard::contain([&] {
                             if (auto *fn = cell<std::function<void(std::string)>>(w, "zox-bar-submitted"))
                                 (*fn)(gtk_editable_get_text(GTK_EDITABLE(w)));
                         });
                     }),
                     nullptr);
    return e;
}

Widget *bar_segments(const std::vector<BarSegment> &segments, std::size_t selected,
                     std::function<void(std::size_t)> chosen) {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_add_css_class(box, "linked");
    // Kept once on the box rather than on each button; the handlers reach it through their parent.
    keep(box, "zox-bar-chosen", std::move(chosen));
    GtkToggleButton *first = nullptr;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        GtkWidget *b = gtk_toggle_button_new();
        set_face(b, segments[i].label, segments[i].icon);
        gtk_widget_set_tooltip_text(b, segments[i].label.c_str());
        gtk_widget_set_size_request(b, 44, 24);
        // Joining the first button's group makes the choice exclusive: turning one button on turns
        // the others off.
        if (first)
            gtk_toggle_button_set_group(GTK_TOGGLE_BUTTON(b), first);
        else
            first = GTK_TOGGLE_BUTTON(b);
        // No button matches when the selected index is past the end, so none starts out active.
        // The handler is connected afterwards and does not see this change.
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(b), i == selected);
        // The index is stored in the pointer value itself. Index 0 becomes null, which reads back
        // as 0, so the first segment needs no special case.
        g_object_set_data(G_OBJECT(b), "zox-bar-index", GSIZE_TO_POINTER(i));
        g_signal_connect(b, "toggled", G_CALLBACK(+[](GtkToggleButton *w, gpointer) {
                             GtkWidget *parent = gtk_widget_get_parent(GTK_WIDGET(w));
                             // A change of choice toggles two buttons. Going from segment 0 to 2,
                             // the signal of button 0 is dropped because it is now off, and button
                             // 2 reports 2 once. The quiet flag is looked up on the box, where
                             // bar_set_segment puts it.
                             if (!gtk_toggle_button_get_active(w) || quiet(parent))
                                 return;
                             zox_process::ffi_guard::contain([&] {
                                 if (auto *fn =
                                         cell<std::function<void(std::size_t)>>(parent, "zox-bar-chosen"))
                                     (*fn)(GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(w), "zox-bar-index")));
                             });
                         }),
                         nullptr);
        gtk_box_append(GTK_BOX(box), b);
    }
    return box;
}

Widget *bar_text(std::string_view label) {
    std::string l(label);
    GtkWidget *w = gtk_label_new(l.c_str());
    g_object_set_data_full(G_OBJECT(w), "zox-bar-label", g_strdup(l.c_str()), g_free);
    return w;
}

Widget *bar_flexible_space() {
    GtkWidget *w = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    // Takes up the width left over in the box, pushing the items after it to the far side.
    gtk_widget_set_hexpand(w, TRUE);
    return w;
}

Widget *bar_space() {
    GtkWidget *w = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    // Asks for 8 pixels of width; -1 leaves the height to the widget.
    gtk_widget_set_size_request(w, 8, -1);
    return w;
}

Widget *bar_separator() {
    return gtk_separator_new(GTK_ORIENTATION_VERTICAL);
}

void bar_set_search_text(Widget *item, std::string_view text) {
    if (!GTK_IS_SEARCH_ENTRY(item))
        return;
    std::string t(text);
    Hush hush(item);
    gtk_editable_set_text(GTK_EDITABLE(item), t.c_str());
}

std::string bar_search_text(Widget *item) {
    return GTK_IS_SEARCH_ENTRY(item) ? gtk_editable_get_text(GTK_EDITABLE(item)) : "";
}

void bar_set_placeholder(Widget *item, std::string_view text) {
    if (GTK_IS_SEARCH_ENTRY(item)) {
        std::string t(text);
        g_object_set(item, "placeholder-text", t.c_str(), nullptr);
    }
}

void bar_set_toggle(Widget *item, bool on) {
    if (!GTK_IS_TOGGLE_BUTTON(item))
        return;
    // Setting the state emits "toggled" at once, within this scope, so the handler finds the flag
    // and stays silent.
    Hush hush(item);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(item), on);
}

bool bar_toggle_on(Widget *item) {
    return GTK_IS_TOGGLE_BUTTON(item) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(item));
}

void bar_set_segment(Widget *item, std::size_t index) {
    g_return_if_fail(GTK_IS_WIDGET(item));
    // The flag goes on the box, not on the button, since the segment handlers ask their parent.
    Hush hush(item);
    std::size_t i = 0;
    // An index past the end matches nothing and leaves the present choice as it is.
    for (GtkWidget *c = gtk_widget_get_first_child(item); c; c = gtk_widget_get_next_sibling(c), ++i)
        if (i == index && GTK_IS_TOGGLE_BUTTON(c))
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c), TRUE);
}

std::size_t bar_segment(Widget *item) {
    g_return_val_if_fail(GTK_IS_WIDGET(item), std::size_t(-1));
    std::size_t i = 0;
    for (GtkWidget *c = gtk_widget_get_first_child(item); c; c = gtk_widget_get_next_sibling(c), ++i)
        if (GTK_IS_TOGGLE_BUTTON(c) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(c)))
            return i;
    // The largest value stands for no choice. Given to bar_segments as the selected index, it
    // again leaves all segments off.
    return std::size_t(-1);
}

void bar_set_label(Widget *item, std::string_view label) {
    g_return_if_fail(GTK_IS_WIDGET(item));
    std::string l(label);
    if (GTK_IS_LABEL(item)) {
        gtk_label_set_text(GTK_LABEL(item), l.c_str()); // a label sizes itself to its text
    } else if (GTK_IS_BUTTON(item)) {
        // Setting a button's label replaces its child, which would remove the icon, so here only
        // the accessible name changes.
        if (has_icon(item))
            gtk_accessible_update_property(GTK_ACCESSIBLE(item), GTK_ACCESSIBLE_PROPERTY_LABEL, l.c_str(),
                                           -1);
        else
            gtk_button_set_label(GTK_BUTTON(item), l.c_str());
    } else {
        // Spaces, separators and other items have no label to show, so none is recorded for them
        // either.
        return;
    }
    g_object_set_data_full(G_OBJECT(item), "zox-bar-label", g_strdup(l.c_str()), g_free);
}

std::string bar_label(Widget *item) {
    g_return_val_if_fail(GTK_IS_WIDGET(item), std::string());
    const char *l = static_cast<const char *>(g_object_get_data(G_OBJECT(item), "zox-bar-label"));
    return l ? l : "";
}

void bar_focus(Widget *item) {
    g_return_if_fail(GTK_IS_WIDGET(item));
    gtk_widget_grab_focus(item);
}

void bar_click(Widget *item) {
    // A toggle button flips its state in its own handling of "clicked", so this also leads to its
    // "toggled" report.
    if (GTK_IS_BUTTON(item))
        g_signal_emit_by_name(item, "clicked");
}

void bar_type(Widget *item, std::string_view text) {
    if (!GTK_IS_SEARCH_ENTRY(item))
        return;
    // Appended as typing does: one change, no clearing first.
    int position = int(g_utf8_strlen(gtk_editable_get_text(GTK_EDITABLE(item)), -1));
    gtk_editable_insert_text(GTK_EDITABLE(item), text.data(), int(text.size()), &position);
}

void bar_submit(Widget *item) {
    if (GTK_IS_SEARCH_ENTRY(item))
        g_signal_emit_by_name(item, "activate");
}

// Walks like bar_set_segment but without a Hush, so the chosen callback is told. Choosing the
// segment that is already active changes nothing and reports nothing.
void bar_choose_segment(Widget *item, std::size_t index) {
    g_return_if_fail(GTK_IS_WIDGET(item));
    std::size_t i = 0;
    for (GtkWidget *c = gtk_widget_get_first_child(item); c; c = gtk_widget_get_next_sibling(c), ++i)
        if (i == index && GTK_IS_TOGGLE_BUTTON(c))
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(c), TRUE);
}

} // namespace platform::appkit
