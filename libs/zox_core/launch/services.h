#pragma once
// The title a window shows for the title the application gave: the same text;
// the one place a build would mark its windows' titles.
#include <string>
#include <string_view>

namespace zox_core {

std::string decorate_window_title(std::string_view title);

} // namespace zox_core
