#pragma once
// The application's temporary folder on this thread.
#include <filesystem>
#include <optional>

namespace zox_spec {

// The folder set for this thread, else the per-user system temporary folder.
std::optional<std::filesystem::path> app_temp_dir();

// Sets (or, with nothing, clears) this thread's application temporary folder.
void set_app_temp_dir(std::optional<std::filesystem::path> folder);

} // namespace zox_spec
