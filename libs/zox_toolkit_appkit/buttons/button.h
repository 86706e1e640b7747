#pragma once
// Buttons: style (bordered, borderless, the window's default action, tinted
// by a per-widget stylesheet), content (title, icon, both), selected state,
// and a menu instead of a tap.
#include "platform/appkit/widget.h"
#include "zox_spec/props/control_props.h"
#include "zox_spec/props/node_patches.h"
#include "zox_spec/symbol/icon.h"
#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/value/node_id.h"

#include <optional>
#include <string>
#include <utility>

namespace zox_toolkit_appkit::buttons {

// The shown size of an icon image: its larger side 20 points, aspect kept;
// an image of no size keeps it.
std::pair<double, double> fit_icon(double width, double height);
// The theme icon that stands for an icon.
std::string icon_name(const zox_spec::Icon &icon);

platform::appkit::Widget *make_button(zox_spec::NodeId node, const zox_spec::ButtonProps &props);
void update_button(platform::appkit::Widget *button, const zox_spec::ButtonPatch &patch);
void apply_button_style(platform::appkit::Widget *button, const zox_spec::ButtonStyle &style);
// `icon_size` is the icon image's own size (the theme's is square).
void apply_button_content(platform::appkit::Widget *button, const std::string &title,
                          const std::optional<zox_spec::Icon> &icon, bool icon_only,
                          std::pair<double, double> icon_size = {16, 16});
void set_button_selected(platform::appkit::Widget *button, bool selected);

// What a click does: a button with a menu pops it, any other reports Tap; a
// recorded selected state is put back afterwards.
void clicked(platform::appkit::Widget *button);

// Stores the builder for a button; answers the previous one. Other widgets drop it.
zox_spec::MenuBuilder set_button_menu(platform::appkit::Widget *view, zox_spec::MenuBuilder builder);

} // namespace zox_toolkit_appkit::buttons
