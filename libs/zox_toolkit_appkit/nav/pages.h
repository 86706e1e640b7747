#pragma once
// Navigation pages, and the split and inspector panes made like them: a
// container that its host, cover or pane sizes (never the layout engine) and
// that reports the size it gets, less its top inset.
#include "platform/appkit/widget.h"

#include "zox_spec/props/pane.h"
#include "zox_spec/value/node_id.h"

#include <optional>

namespace zox_toolkit_appkit::nav {

platform::appkit::Widget *make_page(zox_spec::NodeId node, std::optional<zox_spec::props::Pane> pane);
bool is_page(platform::appkit::Widget *w);
// Where the page's children go.
platform::appkit::Widget *page_body(platform::appkit::Widget *page);
void set_page_top_inset(platform::appkit::Widget *page, double inset);
// The column of a navigation host the page stands for; forgotten when it leaves a parent.
std::optional<zox_spec::props::Pane> page_pane(platform::appkit::Widget *w);
void forget_page_pane(platform::appkit::Widget *w);

} // namespace zox_toolkit_appkit::nav
