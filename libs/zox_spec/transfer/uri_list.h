#pragma once
// Local file paths from a "text/uri-list".
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zox_spec::transfer {

inline constexpr std::size_t kMaxFilePaths = 256;

// The percent-decoded paths of the list's file URLs (no host, or localhost),
// comments and blank lines skipped. Nothing, rather than part of the list,
// when any line is another scheme or host, holds a query or fragment, a bad
// escape or a zero byte, when there are more than 256 paths or none at all.
// Paths are bytes and need not be UTF-8.
std::optional<std::vector<std::string>> file_paths(std::span<const std::uint8_t> uri_list);

} // namespace zox_spec::transfer
