#pragma once
// Panes of split views, inspectors and navigation hosts: a GtkPaned between
// two containers, a revealed side panel of fixed width, and a GtkNotebook for
// pages shown as tabs. Setters never report: callers hold a Quiet.
#include "platform/appkit/widget.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform::appkit {

// --- Divided panes: a GtkPaned; side by side puts the divider upright ---
Widget *paned_new(bool side_by_side, Widget *start, Widget *end);
bool is_paned(Widget *w);
Widget *paned_start(Widget *paned);
Widget *paned_end(Widget *paned);
void paned_set_side_by_side(Widget *paned, bool side_by_side);
bool paned_side_by_side(Widget *paned);
// The first pane's length along the axis.
int paned_position(Widget *paned);
void paned_set_position(Widget *paned, int position);
// The paned's length along the axis, and the divider's thickness.
int paned_extent(Widget *paned);
int paned_divider(Widget *paned);
// Neither pane gets shorter than this along the axis.
void paned_set_minimum(Widget *paned, int minimum);
// A pane's length limits (a sidebar between 160 and 400); a maximum of 0 or
// less leaves it open. A pane that may not collapse keeps its minimum.
void paned_set_start_limits(Widget *paned, int minimum, int maximum);
// The user moved the divider (or GTK did on a resize).
void paned_on_position(Widget *paned, std::function<void()> changed);

// --- A side panel of fixed width beside a content area ---
// A horizontal box: the content and a revealer holding the panel, the panel
// before the content when leading.
Widget *side_panel_new(Widget *content, Widget *panel, double width, bool leading, bool shown);
bool is_side_panel(Widget *w);
void side_panel_set_shown(Widget *box, bool shown);
bool side_panel_shown(Widget *box);
Widget *side_panel_revealer(Widget *box);

// --- Tabs ---
Widget *tabs_new(bool show_tabs);
bool is_tabs(Widget *w);
// Appends a page with an empty label.
void tabs_append(Widget *tabs, Widget *page);
// False when the page is not one of the tabs.
bool tabs_remove(Widget *tabs, Widget *page);
std::size_t tabs_count(Widget *tabs);
Widget *tabs_page(Widget *tabs, std::size_t index);
void tabs_set_label(Widget *tabs, std::size_t index, std::string_view label);
std::string tabs_label(Widget *tabs, std::size_t index);
void tabs_select(Widget *tabs, std::size_t index);
std::optional<std::size_t> tabs_selected(Widget *tabs);
// The user picked the tab at the index.
void tabs_on_switch(Widget *tabs, std::function<void(std::size_t)> picked);

// --- The header bar over stacked pages: a back button and a bold title ---
Widget *header_bar_new(std::function<void()> back);
void header_bar_set_title(Widget *bar, std::string_view title);
std::string header_bar_title(Widget *bar);
Widget *header_bar_back(Widget *bar);

} // namespace platform::appkit
