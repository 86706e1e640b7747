#pragma once
// The unsaved work of every editor instance, under the one recovery key of
// the user defaults: each instance keeps its page's latest recovery text as
// its own entry and holds a liveness lock (an flock on "<id>.lock" in a folder
// beside the defaults file) while it runs. Each change of the key is one
// read-modify-write under the defaults file's lock, so instances never lose
// each other's entries, and a starting instance takes over only the entries
// of instances whose lock is free: it restores them once, and they stay
// stored as its own until its page sends a newer recovery.
//
// The stored value: {"instances": {"<id>": ["<recovery text>", ...], ...}}.
// A value of the older shape (the page's recovery text itself) reads as the
// entry of an instance that is gone.
#include "platform/foundation/user_defaults.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zoxapp::files {

// The recovery texts stored per instance id; the older shape is under "".
using RecoveryEntries = std::map<std::string, std::vector<std::string>>;

RecoveryEntries parse_recovery(std::string_view stored);

class RecoveryInstance {
public:
    // Nothing is created before the first store or take-over; an empty
    // folder means no locks (defaults kept in memory only).
    RecoveryInstance(platform::foundation::UserDefaults &defaults, std::filesystem::path folder);
    ~RecoveryInstance();
    RecoveryInstance(const RecoveryInstance &) = delete;
    RecoveryInstance &operator=(const RecoveryInstance &) = delete;

    const std::string &id() const { return id_; }

    // The page's whole recovery text becomes this instance's entry; an empty
    // one (nothing unsaved) removes the entry. True when it is on disk.
    bool store(std::string text);

    // This instance's own texts, then those of every instance that is gone,
    // which become its own; lock files of gone instances are removed. Only
    // texts the page reads are given: of a damaged one, the whole documents
    // before the damage, while the text itself is kept in a file beside the
    // defaults (named in the log) and no longer stored.
    std::vector<std::string> take_over();

private:
    bool hold();
    bool gone(const std::string &id) const;
    void sweep(const RecoveryEntries &kept) const;

    platform::foundation::UserDefaults &defaults_;
    std::filesystem::path folder_;
    std::string id_;
    int lock_ = -1;
};

// An instance over the application's user defaults, its locks beside them.
std::shared_ptr<RecoveryInstance> make_recovery_instance();

} // namespace zoxapp::files
