#pragma once
// String preferences in the application's user defaults. Every write is
// synchronized at once; its result says whether it reached the disk.
#include <optional>
#include <string>
#include <string_view>

namespace zox_part_preferences {

// The text stored under the key; nothing when absent or not a text.
std::optional<std::string> get(std::string_view key);

// Stores the text and synchronizes; true when it is on disk. A key or value
// that is not UTF-8 is refused (false) and nothing changes.
bool set(std::string_view key, std::string_view value);

// Removes the key and synchronizes; true when anything was stored under it.
bool remove(std::string_view key);

// Whether anything (of any kind) is stored under the key.
bool contains(std::string_view key);

namespace detail {

struct RemoveOutcome {
    bool was_present;
    bool synchronized;
};

// remove() that also tells whether the removal reached the disk.
RemoveOutcome remove_reporting(std::string_view key);

} // namespace detail

} // namespace zox_part_preferences
