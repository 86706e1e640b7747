#pragma once
// The item titles of a menu model's sections, as the model holds them (GIO types only).
#include <gio/gio.h>

#include <string>
#include <vector>

namespace platform::appkit::detail {

std::vector<std::vector<std::string>> section_titles(GMenuModel *menu);

} // namespace platform::appkit::detail
