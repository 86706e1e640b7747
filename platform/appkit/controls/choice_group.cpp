// Picker: a vertical box of grouped check buttons (radio) or a linked row of grouped toggle buttons.
#include "platform/appkit/controls.h"

#include "platform/appkit/detail/control_state.h"
#include "platform/appkit/detail/handlers.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace platform::appkit {
namespace {

// Shows one choice among several as grouped GTK buttons in a box, whose attached state holds the
// buttons in item order and one callback. choice_group_set_items reconciles the buttons with a new
// item list, and each button reports through its "toggled" signal. The selection is not stored: it
// is read from the buttons' active state, so user clicks and choice_group_select share one source.
struct ChoiceGroup {
    bool segmented = false;
    std::vector<GtkWidget *> buttons;
    std::function<void(std::size_t)> chosen;
};
constexpr const char *group_key = "zox-choice-group";

ChoiceGroup *choice_group(Widget *w) {
    return detail::control_state<ChoiceGroup>(w, group_key);
}
// In GTK 4 a check button is not a toggle button, so the two kinds need separate calls.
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
    if (segmented)
        gtk_widget_add_css_class(box, "linked");
    detail::make_control_state<ChoiceGroup>(box, group_key).segmented = segmented;
    return box;
}
bool is_choice_group(Widget *w) {
    return w && GTK_IS_BOX(w) && choice_group(w);
}

void choice_group_set_items(Widget *group, const std::vector<std::string> &items,
                            std::function<void(std::size_t)> chosen) {
    g_return_if_fail(is_choice_group(group));
    ChoiceGroup &g = *choice_group(group);
    // An empty callback keeps the earlier one, so items can be relabelled alone.
    if (chosen)
        g.chosen = std::move(chosen);
    // Surplus buttons go from the end, so the rest keep their positions: five buttons and three
    // items drop the last two.
    while (g.buttons.size() > items.size()) {
        GtkWidget *b = g.buttons.back();
        g.buttons.pop_back();
        // Must come before the removal, which may release the last reference to b.
        detail::forget_handlers(group, b);
        gtk_box_remove(GTK_BOX(group), b);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An existing button is relabelled in place and keeps its active state and its signal
        // handler.
        if (i < g.buttons.size()) {
            if (GTK_IS_CHECK_BUTTON(g.buttons[i]))
                gtk_check_button_set_label(GTK_CHECK_BUTTON(g.buttons[i]), items[i].c_str());
            else
                gtk_button_set_label(GTK_BUTTON(g.buttons[i]), items[i].c_str());
            continue;
        }
        GtkWidget *b = g.segmented ? gtk_toggle_button_new_with_label(items[i].c_str())
                                   : gtk_check_button_new_with_label(items[i].c_str());
        // The first button has no group to join; each later one joins the front button's, which
        // makes the choices exclusive.
        if (!g.buttons.empty()) {
            if (g.segmented)
                gtk_toggle_button_set_group(GTK_TOGGLE_BUTTON(b), GTK_TOGGLE_BUTTON(g.buttons.front()));
            else
                gtk_check_button_set_group(GTK_CHECK_BUTTON(b), GTK_CHECK_BUTTON(g.buttons.front()));
        }
        // A button added to a disabled group starts disabled too.
        gtk_widget_set_sensitive(b, g.buttons.empty() ? TRUE : gtk_widget_get_sensitive(g.buttons.front()));
        g.buttons.push_back(b);
        gtk_box_append(GTK_BOX(group), b);
        connect_object(group, b, "toggled", [group, b] {
            ChoiceGroup &cg = *choice_group(group);
            // Moving from one choice to another toggles both buttons; the one switched off is
            // ignored, so the callback runs once.
            if (!button_active(b))
                return;
            // The position is looked up when the signal arrives, not captured.
            auto it = std::find(cg.buttons.begin(), cg.buttons.end(), b);
            if (it != cg.buttons.end() && cg.chosen)
                cg.chosen(std::size_t(it - cg.buttons.begin()));
        });
    }
}
std::vector<Widget *> choice_group_buttons(Widget *group) {
    g_return_val_if_fail(is_choice_group(group), std::vector<Widget *>());
    return choice_group(group)->buttons;
}
std::string button_label(Widget *choice) {
    g_return_val_if_fail(GTK_IS_CHECK_BUTTON(choice) || GTK_IS_BUTTON(choice), std::string());
    const char *label = GTK_IS_CHECK_BUTTON(choice) ? gtk_check_button_get_label(GTK_CHECK_BUTTON(choice))
                                                    : gtk_button_get_label(GTK_BUTTON(choice));
    return label ? label : "";
}
void choice_group_select(Widget *group, std::optional<std::size_t> index) {
    g_return_if_fail(is_choice_group(group));
    ChoiceGroup &g = *choice_group(group);
    // Activating one button makes GTK deactivate the others in its group. A real change emits
    // "toggled" and so reaches the callback unless signals are held back.
    if (index && *index < g.buttons.size()) {
        set_button_active(g.buttons[*index], true);
        return;
    }
    if (index)
        return; // no such button: unchanged
    // With no index every button is switched off, leaving the group without a choice; the handler
    // ignores these changes.
    for (GtkWidget *b : g.buttons)
        set_button_active(b, false);
}
std::optional<std::size_t> choice_group_selected(Widget *group) {
    g_return_val_if_fail(is_choice_group(group), std::nullopt);
    ChoiceGroup &g = *choice_group(group);
    for (std::size_t i = 0; i < g.buttons.size(); ++i)
        if (button_active(g.buttons[i]))
            return i;
    return std::nullopt;
}

} // namespace platform::appkit
