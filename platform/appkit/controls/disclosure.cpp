// Disclosure: a toggle button and a clickable title.
#include "platform/appkit/controls.h"

#include "platform/appkit/detail/control_state.h"

#include <gtk/gtk.h>

namespace platform::appkit {
namespace {

// Builds a box holding a toggle button and a label that together open and close something, and
// tells the caller through a callback. The Disclosure struct hangs on the box under
// disclosure_key, and the accessors find their widgets through it. A click on the button and a
// release on the label both end in the button's "clicked" signal, whose handler redraws the arrow
// before it runs the callback. disclosure_set_expanded takes another path: it changes the toggle
// directly and leaves the callback alone.
struct Disclosure {
    GtkWidget *button = nullptr;
    GtkWidget *label = nullptr;
    // Chooses the look: true gives a flat button before the title whose arrow follows the state,
    // false a button after the title with a fixed down arrow.
    bool triangle = false;
};
constexpr const char *disclosure_key = "zox-disclosure";

Disclosure *disclosure(Widget *w) {
    return detail::control_state<Disclosure>(w, disclosure_key);
}
void show_arrow(Disclosure &d, bool expanded) {
    if (d.triangle)
        gtk_button_set_icon_name(GTK_BUTTON(d.button), expanded ? "pan-down-symbolic" : "pan-end-symbolic");
}

} // namespace

Widget *disclosure_new(bool triangle, std::function<void()> clicked) {
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
    auto &d = detail::make_control_state<Disclosure>(box, disclosure_key);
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
    gtk_widget_add_controller(d.label, GTK_EVENT_CONTROLLER(click));
    if (triangle) {
        gtk_box_append(GTK_BOX(box), d.button);
        gtk_box_append(GTK_BOX(box), d.label);
    } else {
        gtk_box_append(GTK_BOX(box), d.label);
        gtk_box_append(GTK_BOX(box), d.button);
    }
    // The toggle's own "clicked" handling runs first, so the active state read here is already the
    // new one: a closed disclosure reads true on its first click.
    connect_object(box, d.button, "clicked", [box, clicked = std::move(clicked)] {
        Disclosure &dd = *disclosure(box);
        show_arrow(dd, gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(dd.button)));
        if (clicked)
            clicked();
    });
    return box;
}
// A plain GtkBox has no state under the key, which is what tells the two apart.
bool is_disclosure(Widget *w) {
    return w && GTK_IS_BOX(w) && disclosure(w);
}
void disclosure_set_title(Widget *w, std::string_view title) {
    g_return_if_fail(is_disclosure(w));
    Disclosure &d = *disclosure(w);
    std::string t(title);
    gtk_label_set_text(GTK_LABEL(d.label), t.c_str());
    gtk_accessible_update_property(GTK_ACCESSIBLE(d.button), GTK_ACCESSIBLE_PROPERTY_LABEL, t.c_str(), -1);
}
std::string disclosure_title(Widget *w) {
    g_return_val_if_fail(is_disclosure(w), std::string());
    return gtk_label_get_text(GTK_LABEL(disclosure(w)->label));
}
void disclosure_set_expanded(Widget *w, bool expanded) {
    g_return_if_fail(is_disclosure(w));
    Disclosure &d = *disclosure(w);
    // Emits "toggled" but not "clicked", so the arrow has to be updated by hand below.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(d.button), expanded);
    gtk_accessible_update_state(GTK_ACCESSIBLE(d.button), GTK_ACCESSIBLE_STATE_EXPANDED, expanded, -1);
    show_arrow(d, expanded);
}
bool disclosure_expanded(Widget *w) {
    g_return_val_if_fail(is_disclosure(w), false);
    return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(disclosure(w)->button));
}
Widget *disclosure_button(Widget *w) {
    g_return_val_if_fail(is_disclosure(w), nullptr);
    return disclosure(w)->button;
}
Widget *disclosure_label(Widget *w) {
    g_return_val_if_fail(is_disclosure(w), nullptr);
    return disclosure(w)->label;
}
// Takes the same route as a release on the label, so the button toggles and the callback runs
// before this returns.
void disclosure_click_title(Widget *w) {
    g_return_if_fail(is_disclosure(w));
    g_signal_emit_by_name(disclosure(w)->button, "clicked");
}

} // namespace platform::appkit
