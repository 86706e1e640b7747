#pragma once
// Whole-file reads and atomic replacement, with errno-level errors so that a
// missing file can be told apart from one we cannot read.
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation::detail {

struct FileError {
    const char *step; // "open", "read", "write", "fsync", "rename", ...
    int error;        // errno

    std::string describe() const;
};

// The whole file, or nothing when no file is there.
std::expected<std::optional<std::string>, FileError> read_file(const std::filesystem::path &file);

// Renames the file to "<file>.<tag>-<UTC timestamp>", adding "-2", "-3", ...
// when that name is taken, so an earlier file kept aside is never replaced.
std::expected<std::filesystem::path, FileError> move_aside(const std::filesystem::path &file,
                                                           std::string_view tag);

// Writes the contents to a new file beside `file`, fsyncs it, renames it over
// `file` and fsyncs the folder. Creates missing folders. On failure the old
// file is untouched and no temporary file is left behind.
std::expected<void, FileError> replace_file(const std::filesystem::path &file, std::string_view contents);

} // namespace platform::foundation::detail
