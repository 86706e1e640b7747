#pragma once
// The font files of a folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace zox_fonts {

// The .ttf, .otf and .ttc files directly inside `dir` (any letter case), sorted by
// path. A folder that cannot be listed gives an empty list.
std::vector<std::filesystem::path> font_files_in(const std::filesystem::path &dir);

// The font files of font_dir(); empty when there is no font directory.
std::vector<std::filesystem::path> bundled_fonts();

// A font file's bytes; none when it cannot be read.
std::optional<std::vector<std::uint8_t>> read_font_file(const std::filesystem::path &path);

} // namespace zox_fonts
