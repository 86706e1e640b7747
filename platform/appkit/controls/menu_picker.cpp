// Picker: a menu button over a sectioned menu, its choice held in a stateful action.
#include "platform/appkit/controls.h"

#include "platform/appkit/detail/control_state.h"
#include "platform/appkit/detail/handlers.h"
#include "platform/appkit/detail/menu_sections.h"

#include "zox_process/ffi_guard/contain.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace platform::appkit {
namespace {

// Shows a button whose menu lets the user pick one of several strings. The chosen index lives in
// the int32 state of the action, with -1 for none, and the button's label repeats it as text. Menu
// items and menu_picker_choose activate that action, whose handler moves state and label through
// show_choice and then runs the callback; menu_picker_select calls show_choice alone, so the
// callback stays quiet.
struct MenuPicker {
    GMenu *menu = nullptr;
    GSimpleAction *action = nullptr;
    std::vector<std::string> items;
    std::function<void(std::size_t)> chosen;
    // Drops the struct's own references. A copied MenuPicker would drop the same ones twice, so it
    // has to stay where it was made.
    ~MenuPicker() {
        g_clear_object(&menu);
        g_clear_object(&action);
    }
};
constexpr const char *picker_key = "zox-menu-picker";

MenuPicker *menu_picker(Widget *w) {
    return detail::control_state<MenuPicker>(w, picker_key);
}

// Rebuilds the menu in place, so the button needs no new model. Each separator is the index of the
// item that opens a new section: items A, B, C, D with separator 2 give A, B and C, D. Index 0 and
// indices past the end add nothing, and order and repeats do not matter.
void fill_menu(MenuPicker &p, const std::vector<std::string> &items,
               const std::vector<std::size_t> &separators) {
    g_menu_remove_all(p.menu);
    g_autoptr(GMenu) section = g_menu_new();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && std::find(separators.begin(), separators.end(), i) != separators.end()) {
            g_menu_append_section(p.menu, nullptr, G_MENU_MODEL(section));
            g_clear_object(&section);
            section = g_menu_new();
        }
        g_autoptr(GMenuItem) item = g_menu_item_new(items[i].c_str(), nullptr);
        // The target is the item's index; GTK marks the item whose target equals the action's
        // state as chosen.
        g_menu_item_set_action_and_target_value(item, "picker.choose", g_variant_new_int32(gint32(i)));
        g_menu_append_item(section, item);
    }
    g_menu_append_section(p.menu, nullptr, G_MENU_MODEL(section));
    p.items = items;
}

void show_choice(Widget *picker, MenuPicker &p, std::optional<std::size_t> index) {
    // An index past the end counts as no choice: with three items, 3 becomes -1 and the label goes
    // blank.
    gint32 value = index && *index < p.items.size() ? gint32(*index) : -1;
    g_simple_action_set_state(p.action, g_variant_new_int32(value));
    gtk_menu_button_set_label(GTK_MENU_BUTTON(picker), value >= 0 ? p.items[std::size_t(value)].c_str() : "");
}

} // namespace

Widget *menu_picker_new(const std::vector<std::string> &items, const std::vector<std::size_t> &separators,
                        std::optional<std::size_t> selected, std::function<void(std::size_t)> chosen) {
    GtkWidget *button = gtk_menu_button_new();
    auto &p = detail::make_control_state<MenuPicker>(button, picker_key);
    p.menu = g_menu_new();
    p.chosen = std::move(chosen);
    p.action = g_simple_action_new_stateful("choose", G_VARIANT_TYPE_INT32, g_variant_new_int32(-1));
    g_autoptr(GSimpleActionGroup) group = g_simple_action_group_new();
    g_action_map_add_action(G_ACTION_MAP(group), G_ACTION(p.action));
    // The prefix here and the action's name make up "picker.choose", the name the menu items refer
    // to.
    gtk_widget_insert_action_group(button, "picker", G_ACTION_GROUP(group));
    gulong id = g_signal_connect(p.action, "activate",
                                 G_CALLBACK(+[](GSimpleAction *, GVariant *param, gpointer data) {
                                     auto *widget = static_cast<GtkWidget *>(data);
                                     MenuPicker &mp = *menu_picker(widget);
                                     gint32 i = param ? g_variant_get_int32(param) : -1;
                                     if (i < 0)
                                         return;
                                     // State and label change before the callback, so it can
                                     // already read the new choice from the picker.
                                     show_choice(widget, mp, std::size_t(i));
                                     if (mp.chosen)
                                         zox_process::ffi_guard::contain([&] { mp.chosen(std::size_t(i)); });
                                 }),
                                 button);
    detail::record_handler(button, p.action, id);
    fill_menu(p, items, separators);
    gtk_menu_button_set_menu_model(GTK_MENU_BUTTON(button), G_MENU_MODEL(p.menu));
    // Has to follow fill_menu: with the items still empty, every index would be out of range.
    show_choice(button, p, selected);
    return button;
}
bool is_menu_picker(Widget *w) {
    return w && GTK_IS_MENU_BUTTON(w) && menu_picker(w);
}
// Leaves the action's state and the label alone; menu_picker_select sets them for the new list.
void menu_picker_set_items(Widget *picker, const std::vector<std::string> &items,
                           const std::vector<std::size_t> &separators) {
    g_return_if_fail(is_menu_picker(picker));
    fill_menu(*menu_picker(picker), items, separators);
}
void menu_picker_select(Widget *picker, std::optional<std::size_t> index) {
    g_return_if_fail(is_menu_picker(picker));
    show_choice(picker, *menu_picker(picker), index);
}
std::optional<std::size_t> menu_picker_selected(Widget *picker) {
    g_return_val_if_fail(is_menu_picker(picker), std::nullopt);
    g_autoptr(GVariant) state = g_action_get_state(G_ACTION(menu_picker(picker)->action));
    gint32 v = g_variant_get_int32(state);
    return v < 0 ? std::nullopt : std::optional<std::size_t>(std::size_t(v));
}
std::size_t menu_picker_count(Widget *picker) {
    g_return_val_if_fail(is_menu_picker(picker), 0);
    return menu_picker(picker)->items.size();
}
std::string menu_picker_title(Widget *picker) {
    g_return_val_if_fail(is_menu_picker(picker), std::string());
    const char *label = gtk_menu_button_get_label(GTK_MENU_BUTTON(picker));
    return label ? label : "";
}
std::vector<std::vector<std::string>> menu_picker_sections(Widget *picker) {
    g_return_val_if_fail(is_menu_picker(picker), std::vector<std::vector<std::string>>());
    return detail::section_titles(G_MENU_MODEL(menu_picker(picker)->menu));
}
void menu_picker_choose(Widget *picker, std::size_t index) {
    g_return_if_fail(is_menu_picker(picker));
    g_action_activate(G_ACTION(menu_picker(picker)->action), g_variant_new_int32(gint32(index)));
}

} // namespace platform::appkit
