#pragma once
// One application's user defaults, kept as a JSON object in one file. The file
// is read on first use and written only by synchronize, atomically. Safe to use
// from any thread, and from several processes (or instances) on one file: each
// writes only the keys it changed, so none loses another's writes. A file that
// does not read as one JSON object is never written over: it is moved aside as
// "<file>.corrupt-<UTC>", and the members that read whole before the damage
// are taken back from that copy and written in its place.
#include "platform/foundation/defaults_value.h"

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

class UserDefaults {
public:
    // An empty path keeps the values in memory only; synchronize then fails.
    explicit UserDefaults(std::filesystem::path file);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    const std::filesystem::path &file() const;

    // Nothing when the key is absent or holds a kind this layer does not model
    // (such entries are kept in the file as they were).
    std::optional<DefaultsValue> object_for_key(std::string_view key) const;
    std::optional<std::string> string_for_key(std::string_view key) const;
    std::optional<bool> bool_for_key(std::string_view key) const;
    std::optional<std::int64_t> integer_for_key(std::string_view key) const;
    std::optional<double> double_for_key(std::string_view key) const;

    // Replaces the value under the key; a refused value changes nothing.
    std::expected<void, SetObjectError> set_object(std::string_view key, DefaultsValue value);
    void remove_object(std::string_view key);

    // What a key should hold, given what the file holds there now (nothing
    // when absent or of a kind not modelled here); nothing removes the key.
    using Change = std::function<std::optional<DefaultsValue>(std::optional<DefaultsValue> stored)>;

    // A read-modify-write of one key that no other writer can come between:
    // under the lock synchronize takes, `change` runs once on the value the
    // file holds, and its result is written with this process's other
    // changes. `change` does not run when the lock cannot be had; when
    // nothing can be written at all (no file, or an unusable one that could
    // not be moved aside) it runs on this process's own view. A refused
    // result changes nothing. True when the file now holds the result.
    bool update(std::string_view key, const Change &change);

    // Writes the keys set or removed here since the last synchronize over what
    // the file holds now, under an exclusive lock ("<file>.lock" beside it),
    // as a temporary file fsynced and renamed over the old one; then takes up
    // what other writers stored. A file that is a symbolic link stays one: the
    // file it leads to is replaced. True when the file now holds this
    // process's changes.
    bool synchronize();

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace platform::foundation
