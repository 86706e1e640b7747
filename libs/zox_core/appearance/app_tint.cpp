/*
 * Reads the tint anew on each call; an unset variable ends the search before any parsing is tried.
 */
#include "zox_core/appearance/app_tint.h"

#include "zox_spec/services/environment/environment.h"

namespace zox_core::appearance {

std::optional<zox_geometry::Tint> app_tint() {
    std::optional<std::string> text = zox_spec::env_text("ZOX_APP_TINT");
    if (!text)
        return std::nullopt;
    return zox_geometry::Tint::parse(*text);
}

} // namespace zox_core::appearance
