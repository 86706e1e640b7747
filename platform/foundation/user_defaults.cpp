#include "platform/foundation/user_defaults.h"

#include "platform/foundation/detail/atomic_file.h"
#include "platform/foundation/detail/salvage.h"
#include "zox_process/log/log.h"
#include "zox_process/text/utf8.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace platform::foundation {

namespace {

constexpr const char *kLogTarget = "platform::foundation";
constexpr auto kWarn = zox_process::log::Level::Warn;

using Json = nlohmann::json;

std::optional<DefaultsValue> to_value(const Json &json) {
    switch (json.type()) {
    case Json::value_t::boolean:
        return DefaultsValue{json.get<bool>()};
    case Json::value_t::number_integer:
        return DefaultsValue{json.get<std::int64_t>()};
    case Json::value_t::number_unsigned: {
        auto u = json.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return DefaultsValue{static_cast<std::int64_t>(u)};
    }
    case Json::value_t::number_float:
        return DefaultsValue{json.get<double>()};
    case Json::value_t::string:
        return DefaultsValue{json.get<std::string>()};
    default:
        return std::nullopt;
    }
}

std::expected<Json, SetObjectError> to_json(DefaultsValue value) {
    if (auto *text = std::get_if<std::string>(&value)) {
        if (!zox_process::utf8::is_valid(*text))
            return std::unexpected(SetObjectError::TextNotUtf8);
        return Json(std::move(*text));
    }
    if (auto *d = std::get_if<double>(&value)) {
        if (!std::isfinite(*d))
            return std::unexpected(SetObjectError::NotFinite);
        return Json(*d);
    }
    if (auto *i = std::get_if<std::int64_t>(&value))
        return Json(*i);
    return Json(std::get<bool>(value));
}

// What the file holds right now.
struct FileContents {
    enum class Kind { Missing, Object, Unusable } kind;
    Json object;     // Object only
    std::string why; // Unusable only
};

FileContents read_contents(const std::filesystem::path &file) {
    auto contents = detail::read_file(file);
    if (!contents)
        return {FileContents::Kind::Unusable, {}, "cannot be read (" + contents.error().describe() + ")"};
    if (!*contents)
        return {FileContents::Kind::Missing, Json::object(), {}};
    Json parsed = Json::parse(**contents, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded())
        return {FileContents::Kind::Unusable, {}, "is not valid JSON"};
    // The parser takes a NUL for the end of its input; JSON text holds none
    // (not even in a string), so one here means bytes after the value.
    if ((*contents)->find('\0') != std::string::npos)
        return {FileContents::Kind::Unusable, {}, "has bytes after its JSON value"};
    if (!parsed.is_object())
        return {FileContents::Kind::Unusable, {}, "does not hold a JSON object"};
    return {FileContents::Kind::Object, std::move(parsed), {}};
}

// "`a`, `b` and `c`", at most a few of them named.
std::string key_list(const Json &members) {
    constexpr std::size_t kNamed = 10;
    std::vector<std::string> names;
    for (const auto &[key, value] : members.items())
        names.push_back("`" + key + "`");
    std::string out;
    const std::size_t named = std::min(names.size(), kNamed);
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0)
            out += i + 1 == named && named == names.size() ? " and " : ", ";
        out += names[i];
    }
    if (named < names.size())
        out += " and " + std::to_string(names.size() - named) + " more";
    return out;
}

// The lock every process writing `target` takes, beside the file itself so
// that all the paths and links that lead to one file share it.
std::filesystem::path lock_file_for(const std::filesystem::path &target) {
    return target.string() + ".lock";
}

} // namespace

class UserDefaults::Impl {
public:
    explicit Impl(std::filesystem::path file) : file_(std::move(file)) {}

    // Runs f on the values, loading them first if this is the first use.
    template <class F> decltype(auto) with_values(F &&f) {
        std::lock_guard lock(mutex_);
        load_once();
        return std::forward<F>(f)(values_);
    }

    // Called inside with_values: the key is this process's to write, whether
    // it now holds a value or was removed.
    void mark_changed(std::string key) { changed_.insert(std::move(key)); }

    // Writes this process's changes over what the file holds now (another
    // process may have written it since we read it), under the lock all
    // writers take, and takes up what the others wrote.
    bool synchronize() {
        std::lock_guard lock(mutex_);
        load_once();
        if (!writable())
            return false;
        // A link stays a link: the new file goes where it points.
        const std::filesystem::path target = detail::resolve_links(file_);
        if (changed_.empty()) {
            // Atomic renames mean a read without the lock sees a whole file.
            auto current = read_contents(target);
            if (current.kind != FileContents::Kind::Unusable) {
                values_ = std::move(current.object);
                return true;
            }
        }
        return write_locked(target, nullptr);
    }

