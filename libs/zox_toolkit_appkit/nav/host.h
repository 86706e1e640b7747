#pragma once
// The navigation host ("zox.nav"): a sidebar, an optional content list and
// the pages, side by side (nested GtkPaneds), stacked (the sidebar menu as the
// first page, a 34-point header bar with a back button over the pages) or as
// tabs (a GtkNotebook labelled from the sidebar menu's titles).
#include "platform/appkit/widget.h"

#include "zox_geometry/space/rect.h"
#include "zox_spec/props/nav_props.h"
#include "zox_spec/value/node_id.h"

#include <any>
#include <optional>
#include <string>
#include <vector>

namespace zox_toolkit_appkit::nav {

platform::appkit::Widget *realize_host(zox_spec::NodeId node, const zox_spec::NavHostProps *props);
bool is_host(platform::appkit::Widget *w);
// Takes the child in as sidebar, content list or page; false when the parent is no host.
bool host_insert(platform::appkit::Widget *host, platform::appkit::Widget *child);
// Forgets the child as a page, tab or sidebar of the host.
void host_remove(platform::appkit::Widget *host, platform::appkit::Widget *child);
// A child released without being removed first leaves its host too.
void forget_released(platform::appkit::Widget *child);
void update_host(platform::appkit::Widget *host, const std::any &patch);
// The host was placed: the first placement side by side puts the sidebar's divider at 240.
void host_placed(platform::appkit::Widget *host);
// Inverts the sidebar's collapsed state side by side; false stacked, as tabs, or for no host.
bool toggle_host_sidebar(platform::appkit::Widget *host);

// The menu looks for the nearest enclosing host; one with tabs takes its titles as labels.
void adopt_menu_for_tabs(platform::appkit::Widget *menu);
// The labels of the tabs and the shown one, after the menu's titles.
void sync_tab_labels(platform::appkit::Widget *tabs, const std::vector<std::string> &titles, std::size_t top);

// Reading a host back.
struct HostState {
    std::uint8_t presentation = 0;
    std::vector<platform::appkit::Widget *> pages;
    std::size_t top = 0;
    bool header_shown = false;
    std::string header_title;
    platform::appkit::Widget *sidebar_view = nullptr;
    platform::appkit::Widget *tabs = nullptr;
    platform::appkit::Widget *outer = nullptr; // the paned of sidebar and content
    bool sidebar_collapsed = false;
    platform::appkit::Widget *list_box = nullptr; // the content list's pane, when there is one
    platform::appkit::Widget *list_child = nullptr;
};
std::optional<HostState> host_state(platform::appkit::Widget *host);

// The divided view of the first host (in realisation order) shown in that
// window: what a toolbar's sidebar toggle acts on; null when there is none.
platform::appkit::Widget *list_split_view(platform::appkit::Widget *window);

// The header bar's back button (tests press it).
platform::appkit::Widget *host_back_button(platform::appkit::Widget *host);

// The overhang a split view at the top of its window takes under the title
// bar: the content's title-bar shift when the view starts within 0.5 point of
// the content's top and no other split view lies between; the header bar is
// the title bar on Linux, so the shift is always 0 here.
double top_overhang(double converted_y, bool split_between, double content_bounds_y);

} // namespace zox_toolkit_appkit::nav
