#pragma once
// The editor's own catalog: English and French, compiled into the program.
#include "zox_localization/locale/catalog.h"

#include <span>
#include <string_view>

namespace zoxapp::res {

inline constexpr std::string_view kSourceLocale = "en";

// ("en", its text), then ("fr", its text).
std::span<const zox_localization::CatalogSource> catalog_sources();

} // namespace zoxapp::res
