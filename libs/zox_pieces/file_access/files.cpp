/*
 * Reads files under a size limit, writes new ones under names nobody else holds, and replaces a
 * file by a finished copy. stage and replace_with_copy both draw random names and create them
 * exclusively, trying again only when a name is taken. Replacing follows a fixed order: copy into
 * a temporary file beside the target, set owner and mode, flush, close, rename, then flush the
 * folder. Failures come back as IoError values, and a file left half written is removed on the way
 * out.
 */
#include "zox_pieces/file_access/files.h"

#include "zox_process/core/unique_fd.h"
#include "zox_process/text/utf8.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zox_pieces::file_access {

namespace {

namespace fs = std::filesystem;

using zox_process::UniqueFd;

// Closes now and reports the error a late write may give.
std::expected<void, IoError> close_checked(UniqueFd &fd) {
    if (int error = fd.close())
        return std::unexpected(IoError::os(error));
    return {};
}

// A write may take fewer bytes than offered: if 4 of 10 go out, the next turn offers the remaining
// 6. A signal before any byte was written just repeats the call.
std::expected<void, IoError> write_all(int fd, const std::uint8_t *data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, std::min<std::size_t>(size, 1u << 30));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(IoError::last_os());
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

// Reads until the end of the file instead of trusting a size, so a source that grows during the
// copy is copied as far as it reaches.
std::expected<void, IoError> copy_all(int from, int to) {
    std::vector<std::uint8_t> buffer(1u << 20);
    for (;;) {
        ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(IoError::last_os());
        }
        if (n == 0)
            return {};
        auto written = write_all(to, buffer.data(), static_cast<std::size_t>(n));
        if (!written)
            return written;
    }
}

std::expected<void, IoError> sync_fd(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR)
            return std::unexpected(IoError::last_os());
    }
    return {};
}

// 16 hex digits; names made from it are still created exclusively, so a
// repeat is caught, not shared.
std::string unique_part() {
    // One generator serves the whole process, and it is not made for use by several threads at
    // once, hence the lock around each draw.
    static std::mutex mutex;
    static std::mt19937_64 generator{[] {
        std::random_device device;
        return (std::uint64_t(device()) << 32) ^ device() ^ std::uint64_t(::getpid());
    }()};
    std::uint64_t value;
    {
        std::lock_guard lock(mutex);
        value = generator();
    }
    char digits[16];
    auto end = std::to_chars(digits, digits + 16, value, 16).ptr;
    // to_chars writes no leading zeros, so they are added here: 0xabc becomes thirteen zeros and
    // "abc".
    std::string text(16 - static_cast<std::size_t>(end - digits), '0');
    text.append(digits, end);
    return text;
}

// Shared by both loops that look for a free name; any error but EEXIST ends them at once.
constexpr int kCreateTries = 16;

} // namespace

std::expected<Bytes, IoError> fs_read(const fs::path &path) {
    return read_at_most(path, kNoLimit);
}

std::expected<Bytes, IoError> read_at_most(const fs::path &path, std::uint64_t limit) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return std::unexpected(IoError::last_os());
    // Asked of the open descriptor, so the size belongs to the very file that is read, even if the
    // path is given to another one meanwhile.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return std::unexpected(IoError::last_os());
    auto size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
    if (size > limit)
        return std::unexpected(IoError::of(IoErrorKind::InvalidData));
    // One byte past the limit is enough to tell a file that grew.
    std::uint64_t cap = limit == kNoLimit ? kNoLimit : limit + 1;
    // The size is only a first guess. A file of 20000 bytes with no limit gets 20001, so the read
    // that finds the end needs no larger buffer. A file of 100 bytes with limit 1000 gets 1001,
    // the cap.
    Bytes out(
        static_cast<std::size_t>(std::min<std::uint64_t>(cap, std::max<std::uint64_t>(size + 1, 8192))));
    std::size_t length = 0;
    for (;;) {
        if (length == out.size()) {
            // A full buffer at the cap means the file is over the limit, and reading on would not
            // change that.
            if (length >= cap)
                break;
            out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(cap, std::uint64_t(length) * 2)));
        }
        ssize_t n = ::read(fd.get(), out.data() + length, out.size() - length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return std::unexpected(IoError::last_os());
        }
        if (n == 0)
            break;
        length += static_cast<std::size_t>(n);
    }
    // Catches a file that passed the size check and then grew: with limit 10 the cap is 11, and an
    // eleventh byte ends up here.
    if (length > limit)
        return std::unexpected(IoError::of(IoErrorKind::InvalidData));
    out.resize(length);
    return out;
}

std::uint32_t stage_tag() {
    return static_cast<std::uint32_t>(::getpid());
}

// Only the middle part is shortened, and only between whole UTF-8 sequences. With 4 bytes of room,
// "abcé" keeps "abc", since "é" needs two bytes and one is left. When prefix and suffix use up the
// room, the middle is dropped.
std::string fit_name(std::string_view prefix, std::string_view middle, std::string_view suffix) {
    std::size_t room =
        kMaxNameBytes > prefix.size() + suffix.size() ? kMaxNameBytes - prefix.size() - suffix.size() : 0;
    std::size_t keep = 0;
    while (keep < middle.size()) {
        std::size_t step = zox_process::utf8::decode_at(middle, keep).length;
        if (keep + step > room)
            break;
        keep += step;
    }
    std::string name(prefix);
    name.append(middle.substr(0, keep));
    name.append(suffix);
    return name;
}

