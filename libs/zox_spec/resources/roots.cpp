/*
 * Locates the running program's folder and a resource folder, and tests whether a relative name
 * climbs out through "..". An installed "../share/zox" beside the executable wins over the source
 * tree's folder, and either member stays unset when nothing is found.
 */
#include "zox_spec/resources/roots.h"

#include <system_error>

namespace zox_spec::resource {

namespace fs = std::filesystem;

namespace {

// The source tree's resource folder, found from this file's own compiled-in path.
std::optional<fs::path> source_resource_dir() {
    fs::path here(__FILE__); // <source>/libs/zox_spec/resources/roots.cpp
    // A relative path here would depend on the working directory, so it counts as not found.
    if (!here.is_absolute())
        return std::nullopt;
    return here.parent_path().parent_path().parent_path().parent_path() / "resources";
}

bool is_dir(const fs::path &p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

} // namespace

Roots Roots::current() {
    Roots roots;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path())
        roots.exe_dir = exe.parent_path();
    if (roots.exe_dir && is_dir(*roots.exe_dir / ".." / "share" / "zox"))
        roots.resource_dir = *roots.exe_dir / ".." / "share" / "zox";
    else if (auto src = source_resource_dir(); src && is_dir(*src))
        roots.resource_dir = *src;
    return roots;
}

bool is_safe_relative_name(std::string_view name) {
    if (name.starts_with('/') || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // Compares whole pieces between slashes, the last one included: "a/../b" and "a/.." are
    // refused, while "a..b" passes.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace zox_spec::resource
