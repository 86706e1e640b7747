/*
 * Publishes a text to a file, rewriting only the changed tail while the file is still the one the
 * last write left, and replacing it whole otherwise. write tries the tail first and falls back on
 * the whole text, which goes through a temporary file and a rename. Both ways share a mark of
 * device, inode and size that is dropped before writing and set again only after success.
 */
#include "zox_script/record/recording_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zox_script::record {

RecordingFile::RecordingFile(std::filesystem::path path) : path_(std::move(path)) {}

bool RecordingFile::write(std::string_view text, std::size_t changed_from) {
    if (written_ && write_tail(text, changed_from))
        return true;
    return write_whole(text);
}

bool RecordingFile::write_tail(std::string_view text, std::size_t from) {
    const Mark last = *written_;
    // Dropped before the file is touched, so a failure at any later step leaves no mark behind.
    written_.reset();
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Another writer, a rename over it or a truncation leaves bytes we cannot trust.
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == last.device &&
              st.st_ino == last.inode && st.st_size >= 0 && std::size_t(st.st_size) == last.size;
    // The smallest of the three keeps the start inside both texts: with 100 bytes on disk, a new
    // text of 80 and a change at 90, it is 80, nothing is written, and ftruncate cuts the file.
    for (std::size_t at = std::min({from, last.size, text.size()}); ok && at < text.size();) {
        const ssize_t n = ::pwrite(fd, text.data() + at, text.size() - at, off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            at += std::size_t(n);
    }
    ok = ok && ::ftruncate(fd, off_t(text.size())) == 0 && ::fdatasync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        written_ = Mark{last.device, last.inode, text.size()};
    return ok;
}

bool RecordingFile::write_whole(std::string_view text) {
    written_.reset();
    if (!replace_file(path_, text))
        return false;
    struct stat st {};
    // The rename put a new inode at the path, so the mark is read afterwards. Without one the
    // write still counts as done.
    if (::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) == text.size())
        written_ = Mark{st.st_dev, st.st_ino, text.size()};
    return true;
}

bool replace_file(const std::filesystem::path &path, std::string_view text) {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    unsigned char raw[6] = {};
    (void)::getrandom(raw, sizeof raw, GRND_NONBLOCK);
    std::string name = "." + path.filename().string() + ".";
    for (unsigned char c : raw)
        name += "0123456789abcdefghijklmnopqrstuvwxyz"[c % 36];
    // In the target's own folder, since rename cannot cross file systems.
    const std::filesystem::path tmp = folder / name;
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    for (std::string_view rest = text; ok && !rest.empty();) {
        ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            rest.remove_prefix(std::size_t(n));
    }
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok)
        ::unlink(tmp.c_str());
    return ok;
}

} // namespace zox_script::record
