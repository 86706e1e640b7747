#include "zoxapp/files/recovery.h"

#include "zoxapp/files/files.h"
#include "zoxapp/files/recovery_text.h"

#include "zox_part_preferences/native/standard_defaults.h"
#include "zox_process/log/log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zoxapp::files {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using platform::foundation::DefaultsValue;

constexpr const char *kLogTarget = "zoxapp::recovery";
constexpr std::string_view kLockSuffix = ".lock";

bool new_shape(const Json &value) {
    if (!value.is_object())
        return false;
    auto it = value.find("instances");
    if (it == value.end() || !it->is_object())
        return false;
    for (const auto &texts : *it) {
        if (!texts.is_array())
            return false;
        for (const auto &text : texts)
            if (!text.is_string())
                return false;
    }
    return true;
}

// The stored value's entries as {id: [texts]}; anything else that is stored
// is an older value, kept whole as a gone instance's entry.
Json instances_of(const std::optional<DefaultsValue> &stored) {
    const std::string *text = stored ? std::get_if<std::string>(&*stored) : nullptr;
    if (!text || text->empty())
        return Json::object();
    Json parsed = Json::parse(*text, nullptr, false);
    if (!parsed.is_discarded() && new_shape(parsed))
        return std::move(parsed["instances"]);
    Json old = Json::object();
    old[""] = Json::array({*text});
    return old;
}

std::optional<DefaultsValue> stored_value(Json instances) {
    if (instances.empty())
        return std::nullopt;
    return Json{{"instances", std::move(instances)}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string fresh_id() {
    std::random_device random;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 4; ++i) {
        std::uint32_t bits = random();
        for (int j = 0; j < 8; ++j, bits >>= 4)
            id.push_back(kHex[bits & 0xf]);
    }
    return id;
}

// Only ids this code makes name a lock file: a stored id never builds a path.
bool lockable_id(std::string_view id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

fs::path lock_path(const fs::path &folder, std::string_view id) {
    return folder / (std::string(id) + std::string(kLockSuffix));
}

void warn(const std::string &message) {
    ZOX_LOG_AT(zox_process::log::Level::Warn, kLogTarget, message);
}

// A new file "<defaults>.damaged-recovery-<UTC>[-n]" beside the defaults file
// holding the text, on disk before this returns; nothing when it cannot be made.
std::optional<fs::path> keep_beside(const fs::path &defaults_file, std::string_view text) {
    if (defaults_file.empty())
        return std::nullopt;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    const std::string base = defaults_file.string() + ".damaged-recovery-" + stamp;
    for (int n = 1; n < 1000; ++n) {
        const fs::path path = n == 1 ? base : base + "-" + std::to_string(n);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            warn("recovery: cannot make `" + path.string() + "`: " + std::strerror(errno));
            return std::nullopt;
        }
        const char *p = text.data();
        std::size_t left = text.size();
        bool ok = true;
        while (ok && left > 0) {
            const ssize_t put = ::write(fd, p, left);
            if (put < 0 && errno == EINTR)
                continue;
            ok = put > 0;
            if (ok) {
                p += put;
                left -= static_cast<std::size_t>(put);
            }
        }
        ok = ok && ::fsync(fd) == 0;
        if (::close(fd) != 0)
            ok = false;
        if (!ok) {
            warn("recovery: cannot write `" + path.string() + "`: " + std::strerror(errno));
            ::unlink(path.c_str());
            return std::nullopt;
        }
        return path;
    }
    return std::nullopt;
}

// The text as the page reads it. A damaged one is kept in a file of its own
// first (so `keep` may give up the stored copy) and only what reads of it
// goes on.
RecoveryText check_recovery(const fs::path &defaults_file, const std::string &stored, bool &keep) {
    RecoveryText out = readable_recovery(stored);
    keep = true;
    if (!out.damaged)
        return out;
    const auto aside = keep_beside(defaults_file, stored);
    const std::string kept = aside ? "kept it as `" + aside->string() + "`"
                                   : std::string("kept it in the user defaults as it was");
    keep = !aside;
    if (out.documents == 0)
        warn("recovery: a stored recovery text (" + std::to_string(stored.size()) +
             " bytes) is not one the page reads; " + kept +
             "; no document in it could be read, so none is restored");
    else
        warn("recovery: a stored recovery text (" + std::to_string(stored.size()) +
             " bytes) is not one the page reads; " + kept + " and restored the " +
             (out.documents == 1 ? std::string("whole document")
                                 : std::to_string(out.documents) + " whole documents") +
             " read from it");
    return out;
}

} // namespace

RecoveryEntries parse_recovery(std::string_view stored) {
    RecoveryEntries out;
    const Json instances = instances_of(DefaultsValue{std::string(stored)});
    for (const auto &[id, texts] : instances.items())
        out[id] = texts.get<std::vector<std::string>>();
    return out;
}

