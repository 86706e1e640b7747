#pragma once
// The small blocking file operations under the dialogs: whole and bounded
// reads, the staged copy a save writes before its panel opens, and the
// replacement of the chosen file that never leaves it half written.
#include "zox_pieces/file_access/io_error.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zox_pieces::file_access {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();
// The longest file name (in bytes) Linux file systems take.
inline constexpr std::size_t kMaxNameBytes = 255;
inline constexpr std::string_view kStagePrefix = "zox-save-";

// The whole file at a path; the system's error as it came.
std::expected<Bytes, IoError> fs_read(const std::filesystem::path &path);

// The file's bytes when there are at most `limit` of them. A file whose size
// is above the limit is refused (InvalidData) before anything is read, and
// at most limit + 1 bytes are ever read, so a file that grows, or one that
// reports no size (a pipe, a device), is refused once it passes the limit.
std::expected<Bytes, IoError> read_at_most(const std::filesystem::path &path, std::uint64_t limit);

// The process id, which every staged name carries.
std::uint32_t stage_tag();

// prefix + middle + suffix, the middle cut at a character boundary so the
// whole is at most 255 bytes.
std::string fit_name(std::string_view prefix, std::string_view middle, std::string_view suffix);

// Creates the file afresh with mode 0600 and writes the bytes. Never opens an
// existing file or follows a link at that name (EEXIST); a failed write
// removes what it created.
std::expected<void, IoError> write_new(const std::filesystem::path &file,
                                       std::span<const std::uint8_t> bytes);

// Writes the bytes to a new staged file "zox-save-<pid>-<unique>-<name>" in
// the folder (the name shortened to fit) and gives its path. Two saves of the
// same name, in one process or two, never share a file.
std::expected<std::filesystem::path, IoError>
stage(const std::filesystem::path &folder, std::string_view name, std::span<const std::uint8_t> bytes);

// Where writing to the path lands: the path after following symbolic links
// (relative ones from their own folder). The last target need not exist.
std::expected<std::filesystem::path, IoError> follow_links(const std::filesystem::path &path);

// Replaces the file at `target` (through symbolic links, which stay links)
// with a copy of `source`: the copy goes to a new temporary file beside the
// real target, is flushed to disk, takes the old file's permissions and is
// renamed over it; then the folder is flushed. On any failure the old file is
// untouched and the temporary file is gone.
std::expected<void, IoError> replace_with_copy(const std::filesystem::path &source,
                                               const std::filesystem::path &target);

// Flushes the file's content to disk.
std::expected<void, IoError> sync_file(const std::filesystem::path &file);

// Removes the file; any failure is ignored.
void remove_quietly(const std::filesystem::path &file) noexcept;

} // namespace zox_pieces::file_access
