#pragma once
// The ready-made list row: an icon, a title over a subtitle, a trailing detail
// and a checkmark, in a horizontal box. Empty texts and a missing icon hide
// their part; the accessible label joins the texts shown.
#include "platform/appkit/widget.h"

#include <optional>
#include <string>

namespace platform::appkit {

struct ListItemLook {
    std::string title;
    std::string subtitle;
    std::string detail;
    std::optional<std::string> icon_name; // a theme icon
    std::optional<std::string> tint_css;  // a CSS colour for the icon
    bool selected = false;
};

Widget *list_item_new();
bool is_list_item(Widget *w);
void list_item_dress(Widget *item, const ListItemLook &look);

// What the item shows now (for tests): each part's text, empty when hidden.
struct ListItemShown {
    std::string title, subtitle, detail;
    bool icon = false;
    bool check = false;
};
ListItemShown list_item_shown(Widget *item);

} // namespace platform::appkit
