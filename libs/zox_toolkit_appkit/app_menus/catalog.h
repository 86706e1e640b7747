#pragma once
// The application menu's own texts, in seven locales, with the application
// name as `app`.
#include "zox_localization/locale/catalog.h"

#include <string>
#include <string_view>

namespace zox_toolkit_appkit::app_menus {

const zox_localization::Catalog &catalog();
// One message in a locale ("about_app", "settings", "services", "hide_app",
// "hide_others", "show_all", "quit_app").
std::string text(std::string_view key, std::string_view locale, std::string_view app);

} // namespace zox_toolkit_appkit::app_menus