    bool update(const std::string &key, const Change &change) {
        std::lock_guard lock(mutex_);
        load_once();
        if (!writable()) {
            // Nothing can reach a file: this view is all there is.
            (void)take_change(key, change, values_);
            return false;
        }
        bool accepted = true;
        const bool written = write_locked(detail::resolve_links(file_), [&](const Json &stored) {
            accepted = take_change(key, change, stored);
        });
        return written && accepted;
    }

    const std::filesystem::path &file() const { return file_; }

private:
    bool writable() {
        if (file_.empty())
            return false;
        if (blocked_) {
            ZOX_LOG_AT(kWarn, kLogTarget,
                       "user defaults: not writing `" + file_.string() +
                           "`: the unreadable file there could not be moved aside");
            return false;
        }
        return true;
    }

    // Sets this view's value of the key to what `change` makes of the one in `stored`.
    bool take_change(const std::string &key, const Change &change, const Json &stored) {
        auto it = stored.find(key);
        std::optional<DefaultsValue> next = change(it == stored.end() ? std::nullopt : to_value(*it));
        if (!next) {
            values_.erase(key);
        } else {
            auto json = to_json(std::move(*next));
            if (!json)
                return false;
            values_[key] = std::move(*json);
        }
        changed_.insert(key);
        return true;
    }

    // Under the lock: `before` (when given) sees what the file holds and may
    // change this view; then this process's changes go over the file's values.
    bool write_locked(const std::filesystem::path &target,
                      const std::function<void(const Json &stored)> &before) {
        std::error_code ec;
        if (!target.parent_path().empty())
            std::filesystem::create_directories(target.parent_path(), ec);
        if (ec)
            return cannot_write(detail::FileError{"create folder", ec.value()});
        auto file_lock = detail::FileLock::acquire(lock_file_for(target));
        if (!file_lock)
            return cannot_write(file_lock.error());
        return write_held(target, read_contents(target), before);
    }

    // write_locked once the lock is held and the file read.
    bool write_held(const std::filesystem::path &target, FileContents current,
                    const std::function<void(const Json &stored)> &before) {
        Json merged;
        bool differs = false;
        if (current.kind == FileContents::Kind::Unusable) {
            auto salvaged = keep_aside(target, current.why, "wrote this process's values in its place",
                                       "wrote them with this process's values in its place");
            if (!salvaged)
                return false;
            // Our whole view is the best copy left, but for what the file
            // held that this process never changed.
            merged = values_;
            for (auto &[key, value] : salvaged->items())
                if (!changed_.contains(key))
                    merged[key] = std::move(value);
            differs = true;
        } else {
            merged = std::move(current.object);
        }
        if (before)
            before(merged);
        for (const auto &key : changed_) {
            auto ours = values_.find(key);
            auto theirs = merged.find(key);
            if (ours == values_.end()) {
                if (theirs != merged.end()) {
                    merged.erase(theirs);
                    differs = true;
                }
            } else if (theirs == merged.end() || *theirs != *ours) {
                merged[key] = *ours;
                differs = true;
            }
        }
        if (differs && !write(target, merged))
            return false;
        values_ = std::move(merged);
        changed_.clear();
        return true;
    }

    void load_once() {
        if (loaded_)
            return;
        loaded_ = true;
        values_ = Json::object();
        if (file_.empty())
            return;
        const std::filesystem::path target = detail::resolve_links(file_);
        remove_stale_temporaries(target);
        auto current = read_contents(target);
        if (current.kind != FileContents::Kind::Unusable) {
            values_ = std::move(current.object);
            return;
        }
        // Under the lock, so that what is read back from the file is written
        // in its place before any other writer comes.
        auto file_lock = detail::FileLock::acquire(lock_file_for(target));
        if (file_lock) {
            current = read_contents(target); // another writer may have replaced it meanwhile
            if (current.kind != FileContents::Kind::Unusable) {
                values_ = std::move(current.object);
                return;
            }
        }
        auto salvaged = keep_aside(target, current.why, "started empty", "restored them");
        if (!salvaged || salvaged->empty())
            return;
        for (const auto &[key, value] : salvaged->items())
            changed_.insert(key);
        values_ = std::move(*salvaged);
        // Written at once: a failure leaves them pending for the next synchronize.
        if (file_lock)
            (void)write_held(target, read_contents(target), nullptr);
    }

    // A crash during a write leaves its temporary file behind. Under the lock,
    // any there is stale: a live writer holds the lock while its file exists.
    static void remove_stale_temporaries(const std::filesystem::path &target) {
        if (!detail::has_temporaries(target))
            return; // the common case takes no lock and creates no lock file
        if (auto lock = detail::FileLock::acquire(lock_file_for(target)))
            detail::remove_temporaries(target);
    }

