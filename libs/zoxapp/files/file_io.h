#pragma once
// The small descriptor steps saving is made of, each retried on EINTR.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace zoxapp::files {

// 0, or the errno of the write that failed.
int write_all(int fd, std::string_view bytes);
int pwrite_all(int fd, std::string_view bytes, off_t at);

// Whether the descriptor, read from its start, holds exactly `expected`. It
// is read a chunk at a time and given up at the first chunk that differs or
// runs past `expected`'s size, so a longer file is never read whole.
bool holds_exactly(int fd, std::string_view expected);
bool holds_exactly(const std::filesystem::path &path, std::string_view expected);

// The whole file, without following a last link; nothing when unreadable or
// longer than `limit`.
std::optional<std::string> read_file(const std::filesystem::path &path, std::uint64_t limit);

// When the file was made ("seconds.nanoseconds"), or "" where the file
// system does not say: with the inode number, it tells a file from a later
// one that took a freed inode's number.
std::string birth_of(int fd);
std::string birth_of(const std::filesystem::path &path);

// Six letters or digits, new on every call even where the random source is refused.
std::string random_suffix();

} // namespace zoxapp::files