RecoveryInstance::RecoveryInstance(platform::foundation::UserDefaults &defaults, std::filesystem::path folder)
    : defaults_(defaults), folder_(std::move(folder)), id_(fresh_id()) {}

RecoveryInstance::~RecoveryInstance() {
    if (lock_ < 0)
        return;
    // Removed while still held, so nobody finds the file unlocked and takes it for a crash.
    ::unlink(lock_path(folder_, id_).c_str());
    ::close(lock_);
}

bool RecoveryInstance::hold() {
    if (lock_ >= 0)
        return true;
    if (folder_.empty())
        return false;
    std::error_code ec;
    fs::create_directories(folder_.parent_path(), ec);
    if (ec || (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST)) {
        warn("recovery: cannot make `" + folder_.string() +
             "`: " + (ec ? ec.message() : std::strerror(errno)));
        return false;
    }
    // Locked before it takes its name: no one ever sees it unlocked.
    const fs::path fresh = folder_ / ("." + id_ + ".new");
    const int fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        warn("recovery: cannot make a lock in `" + folder_.string() + "`: " + std::strerror(errno));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(fresh.c_str(), lock_path(folder_, id_).c_str()) != 0) {
        warn("recovery: cannot hold a lock in `" + folder_.string() + "`: " + std::strerror(errno));
        ::unlink(fresh.c_str());
        ::close(fd);
        return false;
    }
    lock_ = fd;
    return true;
}

// Called under the defaults file's lock, so two starting instances never both
// take one gone instance's entry.
bool RecoveryInstance::gone(const std::string &id) const {
    if (id == id_)
        return false;
    if (!lockable_id(id))
        return true; // the older shape, or an id no instance ever holds
    if (folder_.empty())
        return false;
    const fs::path path = lock_path(folder_, id);
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT; // ended cleanly, or the folder went; unsure otherwise
    const bool unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (unheld)
        ::unlink(path.c_str());
    ::close(fd);
    return unheld;
}

// The lock files of instances that ended without a clean end and left no entry.
void RecoveryInstance::sweep(const RecoveryEntries &kept) const {
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.ends_with(kLockSuffix))
            continue;
        const std::string id = name.substr(0, name.size() - kLockSuffix.size());
        if (lockable_id(id) && !kept.contains(id))
            (void)gone(id);
    }
}

bool RecoveryInstance::store(std::string text) {
    if (!hold() && !text.empty())
        warn("recovery: kept without a liveness lock; another instance may restore it too");
    return defaults_.update(kRecoveryKey, [&](std::optional<DefaultsValue> stored) {
        Json instances = instances_of(stored);
        if (text.empty())
            instances.erase(id_);
        else
            instances[id_] = Json::array({std::move(text)});
        return stored_value(std::move(instances));
    });
}

std::vector<std::string> RecoveryInstance::take_over() {
    // Held first: what this instance takes must never look gone itself.
    (void)hold();
    std::vector<std::string> out;
    (void)defaults_.update(kRecoveryKey, [&](std::optional<DefaultsValue> stored) {
        Json instances = instances_of(stored);
        Json mine = instances.contains(id_) ? std::move(instances[id_]) : Json::array();
        RecoveryEntries alive;
        for (auto it = instances.begin(); it != instances.end();) {
            if (it.key() != id_ && gone(it.key())) {
                for (auto &text : *it)
                    mine.push_back(std::move(text));
                it = instances.erase(it);
            } else {
                alive[it.key()];
                ++it;
            }
        }
        if (!folder_.empty())
            sweep(alive);
        // What the page cannot read is not sent to it; once kept aside, only what reads stays stored.
        Json checked = Json::array();
        for (auto &text : mine) {
            if (text.get_ref<const std::string &>().empty())
                continue; // nothing unsaved
            bool keep = true;
            RecoveryText readable = check_recovery(defaults_.file(), text.get<std::string>(), keep);
            if (!readable.text.empty())
                out.push_back(readable.text);
            if (keep)
                checked.push_back(std::move(text));
            else if (!readable.text.empty())
                checked.push_back(std::move(readable.text));
        }
        mine = std::move(checked);
        if (mine.empty())
            instances.erase(id_);
        else
            instances[id_] = std::move(mine);
        return stored_value(std::move(instances));
    });
    return out;
}

std::shared_ptr<RecoveryInstance> make_recovery_instance() {
    auto &defaults = zox_part_preferences::standard_defaults();
    const fs::path file = defaults.file();
    return std::make_shared<RecoveryInstance>(
        defaults, file.empty() ? fs::path() : file.parent_path() / "recovery-instances");
}

} // namespace zoxapp::files
