#pragma once
// Finds the data files an application ships beside its executable, by name:
// environment overrides first, then the resource folder, then folders beside
// the executable. A miss is nothing, never an error; lookups keep no state.
#include "zox_spec/services/resource/resource.h"
#include "zox_spec/services/resource/roots.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace zox_spec::resource {

using Opener = std::optional<Resource> (*)(std::string_view name);

// Opens a resource through the installed opener, else `default_open`.
std::optional<Resource> resource(std::string_view name);
// The first opener stays for the life of the process; later calls change nothing.
void set_resource_opener(Opener opener);
// Resolves the name and reads the whole file.
std::optional<Resource> default_open(std::string_view name);

// An existing file or folder for a path relative to the asset root (not canonicalised).
std::optional<std::filesystem::path> resolve_resource_path(std::string_view name);
inline std::optional<std::filesystem::path> resolve_asset_file(std::string_view name) {
    return resolve_resource_path(name);
}
// The canonical path of an asset directory; the empty name is the asset root itself.
std::optional<std::filesystem::path> resolve_asset_dir(std::string_view name);
// An image file by exact name, or by base name with an image extension added;
// a "__light" or "__bold" name falls back to its base name.
std::optional<std::filesystem::path> resolve_image_file(std::string_view name);
// An SVG vector; built-in symbol names are staged into the temporary folder.
std::optional<std::filesystem::path> resolve_vector_svg(std::string_view name);
// A vector-geometry file (".xamlgeom").
std::optional<std::filesystem::path> resolve_vector_xaml(std::string_view name);

// The same lookups over given folders, for tools and tests.
std::optional<std::filesystem::path> resolve_resource_path(std::string_view name, const Roots &roots);
std::optional<std::filesystem::path> resolve_asset_dir(std::string_view name, const Roots &roots);
std::optional<std::filesystem::path> resolve_image_file(std::string_view name, const Roots &roots);
std::optional<std::filesystem::path> resolve_vector_svg(std::string_view name, const Roots &roots);
std::optional<std::filesystem::path> resolve_vector_xaml(std::string_view name, const Roots &roots);

} // namespace zox_spec::resource
