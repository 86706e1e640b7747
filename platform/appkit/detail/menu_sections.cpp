/*
 * Walks a menu model two levels deep, sections and then their items, and copies the labels out
 * into plain strings.
 */
#include "platform/appkit/detail/menu_sections.h"

namespace platform::appkit::detail {

std::vector<std::vector<std::string>> section_titles(GMenuModel *menu) {
    std::vector<std::vector<std::string>> out;
    for (int s = 0; s < g_menu_model_get_n_items(menu); ++s) {
        g_autoptr(GMenuModel) section = g_menu_model_get_item_link(menu, s, G_MENU_LINK_SECTION);
        std::vector<std::string> titles;
        for (int i = 0; section && i < g_menu_model_get_n_items(section); ++i) {
            g_autofree gchar *label = nullptr;
            if (g_menu_model_get_item_attribute(section, i, G_MENU_ATTRIBUTE_LABEL, "s", &label))
                titles.emplace_back(label);
        }
        // Pushed even when empty: an item without a section link still takes a slot, so out[s]
        // belongs to item s.
        out.push_back(std::move(titles));
    }
    return out;
}

} // namespace platform::appkit::detail