std::expected<void, IoError> write_new(const fs::path &file, std::span<const std::uint8_t> bytes) {
    // O_EXCL refuses a name that exists in any form, a dangling link included. Returning on this
    // failure, before the cleanup below, keeps a file that was already there from being removed.
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd)
        return std::unexpected(IoError::last_os());
    auto written = write_all(fd.get(), bytes.data(), bytes.size());
    if (written)
        written = close_checked(fd);
    // Reached when either the writing or the closing failed; the file was created by this call, so
    // removing it takes nothing from others.
    if (!written) {
        fd.reset();
        remove_quietly(file);
    }
    return written;
}

std::expected<fs::path, IoError> stage(const fs::path &folder, std::string_view name,
                                       std::span<const std::uint8_t> bytes) {
    std::string head = std::string(kStagePrefix) + std::to_string(stage_tag()) + "-";
    for (int attempt = 0;; ++attempt) {
        fs::path staged = folder / fit_name(head + unique_part() + "-", name, "");
        auto written = write_new(staged, bytes);
        if (written)
            return staged;
        // Each turn draws a new name, so a repeat is worth trying only for a taken one. The last
        // try, number 16, reports its error.
        if (written.error() != IoError::os(EEXIST) || attempt + 1 == kCreateTries)
            return std::unexpected(written.error());
    }
}

// Resolves only the last part of the path, step by step: "/a/link" pointing to "b/c" leads to
// "/a/b/c", while an absolute target replaces the whole path. A path where nothing exists is a
// valid end, so a dangling link gives the place where its file would be.
std::expected<fs::path, IoError> follow_links(const fs::path &path) {
    fs::path at = path;
    // Bounds the walk, so links that point at each other end in ELOOP instead of running forever.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return at;
            return std::unexpected(IoError::last_os());
        }
        if (!S_ISLNK(st.st_mode))
            return at;
        std::string target(static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 256, '\0');
        ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n < 0)
            return std::unexpected(IoError::last_os());
        // readlink adds no terminator, so its count alone says where the target ends.
        target.resize(static_cast<std::size_t>(n));
        fs::path next(target);
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return std::unexpected(IoError::os(ELOOP));
}

// Swaps the content in at the end of any links, so a link at the target stays a link and the file
// behind it is replaced.
std::expected<void, IoError> replace_with_copy(const fs::path &source, const fs::path &target) {
    auto real = follow_links(target);
    if (!real)
        return std::unexpected(real.error());
    // A bare name such as "a.txt" has an empty parent, which open would refuse.
    fs::path folder = real->parent_path().empty() ? fs::path(".") : real->parent_path();
    std::string leaf = real->filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..")
        return std::unexpected(IoError::os(EISDIR));

    // The later steps name files relative to this descriptor. The temporary file and the target
    // thus stay in one folder even if that folder is renamed meanwhile, and the rename stays
    // within one directory.
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return std::unexpected(IoError::last_os());
    struct stat old {};
    bool exists = ::fstatat(dir.get(), leaf.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT)
        return std::unexpected(IoError::last_os());
    if (exists && S_ISDIR(old.st_mode))
        return std::unexpected(IoError::os(EISDIR));

    // Opened before the temporary file is created, so an unreadable source leaves nothing to clean
    // up.
    UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in)
        return std::unexpected(IoError::last_os());

    // A new file takes the usual permissions (the umask applies); a
    // replacement keeps the old file's.
    mode_t create_mode = exists ? 0600 : 0666;
    std::string temp;
    UniqueFd out;
    for (int attempt = 0;; ++attempt) {
        temp = fit_name(".", leaf, "." + std::string(kStagePrefix) + unique_part());
        out.reset(::openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           create_mode));
        if (out)
            break;
        if (errno != EEXIST || attempt + 1 == kCreateTries)
            return std::unexpected(IoError::last_os());
    }
    // The caller builds the error before the cleanup runs, so closing and unlinking cannot
    // overwrite the errno it came from.
    auto discard = [&](IoError error) -> std::expected<void, IoError> {
        out.reset();
        ::unlinkat(dir.get(), temp.c_str(), 0);
        return std::unexpected(std::move(error));
    };

    if (auto copied = copy_all(in.get(), out.get()); !copied)
        return discard(copied.error());
    if (exists) {
        // The owner first, as a change of owner clears the set-id bits. It
        // changes only where we may (root, or the owner's own process); the
        // copy otherwise stays the saving user's.
        if (::fchown(out.get(), old.st_uid, old.st_gid) != 0) {
            // not ours to give away
        }
        // The mask keeps the permission, set-id and sticky bits and drops the file type, which
        // st_mode also holds.
        if (::fchmod(out.get(), old.st_mode & 07777) != 0)
            return discard(IoError::last_os());
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (auto synced = sync_fd(out.get()); !synced)
        return discard(synced.error());
    if (auto closed = close_checked(out); !closed)
        return discard(closed.error());
    // The name passes from the old file to the new one in a single step, so others open one or the
    // other, never a partial copy. After it the temporary name is gone and there is nothing to
    // discard: an error from the folder flush below comes back with the new content already in
    // place.
    if (::renameat(dir.get(), temp.c_str(), dir.get(), leaf.c_str()) != 0)
        return discard(IoError::last_os());
    // The rename itself reaches the disk with the folder. A file system that
    // cannot flush folders says EINVAL; that is no failure of the save.
    if (::fsync(dir.get()) != 0 && errno != EINVAL)
        return std::unexpected(IoError::last_os());
    return {};
}

// Flushes a file already written through some other descriptor; on Linux one opened for reading is
// enough for fsync.
std::expected<void, IoError> sync_file(const fs::path &file) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd)
        return std::unexpected(IoError::last_os());
    if (auto synced = sync_fd(fd.get()); !synced)
        return synced;
    return close_checked(fd);
}

// The result of unlink is dropped, so that a failed cleanup does not hide the error that led to
// it.
void remove_quietly(const fs::path &file) noexcept {
    ::unlink(file.c_str());
}

} // namespace zox_pieces::file_access
