/*
 * Keeps a small JSON file for a running save, naming its temporary and its target, so that what a
 * killed save leaves behind can be found again. hold makes and locks the record, note rewrites it
 * as the save moves on, and drop removes it while keep leaves it behind. The lock is the sign of
 * life: it ends with the process, so sweep and recover act on the records they can lock. sweep
 * clears ordinary temporaries, recover handles the copies of in-place writes. Trouble with a
 * record is logged and does not stop the save.
 */
#include "zoxapp/files/save_records.h"

#include "zoxapp/files/file_io.h"
#include "zoxapp/files/valid_text.h"

#include "zox_part_preferences/native/standard_defaults.h"
#include "zox_process/log/log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace zoxapp::files {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using zox_process::UniqueFd;

constexpr std::string_view kLogTarget = "zoxapp::files";
constexpr std::string_view kSuffix = ".save";
// Ample for two paths in hex: at 4096 bytes each they take 16384 digits. A longer file is read cut
// off, fails to parse and is removed as unreadable.
constexpr std::size_t kRecordLimit = 64 * 1024;

void warn(const std::string &message) {
    zox_process::log::warn(kLogTarget, message);
}

// Paths are bytes, not always UTF-8: kept as hex so they come back exactly.
std::string hex(const std::string &bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Unsigned, because byte 0xc3 as a signed char is -61 and its shift would index before the
    // table.
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Accepts just what hex writes: "2f61" gives "/a" (2 * 16 + 15 = 47, 6 * 16 + 1 = 97). An odd
// length or an upper-case digit gives nothing.
std::optional<std::string> unhex(const Json &value) {
    if (!value.is_string())
        return std::nullopt;
    const auto &text = value.get_ref<const std::string &>();
    if (text.size() % 2 != 0)
        return std::nullopt;
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += char(hi * 16 + lo);
    }
    return out;
}

struct Record {
    fs::path temporary, target;
    // `copy` means the target is written in place and the temporary holds its new text, `complete`
    // that this text is whole and synced, `made` that dev and ino were recorded.
    bool copy = false, complete = false, made = false;
    std::uint64_t dev = 0, ino = 0;
};

std::optional<Record> parse(const std::string &text) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    auto temporary = unhex(j.value("temporary", Json()));
    auto target = unhex(j.value("target", Json()));
    if (!temporary || !target || temporary->empty())
        return std::nullopt;
    Record r;
    r.temporary = *temporary;
    r.target = *target;
    r.copy = j.value("copy", false);
    r.complete = j.value("complete", false);
    // The first note of a save is written before its temporary exists and has no inode, so `made`
    // stays false and is_recorded will not vouch for a file of that name.
    if (j.contains("dev") && j["dev"].is_number_unsigned() && j.contains("ino") &&
        j["ino"].is_number_unsigned()) {
        r.made = true;
        r.dev = j["dev"].get<std::uint64_t>();
        r.ino = j["ino"].get<std::uint64_t>();
    }
    return r;
}

// A record no save holds, locked now by this caller; nothing when its save
// still runs or ended meanwhile. `record` is empty when it cannot be read.
struct Taken {
    UniqueFd fd;
    std::optional<Record> record;
};

std::optional<Taken> take(const fs::path &path) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    // flock belongs to the open descriptor, so this also fails against a save running in the same
    // process. It does not wait: a held record is skipped.
    if (!fd || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return std::nullopt;
    struct stat held {
    }, named{};
    // Between open and flock the save may have removed its record and let go. The lock would then
    // be on a file without a name, so the inode held is compared with the one now at the path.
    if (::fstat(fd.get(), &held) != 0 || ::lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
        held.st_ino != named.st_ino)
        return std::nullopt;
    std::string text(std::min<std::size_t>(std::size_t(held.st_size), kRecordLimit), '\0');
    ssize_t n = ::pread(fd.get(), text.data(), text.size(), 0);
    text.resize(n > 0 ? std::size_t(n) : 0);
    return Taken{std::move(fd), parse(text)};
}

// Whether the path still names the very file the save made.
bool is_recorded(const Record &r) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link put under the name counts as another file.
    return r.made && ::lstat(r.temporary.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           std::uint64_t(st.st_dev) == r.dev && std::uint64_t(st.st_ino) == r.ino;
}

void remove_file(const fs::path &path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        warn("cannot remove `" + path.string() + "`: " + std::strerror(errno));
}

// Calls `each` for the readable records nobody holds, and clears away unreadable ones and
// abandoned ".new" files. A folder that cannot be opened sets `ec` and yields no records.
template <class Each> void each_record(const fs::path &folder, Each each) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        const std::string name = path.filename().string();
        if (name.starts_with(".") && name.ends_with(".new")) {
            // Made by a save killed before its record took its name: it names nothing yet.
            UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
            if (fd && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
                remove_file(path);
            continue;
        }
        if (!name.ends_with(kSuffix))
            continue;
        auto taken = take(path);
        if (!taken)
            continue;
        if (!taken->record) {
            remove_file(path); // a save killed while writing its record made nothing yet
            continue;
        }
        // `taken` keeps the lock until the call returns, so no other sweep or recover can act on
        // the same record meanwhile.
        each(path, *taken->record);
    }
}

} // namespace

