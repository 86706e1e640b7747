#pragma once
// Where packaged files are looked for: the application's resource folder
// (`<exe dir>/../share/zox` when installed, the source tree's `resources/` for a
// program run from the build folder) and the folder of the executable itself.
#include <filesystem>
#include <optional>
#include <string_view>

namespace zox_spec::resource {

struct Roots {
    std::optional<std::filesystem::path> resource_dir;
    std::optional<std::filesystem::path> exe_dir;

    // The running program's folders.
    static Roots current();
};

// Whether a name may be joined onto a root: relative, no ".." segment, no NUL.
// Names can come from a page through the resource scheme, so they must not climb out.
bool is_safe_relative_name(std::string_view name);

} // namespace zox_spec::resource
