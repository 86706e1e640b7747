#pragma once
// The font folder search with its inputs spelled out, so that it can be tested
// without the process environment or the real executable.
#include <filesystem>
#include <optional>
#include <string_view>

namespace zox_fonts::detail {

std::optional<std::filesystem::path> find_font_dir(const char *font_root,
                                                   const std::optional<std::filesystem::path> &resource_dir,
                                                   const std::optional<std::filesystem::path> &exe_dir);

} // namespace zox_fonts::detail
