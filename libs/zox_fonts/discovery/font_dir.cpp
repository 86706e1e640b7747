/*
 * Picks the font folder by testing candidates in a fixed order. font_dir gathers the real
 * environment and program locations, and find_font_dir decides from its arguments and the file
 * system alone.
 */
#include "zox_fonts/discovery/font_dir.h"

#include "zox_fonts/detail/font_search.h"
#include "zox_process/storage/resource_folder.h"
#include "zox_process/text/utf8.h"

#include <cstdlib>
#include <system_error>

namespace zox_fonts {
namespace detail {

std::optional<std::filesystem::path> find_font_dir(const char *font_root,
                                                   const std::optional<std::filesystem::path> &resource_dir,
                                                   const std::optional<std::filesystem::path> &exe_dir) {
    auto is_dir = [](const std::filesystem::path &path) {
        // The error_code overload reports a missing or unreadable path as false instead of
        // throwing, so the search moves on to the next candidate.
        std::error_code error;
        return std::filesystem::is_directory(path, error);
    };
    // The null test must come first, since getenv returns null for an unset variable.
    if (font_root && zox_process::utf8::is_valid(font_root) && is_dir(font_root))
        return std::filesystem::path(font_root);
    if (resource_dir && is_dir(*resource_dir / "fonts"))
        return *resource_dir / "fonts";
    if (exe_dir) {
        for (const char *relative : {"Resources/fonts", "fonts"}) {
            if (is_dir(*exe_dir / relative))
                return *exe_dir / relative;
        }
    }
    return std::nullopt;
}

} // namespace detail

std::optional<std::filesystem::path> font_dir() {
    return detail::find_font_dir(std::getenv("ZOX_FONT_ROOT"), zox_process::storage::resource_dir(),
                                 zox_process::storage::executable_dir());
}

} // namespace zox_fonts
