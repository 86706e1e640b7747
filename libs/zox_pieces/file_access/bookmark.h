#pragma once
// Bookmarks of local files. Linux grants no per-file access to remember, so a
// bookmark is a small record of our own: the absolute path and the device and
// inode numbers of the file it named. Resolving it reads the path back and
// calls it stale when the file now at that path is another one.
//
// The record, all text but the path, which is bytes:
//   "zox-bookmark 1\n" <device> " " <inode> " " ("r" | "w") "\n" <path>
#include "zox_pieces/file_access/access.h"
#include "zox_pieces/file_access/io_error.h"

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

namespace zox_pieces::file_access {

// Records larger than this are refused unread.
inline constexpr std::size_t kMaxBookmarkBytes = 1'048'576;

struct ResolvedBookmark {
    std::string path;
    Access access; // never started on Linux
    bool stale = false;
};

// The record of the file at an absolute path. A missing file cannot be
// bookmarked (Other, with the system's description).
std::expected<std::vector<std::uint8_t>, IoError> make_bookmark(const std::string &absolute_path,
                                                                bool read_only);

// Empty and oversized records are refused (InvalidData) before any look at
// them; so is a record that is not ours or names no absolute path. A path
// where no file is any more fails with kind Other.
std::expected<ResolvedBookmark, IoError> resolve_bookmark(std::span<const std::uint8_t> record);

} // namespace zox_pieces::file_access
