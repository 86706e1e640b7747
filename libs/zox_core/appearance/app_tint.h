#pragma once
// The accent tint the environment asks for (ZOX_APP_TINT, "#accent" or
// "#base/#dark"), for a user or a test run to recolour the application.
#include "zox_geometry/color/tint.h"

#include <optional>

namespace zox_core::appearance {

// None when the variable is unset, not UTF-8 or not a tint.
std::optional<zox_geometry::Tint> app_tint();

} // namespace zox_core::appearance
