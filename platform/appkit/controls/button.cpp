// Buttons: a title, an optional icon before it (or alone).
#include "platform/appkit/controls.h"

#include "platform/appkit/detail/control_state.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace platform::appkit {
namespace {

// Builds a button whose child is a box holding an image and a label, and keeps pointers to those
// two in state attached to the widget. button_new creates that state, and is_button requires it,
// so the title and icon calls return early for a GtkButton made elsewhere. The flat, checked and
// click calls check just the GTK type and need no such state. Whether an icon or title is shown is
// not stored: it is read back from the visibility of the two children.
struct ButtonParts {
    GtkWidget *image = nullptr;
    GtkWidget *label = nullptr;
};

constexpr const char *parts_key = "zox-button-parts";

ButtonParts *parts(Widget *button) {
    return detail::control_state<ButtonParts>(button, parts_key);
}

} // namespace

Widget *button_new() {
    GtkWidget *button = gtk_button_new();
    GtkWidget *box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
    auto &p = detail::make_control_state<ButtonParts>(button, parts_key);
    p.image = gtk_image_new();
    // Hidden until an icon is set: a box gives hidden children no space or spacing, so a title
    // alone stays centred. button_has_icon also reads this flag.
    gtk_widget_set_visible(p.image, FALSE);
    p.label = gtk_label_new(nullptr);
    gtk_box_append(GTK_BOX(box), p.image);
    gtk_box_append(GTK_BOX(box), p.label);
    gtk_button_set_child(GTK_BUTTON(button), box);
    return button;
}
bool is_button(Widget *w) {
    return w && GTK_IS_BUTTON(w) && parts(w);
}
// The title and icon live in parts only button_new builds: any other button has none.
void button_set_title(Widget *button, std::string_view title) {
    g_return_if_fail(is_button(button));
    gtk_label_set_text(GTK_LABEL(parts(button)->label), std::string(title).c_str());
}
std::string button_title(Widget *button) {
    g_return_val_if_fail(is_button(button), std::string());
    return gtk_label_get_text(GTK_LABEL(parts(button)->label));
}

void button_set_icon(Widget *button, std::optional<std::string> icon_name, int width, int height,
                     bool icon_only) {
    g_return_if_fail(is_button(button));
    ButtonParts &p = *parts(button);
    if (icon_name) {
        gtk_image_set_from_icon_name(GTK_IMAGE(p.image), icon_name->c_str());
        // An icon's pixel size is a single number, so the larger side is taken: 16 by 24 gives 24.
        gtk_image_set_pixel_size(GTK_IMAGE(p.image), std::max(width, height));
        gtk_widget_set_size_request(p.image, width, height);
        gtk_widget_set_visible(p.image, TRUE);
    } else {
        gtk_image_clear(GTK_IMAGE(p.image));
        // -1 drops the fixed size left by an earlier icon.
        gtk_widget_set_size_request(p.image, -1, -1);
        gtk_widget_set_visible(p.image, FALSE);
    }
    // Without an icon the title stays visible even when icon_only is set, so the button is never
    // left blank.
    gtk_widget_set_visible(p.label, !(icon_name && icon_only));
}
bool button_has_icon(Widget *button) {
    g_return_val_if_fail(is_button(button), false);
    return gtk_widget_get_visible(parts(button)->image);
}
bool button_title_shown(Widget *button) {
    g_return_val_if_fail(is_button(button), false);
    return gtk_widget_get_visible(parts(button)->label);
}
void button_set_flat(Widget *button, bool flat) {
    g_return_if_fail(GTK_IS_WIDGET(button));
    if (flat)
        gtk_widget_add_css_class(button, "flat");
    else
        gtk_widget_remove_css_class(button, "flat");
}
void button_set_checked(Widget *button, bool checked) {
    g_return_if_fail(GTK_IS_WIDGET(button));
    // FALSE adds the flag without clearing the others, such as hover or focus.
    if (checked)
        gtk_widget_set_state_flags(button, GTK_STATE_FLAG_CHECKED, FALSE);
    else
        gtk_widget_unset_state_flags(button, GTK_STATE_FLAG_CHECKED);
}
bool button_checked(Widget *button) {
    g_return_val_if_fail(GTK_IS_WIDGET(button), false);
    return gtk_widget_get_state_flags(button) & GTK_STATE_FLAG_CHECKED;
}
void button_click(Widget *button) {
    g_return_if_fail(GTK_IS_BUTTON(button));
    g_signal_emit_by_name(button, "clicked");
}

} // namespace platform::appkit
