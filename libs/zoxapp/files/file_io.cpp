/*
 * Reads, writes and compares whole files through descriptors, and makes short random names. The
 * comparisons and pwrite_all pass explicit offsets, so they neither use nor move the descriptor's
 * own position. A comparison is made against the bytes themselves or against a fingerprint, and
 * the overloads that take a path open it and hand the descriptor on. Failures come back as an
 * errno, false or an empty optional, and a comparison does not tell a read error from a
 * difference.
 */
#include "zoxapp/files/file_io.h"

#include "zox_process/core/assert.h"
#include "zox_process/core/unique_fd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoxapp::files {

namespace {

// Bytes that differ on every call: a counter, the pid and the clock, mixed
// (the finaliser of splitmix64) so that neighbouring calls differ in every byte.
std::uint64_t fallback_bytes() {
    static std::atomic<std::uint64_t> counter{0};
    // The multiplier is odd, so different counts give different products modulo 2^64. The first
    // count is 0 and adds nothing: that call rests on the pid and the clock.
    std::uint64_t x = counter.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ull;
    x ^= std::uint64_t(::getpid()) << 40;
    x ^= std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

// A short write continues where it stopped: of 10 bytes at offset 100, if 4 are taken, the next
// call writes 6 at 104. Empty input returns 0 without a write.
int pwrite_all(int fd, std::string_view bytes, off_t at) {
    ZOX_ASSERT(fd >= 0 && at >= 0);
    while (!bytes.empty()) {
        ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        // Zero bytes written sets no errno and makes no progress, so it is reported as EIO instead
        // of looping for ever.
        if (n == 0)
            return EIO;
        bytes.remove_prefix(std::size_t(n));
        at += n;
    }
    return 0;
}

bool holds_exactly(int fd, std::string_view expected) {
    ZOX_ASSERT(fd >= 0);
    std::string buffer(64 * 1024, '\0');
    std::size_t at = 0;
    for (;;) {
        ssize_t n = ::pread(fd, buffer.data(), buffer.size(), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // Only the end of the file can give true, and a file that ends early fails here because
        // `at` is still below the expected size.
        if (n == 0)
            return at == expected.size();
        // Must come before memcmp, which would otherwise read past `expected`: with 5 bytes
        // expected and 8 read, 0 + 8 > 5 ends it.
        if (at + std::size_t(n) > expected.size())
            return false;
        if (std::memcmp(buffer.data(), expected.data() + at, std::size_t(n)) != 0)
            return false;
        at += std::size_t(n);
    }
}

bool holds_exactly(const std::filesystem::path &path, std::string_view expected) {
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the
    // open from waiting on a FIFO that has no writer. A failed open counts as not holding the
    // bytes.
    zox_process::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return fd && holds_exactly(fd.get(), expected);
}

namespace {

// The bytes [from, to) of the descriptor into the hash, a chunk at a time;
// false on an error or an end before `to`.
bool hash_range(int fd, std::uint64_t from, std::uint64_t to, Sha256 &hash) {
    std::string buffer(64 * 1024, '\0');
    for (std::uint64_t at = from; at < to;) {
        // The last chunk is cut at `to`, so bytes beyond the range never reach the hash: 100000
        // bytes are read as 65536 and then 34464.
        const std::size_t want = std::size_t(std::min<std::uint64_t>(buffer.size(), to - at));
        ssize_t n = ::pread(fd, buffer.data(), want, off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        hash.update(std::string_view(buffer.data(), std::size_t(n)));
        at += std::uint64_t(n);
    }
    return true;
}

// Nothing past `size`: a longer file is not the one expected, and is not read whole.
bool ends_at(int fd, std::uint64_t size) {
    // One byte is asked for at offset `size`. For size 10, a file of 11 bytes yields it and fails,
    // while files of 10 or 7 bytes both pass; callers find the shorter one when their own reads
    // end early.
    char byte;
    for (;;) {
        ssize_t n = ::pread(fd, &byte, 1, off_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        return n == 0;
    }
}

} // namespace

bool holds_exactly(int fd, const Fingerprint &expected) {
    ZOX_ASSERT(fd >= 0);
    if (!ends_at(fd, expected.size))
        return false;
    const auto seen = fingerprint_of(expected.size, [fd](std::uint64_t from, std::uint64_t to, Sha256 &hash) {
        return hash_range(fd, from, to, hash);
    });
    return seen && *seen == expected;
}

bool holds_exactly(const std::filesystem::path &path, const Fingerprint &expected) {
    zox_process::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    return fd && holds_exactly(fd.get(), expected);
}

// The size is tested before the buffer is made, so a longer file costs one byte of reading. A
// shorter one ends the loop with nothing, and one of equal size but other content fails the final
// fingerprint comparison.
std::optional<std::string> read_holding(int fd, const Fingerprint &expected) {
    ZOX_ASSERT(fd >= 0);
    if (!ends_at(fd, expected.size))
        return std::nullopt;
    std::string bytes(std::size_t(expected.size), '\0');
    for (std::uint64_t at = 0; at < expected.size;) {
        ssize_t n = ::pread(fd, bytes.data() + at, std::size_t(expected.size - at), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        at += std::uint64_t(n);
    }
    if (Fingerprint::of(bytes) != expected)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> read_file(const std::filesystem::path &path, std::uint64_t limit) {
    zox_process::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    // fstat asks about the opened descriptor, so the type and size belong to the file that is read
    // even if the path is replaced meanwhile. Directories, FIFOs and devices are turned away here.
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || std::uint64_t(st.st_size) > limit)
        return std::nullopt;
    std::string out;
    std::string buffer(64 * 1024, '\0');
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return out;
        out.append(buffer.data(), std::size_t(n));
        // The file may have grown since fstat, so the limit is checked again as the text builds
        // up; exactly `limit` bytes still pass.
        if (out.size() > limit)
            return std::nullopt;
    }
}

// From the kernel's random source. Where a sandbox refuses it, the name needs
// only to be new in its folder (the create is exclusive), so the fallback bytes do.
std::string random_suffix() {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char raw[6];
    std::size_t got = 0;
    while (got < sizeof raw) {
        ssize_t n = ::getrandom(raw + got, sizeof raw - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    // getrandom may stop part way; then all six bytes are replaced, each taking the next low byte
    // of the fallback value.
    if (got < sizeof raw) {
        std::uint64_t fallback = fallback_bytes();
        for (unsigned char &c : raw) {
            c = static_cast<unsigned char>(fallback);
            fallback >>= 8;
        }
    }
    std::string out;
    // sizeof counts the terminating zero, so the divisor is 62: a byte of 200 gives index 14, the
    // letter O.
    for (unsigned char c : raw)
        out += kChars[c % (sizeof kChars - 1)];
    return out;
}

} // namespace zoxapp::files
