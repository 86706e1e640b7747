#pragma once
// The application's layout direction: decided once per thread from ZOX_LOCALE
// unless it was set explicitly.
#include "zox_geometry/space/layout_direction.h"

#include <string_view>

namespace zox_core::layout {

using zox_geometry::LayoutDirection;

// The direction set, else the one of the locale in the environment (read at most once per thread).
LayoutDirection layout_direction();
bool is_rtl();
void set_layout_direction(LayoutDirection direction);
// Right to left for the languages written that way; the language subtag decides.
LayoutDirection direction_of_locale(std::string_view tag);

} // namespace zox_core::layout

namespace zox_core {
using layout::is_rtl;
using layout::layout_direction;
using layout::set_layout_direction;
} // namespace zox_core
