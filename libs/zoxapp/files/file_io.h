#pragma once
// The small descriptor steps saving is made of, each retried on EINTR.
#include "zoxapp/files/fingerprint.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace zoxapp::files {

// 0, or the errno of the write that failed; the descriptor's offset is left as it was.
int pwrite_all(int fd, std::string_view bytes, off_t at);

// Whether the descriptor, read from its start, holds exactly `expected`. It
// is read a chunk at a time and given up at the first chunk that differs or
// runs past `expected`'s size, so a longer file is never read whole.
bool holds_exactly(int fd, std::string_view expected);
bool holds_exactly(const std::filesystem::path &path, std::string_view expected);
// The same against what a file held, known by its fingerprint.
bool holds_exactly(int fd, const Fingerprint &expected);
bool holds_exactly(const std::filesystem::path &path, const Fingerprint &expected);
// The descriptor's whole text, read from its start, when it is the one the
// fingerprint names; nothing otherwise.
std::optional<std::string> read_holding(int fd, const Fingerprint &expected);

// The whole file, without following a last link; nothing when unreadable or
// longer than `limit`.
std::optional<std::string> read_file(const std::filesystem::path &path, std::uint64_t limit);

// Six letters or digits, new on every call even where the random source is refused.
std::string random_suffix();

} // namespace zoxapp::files
