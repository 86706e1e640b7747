#pragma once
// The family and PostScript names of a TrueType or OpenType file (or of the first
// font of a collection), read from its `name` table.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zox_fonts {

struct FontNames {
    // The typographic family when the font has one, else the family; never empty.
    std::string family;
    std::optional<std::string> postscript;

    bool operator==(const FontNames &) const = default;
};

// Nothing when the bytes are not a readable font or name no family. Every offset
// in the file is checked against its length, so truncated or hostile files are safe.
std::optional<FontNames> parse_font_names(std::span<const std::uint8_t> bytes);

} // namespace zox_fonts
