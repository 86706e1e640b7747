/*
 * Finds the resource folder from where the running executable sits. The executable's folder is
 * read from /proc, then an installed layout beside it is tried, and last the compiled-in source
 * folder, which is accepted only for an executable under the build folder. Failures of the file
 * system queries come back as false or an empty optional, not as exceptions.
 */
#include "zox_process/storage/resource_folder.h"

#include <algorithm>
#include <system_error>

#ifndef ZOX_BUILD_DIR
#error "ZOX_BUILD_DIR names the build folder; the build sets it"
#endif
#ifndef ZOX_SOURCE_RESOURCES
#error "ZOX_SOURCE_RESOURCES names the source tree's resources folder; the build sets it"
#endif

namespace zox_process::storage {

namespace fs = std::filesystem;

namespace {

bool is_dir(const fs::path &p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Canonical where it exists, without a trailing empty component.
std::optional<fs::path> resolved(const fs::path &p) {
    // A relative path would be resolved against the current directory, making the answer depend on
    // where the program was started.
    if (p.empty() || !p.is_absolute())
        return std::nullopt;
    std::error_code ec;
    fs::path out = fs::weakly_canonical(p, ec);
    if (ec)
        return std::nullopt;
    // A trailing slash leaves an empty last component that would match no real one. The root "/"
    // has no relative part and is kept.
    if (out.has_relative_path() && out.filename().empty())
        out = out.parent_path();
    return out;
}

} // namespace

std::optional<fs::path> executable_dir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !exe.is_absolute() || !exe.has_parent_path())
        return std::nullopt;
    return exe.parent_path();
}

// True when the folder's components run out first: "/work/build" against "/work/build/bin" matches
// all of them, and equal paths do too. A path shorter than the folder stops early and gives false.
bool lies_within(const fs::path &path, const fs::path &folder) {
    auto p = resolved(path);
    auto f = resolved(folder);
    if (!p || !f)
        return false;
    // Component by component, so "/work/build2" is not inside "/work/build".
    return std::mismatch(f->begin(), f->end(), p->begin(), p->end()).first == f->end();
}

std::optional<fs::path> resource_dir_for(const std::optional<fs::path> &exe_dir, const BuildTree &build) {
    if (!exe_dir)
        return std::nullopt;
    // The executable's folder is canonical, so ".." is its real parent.
    fs::path installed = (*exe_dir / ".." / "share" / "zox").lexically_normal();
    // Tested before the build tree, so an existing share folder wins there too: "/opt/x/bin" gives
    // "/opt/x/share/zox".
    if (is_dir(installed))
        return installed;
    if (lies_within(*exe_dir, build.build_dir) && is_dir(build.source_resources))
        return build.source_resources;
    return std::nullopt;
}

const BuildTree &compiled_build_tree() {
    static const BuildTree tree{fs::path(ZOX_BUILD_DIR), fs::path(ZOX_SOURCE_RESOURCES)};
    return tree;
}

bool runs_from_build_tree() {
    auto exe = executable_dir();
    return exe && lies_within(*exe, compiled_build_tree().build_dir);
}

std::optional<fs::path> resource_dir() {
    return resource_dir_for(executable_dir(), compiled_build_tree());
}

} // namespace zox_process::storage
