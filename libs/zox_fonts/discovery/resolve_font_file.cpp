/*
 * Finds a font by name by reading and parsing the bundled files in path order until one matches.
 * Nothing is cached, so each call reads the files again.
 */
#include "zox_fonts/discovery/resolve_font_file.h"

#include "zox_fonts/discovery/font_files.h"
#include "zox_fonts/names/font_names.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace zox_fonts {
namespace {

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::filesystem::path> resolve_font_file(std::string_view name) {
    for (const auto &path : bundled_fonts()) {
        auto bytes = zox_fonts::read_font_file(path);
        if (!bytes)
            continue;
        auto names = parse_font_names(*bytes);
        if (!names)
            continue;
        // Both names are tested before the next file is opened, so an earlier file's PostScript
        // name beats a later file's family name.
        if (equals_ignoring_ascii_case(names->family, name) ||
            (names->postscript && equals_ignoring_ascii_case(*names->postscript, name)))
            return path;
    }
    return std::nullopt;
}

} // namespace zox_fonts