void SaveRecords::Held::note(const fs::path &temporary, const fs::path &target, const struct stat *made,
                             bool copy, bool complete) {
    if (!fd_)
        return;
    Json j{{"temporary", hex(temporary.string())},
           {"target", hex(target.string())},
           {"copy", copy},
           {"complete", complete}};
    if (made) {
        j["dev"] = std::uint64_t(made->st_dev);
        j["ino"] = std::uint64_t(made->st_ino);
    }
    const std::string text = j.dump();
    int error = pwrite_all(fd_.get(), text, 0);
    // Needed because the new text can be shorter: when `complete` goes from false to true it loses
    // one character, and the old closing brace left behind would make the record unreadable.
    if (error == 0 && ::ftruncate(fd_.get(), off_t(text.size())) != 0)
        error = errno;
    // Synced just for `complete`, because the target is overwritten next: after a power loss the
    // record must already lead to the copy.
    if (error == 0 && complete && ::fdatasync(fd_.get()) != 0)
        error = errno;
    if (error != 0)
        warn("cannot write the save record `" + path_.string() + "`: " + std::strerror(error));
}

// Closing the descriptor frees the lock but leaves the file, so a later recover can take the
// record and offer the copy. With the descriptor gone, later calls of note or drop do nothing.
void SaveRecords::Held::keep() {
    fd_.reset();
    path_.clear();
}

void SaveRecords::Held::drop() {
    if (!fd_)
        return;
    // Removed while still held, so nobody finds it unheld and takes it for a killed save's.
    remove_file(path_);
    fd_.reset();
    path_.clear();
}

SaveRecords::Held SaveRecords::hold() const {
    if (folder_.empty())
        return {};
    std::error_code ec;
    fs::create_directories(folder_.parent_path(), ec);
    // The last folder is made separately to give it mode 0700; one that already exists is fine.
    if (ec || (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST)) {
        warn("cannot make the save records folder `" + folder_.string() +
             "`: " + (ec ? ec.message() : std::strerror(errno)));
        return {};
    }
    const std::string id = random_suffix() + random_suffix();
    // Locked before it takes its name: no one ever sees it unheld.
    const fs::path fresh = folder_ / ("." + id + ".new");
    const fs::path path = folder_ / (id + std::string(kSuffix));
    UniqueFd fd(::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) {
        warn("cannot make a save record in `" + folder_.string() + "`: " + std::strerror(errno));
        return {};
    }
    // A sweep can lock or remove the ".new" file before this lock is taken. The save then goes on
    // with an empty Held, on which note does nothing.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ::rename(fresh.c_str(), path.c_str()) != 0) {
        warn("cannot hold a save record in `" + folder_.string() + "`: " + std::strerror(errno));
        remove_file(fresh);
        return {};
    }
    return Held(path, std::move(fd));
}

void SaveRecords::sweep(int dir) const {
    struct stat here {};
    if (folder_.empty() || ::fstat(dir, &here) != 0)
        return;
    each_record(folder_, [&](const fs::path &path, const Record &r) {
        // A copy may be the one whole text left of a broken save, so it is left to recover.
        if (r.copy)
            return;
        struct stat there {};
        // Folders are compared by device and inode, as one folder can be reached by several paths.
        // Records of other folders, or of one that cannot be reached now, stay for a later sweep.
        if (::stat(r.temporary.parent_path().c_str(), &there) != 0 || there.st_dev != here.st_dev ||
            there.st_ino != here.st_ino)
            return;
        if (is_recorded(r))
            remove_file(r.temporary);
        remove_file(path);
    });
}

std::vector<fs::path> SaveRecords::recover() const {
    std::vector<fs::path> out;
    if (folder_.empty())
        return out;
    each_record(folder_, [&](const fs::path &path, const Record &r) {
        if (!r.copy)
            return;
        if (!is_recorded(r)) {
            remove_file(path);
            return;
        }
        // Unfinished, the copy was never more than a draft: its target was not touched yet.
        if (!r.complete) {
            remove_file(r.temporary);
            remove_file(path);
            return;
        }
        auto text = read_file(r.temporary, kMaxDocumentBytes);
        // The target already holds the new text, so the write got through and the copy is spare. A
        // copy that cannot be read does not pass this test and is offered below.
        if (text && holds_exactly(r.target, *text)) {
            remove_file(r.temporary);
            remove_file(path);
            return;
        }
        warn("a save of `" + r.target.string() + "` was interrupted; its new text is in `" +
             r.temporary.string() + "`, opened now");
        out.push_back(r.temporary);
        // The record goes but the copy stays: it is returned once, and from here on these records
        // no longer track it.
        remove_file(path);
    });
    return out;
}

SaveRecords app_save_records() {
    const fs::path file = zox_part_preferences::standard_defaults().file();
    return file.empty() ? SaveRecords() : SaveRecords(file.parent_path() / "save-records");
}

} // namespace zoxapp::files
