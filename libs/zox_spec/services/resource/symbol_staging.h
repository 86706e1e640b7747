#pragma once
// Built-in symbols written out as SVG files for backends that load images only
// from files. Files go only into the per-user temporary folder's "zox-symbols"
// folder and are written without ever following a link planted there.
#include "zox_spec/symbol/symbol.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace zox_spec::resource {

// Writes `svg` as "<temp>/zox-symbols/<stem>.svg" unless that regular file
// already exists; returns its path, or nothing when the folder or file cannot be made.
std::optional<std::filesystem::path> stage_svg(std::string_view stem, std::string_view svg);

// Stages the symbol's outline as "<temp>/zox-symbols/<Name>.svg" (written once);
// nothing for a symbol without an outline or when staging fails.
std::optional<std::filesystem::path> stage_symbol_svg(Symbol symbol);

namespace detail {
// For a built-in symbol's image name: the staged file (or nothing when staging
// failed). Nothing at all when no symbol has that image name.
std::optional<std::optional<std::filesystem::path>> stage_symbol_by_image_name(std::string_view image_name);
} // namespace detail

} // namespace zox_spec::resource
