/*
 * Lists the font files of a folder and loads their bytes. Failures become empty or missing
 * results, so callers can skip a bad file and go on.
 */
#include "zox_fonts/discovery/font_files.h"

#include "zox_fonts/discovery/font_dir.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zox_fonts {
namespace {

bool has_font_extension(const std::filesystem::path &path) {
    // A file named just ".ttf" has no extension by the rules of std::filesystem, so it is left
    // out.
    std::string ext = path.extension().string();
    if (ext.size() != 4)
        return false;
    for (char &c : ext) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc";
}

} // namespace

std::vector<std::filesystem::path> font_files_in(const std::filesystem::path &dir) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator it(dir, error);
    if (error)
        return files;
    // A failed increment ends the iteration, and the files found so far are still returned.
    for (std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error)
            break;
        std::error_code entry_error;
        // This follows symbolic links: a link to a font counts, a dangling one does not.
        if (!it->is_regular_file(entry_error) || entry_error)
            continue;
        if (has_font_extension(it->path()))
            files.push_back(it->path());
    }
    // Directory order is unspecified, and resolve_font_file returns the first match, so sorting
    // keeps its answer stable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::filesystem::path> bundled_fonts() {
    auto dir = font_dir();
    if (!dir)
        return {};
    return font_files_in(*dir);
}

std::optional<std::vector<std::uint8_t>> read_font_file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace zox_fonts
