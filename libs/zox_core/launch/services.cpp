/*
 * Returns the window title as an owned copy, unchanged.
 */
#include "zox_core/launch/services.h"

namespace zox_core {

std::string decorate_window_title(std::string_view title) {
    return std::string(title);
}

} // namespace zox_core
