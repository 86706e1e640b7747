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

// Writes the contents to a new file "<file>.tmp-XXXXXX" beside `file`, fsyncs
// it, renames it over `file` and fsyncs the folder. Creates missing folders.
// On failure the old file is untouched and no temporary file is left behind
// (only a crash can leave one).
std::expected<void, FileError> replace_file(const std::filesystem::path &file, std::string_view contents);

// Follows `file` while it is a symbolic link and gives the path it ends at
// (which need not exist). Only the last component is followed: a rename in
// the folder of the result replaces the file every link leads to. A loop
// gives `file` back, so that opening it reports the loop.
std::filesystem::path resolve_links(const std::filesystem::path &file);

// An exclusive flock on a lock file, held until destroyed. Every writer of
// one file locks the same lock file, which is never removed (a removed one
// would let two writers hold "the" lock at once).
class FileLock {
public:
    // Creates the lock file (mode 0600, never through a link) and waits for the lock.
    static std::expected<FileLock, FileError> acquire(const std::filesystem::path &lock_file);
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_;
};

// Whether a temporary file of replace_file for `file` is in its folder.
bool has_temporaries(const std::filesystem::path &file);

// Removes the temporary files replace_file left beside `file` when it was
// interrupted: regular files of this user with exactly its name pattern;
// links and anything else are left alone. Only safe while holding the lock
// every writer of `file` takes, or a live writer's file would go.
void remove_temporaries(const std::filesystem::path &file);

} // namespace platform::foundation::detail
