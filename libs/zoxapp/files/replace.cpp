#include "zoxapp/files/replace.h"

#include "zox_process/core/unique_fd.h"
#include "zox_process/log/log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoxapp::files {

namespace {

constexpr std::string_view kLogTarget = "zoxapp::files";

using zox_process::UniqueFd;

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Whether the file holds exactly `expected`. It is read a chunk at a time and
// given up at the first chunk that differs or runs past `expected`'s size, so
// a longer file is never read whole.
bool holds_exactly(const std::filesystem::path &path, std::string_view expected) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd)
        return false;
    std::string buffer(64 * 1024, '\0');
    std::size_t at = 0;
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return at == expected.size();
        if (at + std::size_t(n) > expected.size())
            return false;
        if (std::memcmp(buffer.data(), expected.data() + at, std::size_t(n)) != 0)
            return false;
        at += std::size_t(n);
    }
}

// Bytes that differ on every call: a counter, the pid and the clock, mixed
// (the finaliser of splitmix64) so that neighbouring calls differ in every byte.
std::uint64_t fallback_bytes() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t x = counter.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ull;
    x ^= std::uint64_t(::getpid()) << 40;
    x ^= std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Six letters or digits from the kernel's random source. Where a sandbox
// refuses it, the name needs only to be new in its folder (the create is
// exclusive), so the fallback bytes do.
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
    if (got < sizeof raw) {
        std::uint64_t fallback = fallback_bytes();
        for (unsigned char &c : raw) {
            c = static_cast<unsigned char>(fallback);
            fallback >>= 8;
        }
    }
    std::string out;
    for (unsigned char c : raw)
        out += kChars[c % (sizeof kChars - 1)];
    return out;
}

// A new ".tmpXXXXXX" in the folder, readable by its owner only while written.
std::pair<UniqueFd, std::string> create_temporary(int dir) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        std::string name = ".tmp" + random_suffix();
        int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return {UniqueFd(fd), std::move(name)};
        if (errno != EEXIST)
            break;
    }
    return {UniqueFd(), std::string()};
}

} // namespace

std::expected<void, SaveError> replace(const std::filesystem::path &target, std::string_view expected,
                                       std::string_view bytes, const ReplaceHooks &hooks) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0)
        return std::unexpected(SaveError::Conflict);
    if (!S_ISREG(st.st_mode) || std::uint64_t(st.st_size) != expected.size())
        return std::unexpected(SaveError::Conflict);
    // The mode bits say someone may write; the access check says whether we may,
    // so another user's file in a folder we can write to is not replaced.
    if ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return std::unexpected(SaveError::Save);

    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return std::unexpected(SaveError::Save);

    auto [tmp, name] = create_temporary(dir.get());
    if (!tmp)
        return std::unexpected(SaveError::Save);
    auto fail = [&, &name = name](SaveError error) {
        ::unlinkat(dir.get(), name.c_str(), 0);
        return std::unexpected(error);
    };
    if (!write_all(tmp.get(), bytes))
        return fail(SaveError::Save);
    if (hooks.after_write)
        hooks.after_write();
    if (::fchmod(tmp.get(), st.st_mode & 07777) != 0)
        return fail(SaveError::Save);
    if (::fdatasync(tmp.get()) != 0)
        return fail(SaveError::Save);
    if (hooks.after_sync)
        hooks.after_sync();
    if (!holds_exactly(target, expected))
        return fail(SaveError::Conflict);
    const std::string leaf = target.filename().string();
    if (::renameat(dir.get(), name.c_str(), dir.get(), leaf.c_str()) != 0)
        return fail(SaveError::Save);
    // Without this a save reported done can vanish at a power loss.
    if (::fsync(dir.get()) != 0)
        zox_process::log::warn(kLogTarget, std::string("could not sync the folder of a saved file: ") +
                                               std::strerror(errno));
    return {};
}

} // namespace zoxapp::files
