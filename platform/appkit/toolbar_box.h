#pragma once
// The toolbar of a window's header bar: an ordered box of item widgets, each
// tagged with its item identifier, and the item widgets themselves.
#include "platform/appkit/icon_image.h"
#include "platform/appkit/widget.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::appkit {

std::size_t bar_count(Widget *box);
std::string bar_identifier_at(Widget *box, std::size_t index);
Widget *bar_widget_at(Widget *box, std::size_t index);
// Inserts at the index (past the end appends) and tags the widget.
void bar_insert(Widget *box, Widget *item, std::size_t index, std::string_view identifier);
void bar_remove_at(Widget *box, std::size_t index);
void bar_clear(Widget *box);

// Item widgets. With an icon the image shows and the label stays for
// assistive technologies; without one the label is the title.
using BarIcon = std::optional<IconImage>;
Widget *bar_button(std::string_view label, const BarIcon &icon, std::function<void()> clicked);
Widget *bar_toggle(std::string_view label, const BarIcon &icon, bool on, std::function<void(bool)> toggled);
// A button that pops a menu over itself when pressed (`pressed` gets the
// button); the menu goes with the button.
Widget *bar_menu_button(std::string_view label, const BarIcon &icon, std::function<void(Widget *)> pressed);
// Reports each edit at once (no search delay); Return submits.
Widget *bar_search(std::string_view text, std::string_view placeholder,
                   std::function<void(std::string)> changed, std::function<void(std::string)> submitted);
// Linked toggle buttons, one chosen (none when `selected` is past the end),
// each at least 44 × 24 and showing its icon, else its label; the label is
// its tooltip.
struct BarSegment {
    std::string label;
    BarIcon icon;
};
Widget *bar_segments(const std::vector<BarSegment> &segments, std::size_t selected,
                     std::function<void(std::size_t)> chosen);
// A text item: a label.
Widget *bar_text(std::string_view label);
Widget *bar_flexible_space();
Widget *bar_space();
Widget *bar_separator();

// Patches: silent, as the core's own changes never report back.
void bar_set_search_text(Widget *item, std::string_view text);
std::string bar_search_text(Widget *item);
void bar_set_placeholder(Widget *item, std::string_view text);
void bar_set_toggle(Widget *item, bool on);
bool bar_toggle_on(Widget *item);
void bar_set_segment(Widget *item, std::size_t index);
std::size_t bar_segment(Widget *item);
void bar_set_label(Widget *item, std::string_view label);
std::string bar_label(Widget *item);
void bar_focus(Widget *item);
// The user's actions, for tests.
void bar_click(Widget *item);
void bar_type(Widget *item, std::string_view text);
void bar_submit(Widget *item);
void bar_choose_segment(Widget *item, std::size_t index);

} // namespace platform::appkit
