/*
 * Reads, replaces and sets aside whole files with POSIX calls, and turns a failed call into a
 * FileError holding the step's name and errno. A replacement is written to a temporary file beside
 * the target, synced, closed and renamed into place, after which the folder is synced. The code
 * that creates these temporary names and the code that finds leftovers share one pattern, so the
 * two must change together. FileLock keeps writers apart, but nothing here takes it for the
 * caller: it has to be acquired before replacing or cleaning up.
 */
#include "platform/foundation/detail/atomic_file.h"

#include "zox_process/core/unique_fd.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::foundation::detail {

namespace {

using zox_process::UniqueFd;

// Reads errno when called, so nothing that could change errno may run between the failing call and
// this one.
std::unexpected<FileError> fail(const char *step) {
    return std::unexpected(FileError{step, errno});
}

// Gives a form such as 20240101T000000Z. It resolves to one second, so two calls can return the
// same text, which is why move_aside adds a counter.
std::string utc_timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// rename that refuses to replace an existing target.
int rename_noreplace(const char *from, const char *to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    // These two errors mean the flag or the call is not supported here. Others, EEXIST among them,
    // go back with errno intact because move_aside tells them apart.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // The file system cannot refuse for us; check first (we are the only
    // writer of these names within the process).
    struct stat st;
    // lstat rather than stat, so a link that leads nowhere still counts as a taken name.
    if (::lstat(to, &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}

// mkostemp wants the X's at the very end of its template, so the mark comes before the random
// part.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporaryRandom = 6; // the XXXXXX of mkostemp

std::string temporary_template(const std::filesystem::path &file) {
    return file.filename().string() + std::string(kTemporaryMark) + std::string(kTemporaryRandom, 'X');
}

// "<name>.tmp-" and six letters or digits, as mkostemp makes them.
bool is_temporary_of(std::string_view entry, const std::string &name) {
    // The length is compared first, which keeps both substr calls in range: for "a.json" an entry
    // must have 6 + 5 + 6 = 17 characters.
    if (entry.size() != name.size() + kTemporaryMark.size() + kTemporaryRandom || !entry.starts_with(name) ||
        entry.substr(name.size(), kTemporaryMark.size()) != kTemporaryMark)
        return false;
    for (char c : entry.substr(name.size() + kTemporaryMark.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::filesystem::path folder_of(const std::filesystem::path &file) {
    // A bare file name has an empty parent path, which could not be opened as a folder.
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Calls f(folder fd, entry name) for each temporary file name of `file`.
template <class F> void for_each_temporary(const std::filesystem::path &file, F &&f) {
    // A folder that cannot be opened counts as holding no temporary files.
    DIR *dir = ::opendir(folder_of(file).c_str());
    if (!dir)
        return;
    std::string name = file.filename().string();
    while (dirent *entry = ::readdir(dir))
        if (is_temporary_of(entry->d_name, name) && !f(::dirfd(dir), entry->d_name))
            break;
    ::closedir(dir);
}

} // namespace

std::string FileError::describe() const {
    return std::string(step) + ": " + std::strerror(error);
}

std::expected<std::optional<std::string>, FileError> read_file(const std::filesystem::path &file) {
    // Opening a folder read-only succeeds on Linux and the read then fails, so a folder at this
    // path is reported as an error and not as a missing file.
    UniqueFd in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in) {
        if (errno == ENOENT || errno == ENOTDIR) // nothing there, not something unreadable
            return std::optional<std::string>{};
        return fail("open");
    }
    std::string contents;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(in.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail("read");
        }
        if (n == 0)
            break;
        contents.append(buf, static_cast<std::size_t>(n));
    }
    return std::optional<std::string>{std::move(contents)};
}

std::expected<std::filesystem::path, FileError> move_aside(const std::filesystem::path &file,
                                                           std::string_view tag) {
    // The timestamp is taken once, so the attempts below count up on one base name: "-2" follows
    // the plain name, and "-999" is the last one tried.
    std::string base = file.string() + "." + std::string(tag) + "-" + utc_timestamp();
    for (int n = 1; n < 1000; ++n) {
        std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (rename_noreplace(file.c_str(), target.c_str()) == 0)
            return std::filesystem::path(target);
        if (errno != EEXIST)
            return fail("rename");
    }
    errno = EEXIST;
    return fail("rename");
}

std::expected<void, FileError> replace_file(const std::filesystem::path &file, std::string_view contents) {
    std::filesystem::path folder = folder_of(file);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return std::unexpected(FileError{"create folder", ec.value()});

    // The same folder means the same file system in the usual case, and rename cannot cross from
    // one to another.
    std::string temp = (folder / temporary_template(file)).string();
    // mkostemp writes the chosen letters into temp, which from here on holds the real name. The
    // new file has mode 0600, whatever mode the old one had.
    UniqueFd out(::mkostemp(temp.data(), O_CLOEXEC));
    if (!out)
        return fail("create temporary file");
    auto discard = [&](const char *step) {
        // Saved first, because unlink may overwrite errno.
        int saved = errno;
        ::unlink(temp.c_str());
        return std::unexpected(FileError{step, saved});
    };

    const char *p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(out.get(), p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return discard("write");
        }
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // Must come before the rename: otherwise a crash could leave the final name on a file whose
    // bytes had not reached the disk.
    if (::fsync(out.get()) != 0)
        return discard("fsync");
    if (int error = out.close()) {
        // close hands back its error as a value, while discard reads errno.
        errno = error;
        return discard("close");
    }
    if (::rename(temp.c_str(), file.c_str()) != 0)
        return discard("rename");

    // The rename lasts only once the folder entry is on disk too.
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The temporary name is gone after the rename, so these last steps use fail and have nothing
    // to discard.
    if (!dir)
        return fail("open folder");
    if (::fsync(dir.get()) != 0)
        return fail("fsync folder");
    return {};
}

std::filesystem::path resolve_links(const std::filesystem::path &file) {
    std::filesystem::path at = file;
    for (int hops = 0; hops < 40; ++hops) { // the kernel's own limit
        struct stat st;
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        // readlink adds no terminator and cuts silently, so a completely filled buffer is treated
        // as a cut target.
        std::string target(PATH_MAX, '\0');
        ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size())
            return at; // let the caller's open report it
        target.resize(static_cast<std::size_t>(n));
        std::filesystem::path next(target);
        // A relative target counts from the link's own folder: "/c/s.json" holding
        // "../real/d.json" becomes "/c/../real/d.json".
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return file;
}

std::expected<FileLock, FileError> FileLock::acquire(const std::filesystem::path &lock_file) {
    UniqueFd lock(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!lock)
        return fail("open lock file");
    // flock blocks until the lock is free; a signal can interrupt the wait, which then starts
    // again. The lock belongs to this open of the file, so two acquires within one process exclude
    // each other too.
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR)
            return fail("lock");
    return FileLock(lock.release());
}

// The source is left with -1, so its destructor does not close the descriptor and drop the lock.
FileLock::FileLock(FileLock &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock::~FileLock() {
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

bool has_temporaries(const std::filesystem::path &file) {
    bool found = false;
    for_each_temporary(file, [&](int, const char *) {
        found = true;
        return false; // the first is enough
    });
    return found;
}

void remove_temporaries(const std::filesystem::path &file) {
    uid_t me = ::geteuid();
    for_each_temporary(file, [&](int folder, const char *name) {
        struct stat st;
        // unlinkat removes a name, never what a link points at.
        if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == me)
            ::unlinkat(folder, name, 0);
        // Goes on to the next entry even when this one was skipped or could not be removed.
        return true;
    });
}

} // namespace platform::foundation::detail
