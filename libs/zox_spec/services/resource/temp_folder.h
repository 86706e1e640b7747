#pragma once
// The per-user temporary folder. Linux's /tmp is shared by every user, so the
// folder is $XDG_RUNTIME_DIR when set to an absolute path, else /tmp/zox-<uid>, which is created
// with mode 0700 and reused only while it is still our own private directory.
#include <filesystem>
#include <optional>

namespace zox_spec::resource {

// Nothing when /tmp/zox-<uid> exists but is not our own 0700 directory (a
// planted link or folder), or cannot be created.
std::optional<std::filesystem::path> system_temp_dir();

// Creates `path` as a 0700 directory, or accepts it when lstat shows our own 0700
// directory (not a link); nothing otherwise.
std::optional<std::filesystem::path> ensure_private_dir(const std::filesystem::path &path);

} // namespace zox_spec::resource
