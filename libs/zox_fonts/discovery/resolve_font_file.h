#pragma once
// Maps a font name back to the packaged file that holds it.
#include <filesystem>
#include <optional>
#include <string_view>

namespace zox_fonts {

// The first bundled font whose family name, or else whose PostScript name, equals
// `name` ignoring ASCII case. Unreadable and malformed files are passed over.
std::optional<std::filesystem::path> resolve_font_file(std::string_view name);

} // namespace zox_fonts
