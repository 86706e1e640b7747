#include "zoxapp/files/replace.h"

#include "zoxapp/files/file_io.h"

#include "zox_process/core/assert.h"
#include "zox_process/core/unique_fd.h"
#include "zox_process/log/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace zoxapp::files {

namespace {

namespace fs = std::filesystem;
using zox_process::UniqueFd;

constexpr std::string_view kLogTarget = "zoxapp::files";

std::unexpected<SaveError> fail(SaveWord word, std::string_view step, int code = 0) {
    return std::unexpected(SaveError(word, step, code));
}

bool same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

struct Temporary {
    UniqueFd fd;
    std::string name;
    fs::path path;
    struct stat st {};
};

// A new ".tmpXXXXXX" in the folder, readable by its owner only while written;
// the record names it before it exists, and its inode once it does.
std::expected<Temporary, int> create_temporary(int dir, const fs::path &folder, const fs::path &file,
                                               SaveRecords::Held &record) {
    int error = EEXIST;
    for (int attempt = 0; attempt < 64; ++attempt) {
        Temporary t;
        t.name = ".tmp" + random_suffix();
        t.path = folder / t.name;
        record.note(t.path, file, nullptr, false, false);
        t.fd.reset(::openat(dir, t.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (t.fd) {
            if (::fstat(t.fd.get(), &t.st) != 0) {
                error = errno;
                ::unlinkat(dir, t.name.c_str(), 0);
                break;
            }
            record.note(t.path, file, &t.st, false, false);
            return t;
        }
        error = errno;
        if (error != EEXIST)
            break;
    }
    return std::unexpected(error);
}

// The names of a descriptor's extended attributes; none where the file system keeps none.
std::expected<std::vector<std::string>, int> attribute_names(int fd) {
    for (;;) {
        ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::expected<std::vector<std::string>, int>() : std::unexpected(errno);
        std::string list(std::size_t(size), '\0');
        ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::unexpected(errno);
        std::vector<std::string> names;
        for (std::size_t at = 0; at < std::size_t(got);) {
            std::string name(list.c_str() + at);
            at += name.size() + 1;
            if (!name.empty())
                names.push_back(std::move(name));
        }
        return names;
    }
}

std::expected<std::optional<std::string>, int> attribute(int fd, const std::string &name) {
    for (;;) {
        ssize_t size = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return errno == ENODATA ? std::expected<std::optional<std::string>, int>()
                                    : std::unexpected(errno);
        std::string value(std::size_t(size), '\0');
        ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::unexpected(errno);
        value.resize(std::size_t(got));
        return value;
    }
}

struct Refusal {
    std::string_view step;
    int code;
};

// Gives the temporary the file's owner, group, ACL and other extended
// attributes, and drops those it inherited that the file lacks. A refusal
// means a new inode cannot be this file.
std::optional<Refusal> carry(int from, const struct stat &st, int to) {
    if (::fchown(to, st.st_uid, st.st_gid) != 0)
        return Refusal{"give a new file the owner and group", errno};
    auto names = attribute_names(from);
    if (!names)
        return Refusal{"list the file's attributes", names.error()};
    for (const std::string &name : *names) {
        auto value = attribute(from, name);
        if (!value)
            return Refusal{"read an attribute of the file", value.error()};
        if (*value && ::fsetxattr(to, name.c_str(), (*value)->data(), (*value)->size(), 0) != 0)
            return Refusal{"give a new file the attribute", errno};
    }
    auto inherited = attribute_names(to);
    if (!inherited)
        return Refusal{"list a new file's attributes", inherited.error()};
    for (const std::string &name : *inherited)
        if (std::find(names->begin(), names->end(), name) == names->end() &&
            ::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA)
            return Refusal{"drop an attribute a new file inherited", errno};
    return std::nullopt;
}

// Room for the new length, so the write cannot run out of it halfway. The
// size is kept where the file system can, so a kill right after leaves the
// old text; elsewhere the copy covers the grown file.
int reserve(int fd, off_t length) {
    ZOX_ASSERT(length > 0); // fallocate refuses an empty range
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0)
        return 0;
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return errno;
    return ::posix_fallocate(fd, 0, length);
}

// The copy holds the whole new text, synced; the record says so. Only now is
// the file itself written, through its own descriptor.
std::expected<void, SaveError> write_in_place(const fs::path &file, const struct stat &st,
                                              const Fingerprint &expected, std::string_view bytes,
                                              const Temporary &copy, bool &keep_copy,
                                              SaveRecords::Held &record, const ReplaceHooks &hooks) {
    record.note(copy.path, file, &copy.st, true, true);
    UniqueFd fd(::open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd)
        return fail(errno == ENOENT || errno == ELOOP ? SaveWord::Conflict : SaveWord::Save,
                    "open the file for writing", errno);
    struct stat now {};
    if (::fstat(fd.get(), &now) != 0 || !same_file(now, st) || !S_ISREG(now.st_mode))
        return fail(SaveWord::Conflict, "find the same file again");
    // Read whole, as it is put back should the write break off.
    const auto old = read_holding(fd.get(), expected);
    if (!old)
        return fail(SaveWord::Conflict, "find the loaded bytes in the file");

    const off_t length = off_t(bytes.size());
    if (length > 0) {
        const int refused = hooks.reserve ? hooks.reserve(fd.get(), length) : reserve(fd.get(), length);
        if (refused != 0) {
            // A reservation that gave up halfway may have grown the file; its old bytes are untouched.
            if (::fstat(fd.get(), &now) == 0 && std::uint64_t(now.st_size) != expected.size)
                (void)::ftruncate(fd.get(), off_t(expected.size));
            return fail(SaveWord::Save, "reserve the new length on the file", refused);
        }
    }
    if (hooks.after_reserve)
        hooks.after_reserve();

    std::string_view step = "write the file in place";
    int error = pwrite_all(fd.get(), bytes, 0);
    if (error == 0 && ::ftruncate(fd.get(), length) != 0)
        error = errno, step = "cut the file to its new length";
    if (error == 0 && ::fdatasync(fd.get()) != 0)
        error = errno, step = "sync the file";
    if (error == 0)
        return {};
    // The file may now hold neither text: put the old one back, and keep the
    // copy unless that worked.
    const bool restored = pwrite_all(fd.get(), *old, 0) == 0 &&
                          ::ftruncate(fd.get(), off_t(old->size())) == 0 && ::fdatasync(fd.get()) == 0;
    if (!restored) {
        keep_copy = true;
        record.keep();
        zox_process::log::error(kLogTarget, "an in-place save of `" + file.string() +
                                                "` broke off; its new text is in `" + copy.path.string() +
                                                "`");
    }
    return fail(SaveWord::Save, step, error);
}

} // namespace

std::expected<void, SaveError> replace(const fs::path &target, const Fingerprint &expected,
                                       std::string_view bytes, const ReplaceHooks &hooks,
                                       const SaveRecords &records) {
    fs::path file = target;
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0)
        return fail(SaveWord::Conflict, "read the file's metadata", errno);
    if (S_ISLNK(st.st_mode)) {
        // Saved through the link: its final file is written, the link stays as it is.
        char *resolved = ::realpath(target.c_str(), nullptr);
        if (!resolved)
            return fail(SaveWord::Conflict, "follow the symbolic link", errno);
        file = resolved;
        std::free(resolved);
        if (::lstat(file.c_str(), &st) != 0)
            return fail(SaveWord::Conflict, "read the linked file's metadata", errno);
    }
    if (!S_ISREG(st.st_mode))
        return fail(SaveWord::Conflict, "find a regular file");
    if (std::uint64_t(st.st_size) != expected.size)
        return fail(SaveWord::Conflict, "find the loaded length in the file");
    // The mode bits say someone may write; the access check says whether we may,
    // so another user's file in a folder we can write to is not replaced.
    if ((st.st_mode & 0222) == 0)
        return fail(SaveWord::Save, "find a write permission bit on the file");
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
        return fail(SaveWord::Save, "write to the file", errno);
    UniqueFd source(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!source)
        return fail(SaveWord::Conflict, "open the file", errno);
    struct stat opened {};
    if (::fstat(source.get(), &opened) != 0 || !same_file(opened, st))
        return fail(SaveWord::Conflict, "find the same file again");

