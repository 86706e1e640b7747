#pragma once
// What one clipboard content may hold.
#include <cstddef>

namespace zox_part_clipboard {

inline constexpr std::size_t kMaxRepresentations = 32;
// A MIME type must be shorter than this many bytes.
inline constexpr std::size_t kMimeLengthLimit = 256;
// Summed over a content when writing; per representation when reading.
inline constexpr std::size_t kMaxDataBytes = 64 * 1024 * 1024;

} // namespace zox_part_clipboard
