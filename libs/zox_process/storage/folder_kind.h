#pragma once
#include <cstdint>

namespace zox_process::storage {

// The three per-user folders an application keeps its files in.
enum class FolderKind : std::uint8_t { Data, Cache, Config };

} // namespace zox_process::storage
