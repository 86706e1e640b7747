#pragma once
// The title a window shows for the title the application gave: the same text,
// left to a platform that marks its windows (a debug build, a sandbox).
#include <string>
#include <string_view>

namespace zox_core {

std::string decorate_window_title(std::string_view title);

} // namespace zox_core
