#pragma once
// Where the application's packaged fonts live.
#include <filesystem>
#include <optional>

namespace zox_fonts {

// First hit wins: the directory named by ZOX_FONT_ROOT; the "fonts" folder of the
// application's resource folder (the bundle's "../Resources/fonts"); then
// "Resources/fonts" and "fonts" beside the running executable. Nothing when none
// is a directory.
std::optional<std::filesystem::path> font_dir();

} // namespace zox_fonts
