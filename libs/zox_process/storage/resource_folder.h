#pragma once
// The application's resource folder, where every packaged file lives: installed,
// `<exe dir>/../share/zox`; in a build tree, the source tree's `resources/` as
// the build assembles it (with the packages it copies in), whose path is
// compiled into the build. That folder serves only a program that runs from
// the build folder: an installed copy must never read the build machine's
// trees. Nothing is created here.
#include <filesystem>
#include <optional>

namespace zox_process::storage {

// The folder that holds the running executable, when it can be had.
std::optional<std::filesystem::path> executable_dir();

// The running program's resource folder, or none.
std::optional<std::filesystem::path> resource_dir();

// Whether the running executable lies under the build folder it was built in.
bool runs_from_build_tree();

// The folders of the build this library was compiled in.
struct BuildTree {
    std::filesystem::path build_dir;
    std::filesystem::path source_resources;
};
const BuildTree &compiled_build_tree();

// The same rule over given folders, for tests: `../share/zox` beside the
// executable when that is a folder; else the source resources when the
// executable lies under the build folder and they are a folder; else none.
std::optional<std::filesystem::path> resource_dir_for(const std::optional<std::filesystem::path> &exe_dir,
                                                      const BuildTree &build);
// Whether `path` is `folder` or lies below it, after resolving links.
bool lies_within(const std::filesystem::path &path, const std::filesystem::path &folder);

} // namespace zox_process::storage
