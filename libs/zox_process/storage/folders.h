#pragma once
// The application's identifier and the absolute folders for its data,
// configuration and caches. Environment overrides come first, then the XDG
// base directories. Nothing is created; these only compute paths.
#include "zox_process/storage/folder_kind.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zox_process::storage {

inline constexpr std::string_view kBuiltInAppId = "dev.quorvale.editor";
inline constexpr std::string_view kFallbackFolderName = "zox-app";

// "ZOX_APP_ID" when set, valid UTF-8 and non-empty, else the built-in
// identifier; either way made safe with folder_name.
std::string app_id();

// Any text made into one safe folder name: blanks trimmed from both ends,
// path and shell metacharacters and control characters replaced by "_";
// nothing usable left (empty, "." or "..") gives "zox-app".
std::string folder_name(std::string_view name);

std::optional<std::filesystem::path> data_dir();
std::optional<std::filesystem::path> cache_dir();
std::optional<std::filesystem::path> config_dir();
// The data folder of something other than the application itself.
std::optional<std::filesystem::path> data_dir_for(std::string_view name);

// In order: "ZOX_CACHE_DIR" (cache only, as it stands); "ZOX_DATA_DIR" (data
// as it stands, cache and config joined with "cache" / "config"); the XDG
// folder of the kind joined with `folder`. Only absolute values count.
std::optional<std::filesystem::path> resolve(FolderKind kind, std::string_view folder);

} // namespace zox_process::storage