    bool write(const std::filesystem::path &target, const Json &values) {
        std::string text;
        try {
            text = values.dump(4) + "\n";
        } catch (const Json::exception &e) {
            ZOX_LOG_AT(kWarn, kLogTarget,
                       "user defaults: cannot encode `" + file_.string() + "`: " + e.what());
            return false;
        }
        auto written = detail::replace_file(target, text);
        if (!written)
            return cannot_write(written.error());
        return true;
    }

    bool cannot_write(const detail::FileError &error) {
        ZOX_LOG_AT(kWarn, kLogTarget,
                   "user defaults: cannot write `" + file_.string() + "` (" + error.describe() + ")");
        return false;
    }

    // A file we cannot use is never written over: it may be the only copy of
    // the user's settings. It is moved aside byte for byte, and the members
    // that come whole before the damage are read back from that copy. Nothing
    // (and nothing is written from now on) when it cannot be moved out of the way.
    // `nothing` and `some` say in the log what follows, as nothing or something was read back.
    std::optional<Json> keep_aside(const std::filesystem::path &target, const std::string &why,
                                   std::string_view nothing, std::string_view some) {
        auto aside = detail::move_aside(target, "corrupt");
        if (!aside) {
            blocked_ = true;
            ZOX_LOG_AT(kWarn, kLogTarget,
                       "user defaults: `" + target.string() + "` " + why + " and cannot be moved aside (" +
                           aside.error().describe() + "); changes will not be written");
            return std::nullopt;
        }
        Json salvaged = Json::object();
        auto kept = detail::read_file(*aside);
        if (kept && *kept)
            salvaged = detail::whole_leading_members(**kept);
        const std::string head =
            "user defaults: `" + target.string() + "` " + why + "; kept it as `" + aside->string() + "`";
        if (salvaged.empty())
            ZOX_LOG_AT(kWarn, kLogTarget,
                       head + "; nothing in it could be read back, so " + std::string(nothing));
        else
            ZOX_LOG_AT(kWarn, kLogTarget,
                       head + ", read back " + key_list(salvaged) + " from it and " + std::string(some));
        return salvaged;
    }

    const std::filesystem::path file_;
    std::mutex mutex_;
    Json values_;                   // this process's view
    std::set<std::string> changed_; // keys set or removed here since the last write
    bool loaded_ = false;
    bool blocked_ = false;
};

UserDefaults::UserDefaults(std::filesystem::path file) : impl_(std::make_unique<Impl>(std::move(file))) {}
UserDefaults::~UserDefaults() = default;

const std::filesystem::path &UserDefaults::file() const {
    return impl_->file();
}

std::optional<DefaultsValue> UserDefaults::object_for_key(std::string_view key) const {
    return impl_->with_values([&](const Json &values) -> std::optional<DefaultsValue> {
        auto it = values.find(key);
        if (it == values.end())
            return std::nullopt;
        return to_value(*it);
    });
}

namespace {

template <class T> std::optional<T> only(std::optional<DefaultsValue> value) {
    if (!value)
        return std::nullopt;
    if (auto *v = std::get_if<T>(&*value))
        return std::move(*v);
    return std::nullopt;
}

} // namespace

std::optional<std::string> UserDefaults::string_for_key(std::string_view key) const {
    return only<std::string>(object_for_key(key));
}
std::optional<bool> UserDefaults::bool_for_key(std::string_view key) const {
    return only<bool>(object_for_key(key));
}
std::optional<std::int64_t> UserDefaults::integer_for_key(std::string_view key) const {
    return only<std::int64_t>(object_for_key(key));
}
std::optional<double> UserDefaults::double_for_key(std::string_view key) const {
    return only<double>(object_for_key(key));
}

std::expected<void, SetObjectError> UserDefaults::set_object(std::string_view key, DefaultsValue value) {
    if (!zox_process::utf8::is_valid(key))
        return std::unexpected(SetObjectError::KeyNotUtf8);
    auto json = to_json(std::move(value));
    if (!json)
        return std::unexpected(json.error());
    impl_->with_values([&](Json &values) {
        values[std::string(key)] = std::move(*json);
        impl_->mark_changed(std::string(key));
    });
    return {};
}

void UserDefaults::remove_object(std::string_view key) {
    // Marked even when this process does not see the key: another process
    // may have set it since, and the removal must reach the file all the same.
    impl_->with_values([&](Json &values) {
        values.erase(std::string(key));
        impl_->mark_changed(std::string(key));
    });
}

bool UserDefaults::synchronize() {
    return impl_->synchronize();
}

bool UserDefaults::update(std::string_view key, const Change &change) {
    if (!zox_process::utf8::is_valid(key))
        return false;
    return impl_->update(std::string(key), change);
}

} // namespace platform::foundation