    std::error_code ec;
    const fs::path folder = fs::absolute(file, ec).parent_path();
    if (ec)
        return fail(SaveWord::Save, "find the file's folder", ec.value());
    UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir)
        return fail(SaveWord::Save, "open the file's folder", errno);
    records.sweep(dir.get());

    SaveRecords::Held record = records.hold();
    auto made = create_temporary(dir.get(), folder, folder / file.filename(), record);
    if (!made)
        return fail(SaveWord::Save, "create a temporary file beside the file", made.error());
    const Temporary tmp = std::move(*made);
    // Declared after the record: the temporary goes before its record does.
    bool keep = false;
    struct Remove {
        int dir;
        const std::string &name;
        bool &keep;
        ~Remove() {
            if (!keep)
                ::unlinkat(dir, name.c_str(), 0);
        }
    } remove{dir.get(), tmp.name, keep};

    bool in_place = st.st_nlink > 1;
    if (in_place)
        zox_process::log::info(kLogTarget, "`" + file.string() + "` has other links: it is written in place");
    else if (auto refused = carry(source.get(), st, tmp.fd.get())) {
        in_place = true;
        zox_process::log::info(kLogTarget, "`" + file.string() + "` is written in place: cannot " +
                                               std::string(refused->step) + ": " +
                                               std::strerror(refused->code));
    }
    record.note(tmp.path, folder / file.filename(), &tmp.st, in_place, false);

    if (int error = pwrite_all(tmp.fd.get(), bytes, 0)) // the temporary is new and empty
        return fail(SaveWord::Save, "write the temporary file", error);
    if (hooks.after_write)
        hooks.after_write();
    if (!in_place && ::fchmod(tmp.fd.get(), st.st_mode & 07777) != 0)
        return fail(SaveWord::Save, "give the temporary file the mode", errno);
    if (::fdatasync(tmp.fd.get()) != 0)
        return fail(SaveWord::Save, "sync the temporary file", errno);
    if (hooks.after_sync)
        hooks.after_sync();
    if (in_place)
        return write_in_place(folder / file.filename(), st, expected, bytes, tmp, keep, record, hooks);

    if (!holds_exactly(file, expected))
        return fail(SaveWord::Conflict, "find the loaded bytes in the file");
    const std::string leaf = file.filename().string();
    if (::renameat(dir.get(), tmp.name.c_str(), dir.get(), leaf.c_str()) != 0)
        return fail(SaveWord::Save, "rename the temporary over the file", errno);
    keep = true;
    // Without this a save reported done can vanish at a power loss.
    if (::fsync(dir.get()) != 0)
        zox_process::log::warn(kLogTarget, std::string("could not sync the folder of a saved file: ") +
                                               std::strerror(errno));
    return {};
}

} // namespace zoxapp::files
