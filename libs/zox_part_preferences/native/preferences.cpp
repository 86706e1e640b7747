/*
 * Reads and writes strings through the one shared defaults object, following each accepted change
 * with synchronize().
 */
#include "zox_part_preferences/native/preferences.h"

#include "zox_part_preferences/native/standard_defaults.h"

namespace zox_part_preferences {

std::optional<std::string> get(std::string_view key) {
    return standard_defaults().string_for_key(key);
}

bool set(std::string_view key, std::string_view value) {
    auto &defaults = standard_defaults();
    // False here means nothing was stored; false from synchronize() below means the value is held
    // in memory but not saved.
    if (!defaults.set_object(key, std::string(value)))
        return false;
    return defaults.synchronize();
}

bool remove(std::string_view key) {
    // Drops the disk result, so true does not promise that the removal was saved.
    return detail::remove_reporting(key).was_present;
}

bool contains(std::string_view key) {
    return standard_defaults().object_for_key(key).has_value();
}

namespace detail {

RemoveOutcome remove_reporting(std::string_view key) {
    auto &defaults = standard_defaults();
    // Must be read before the removal, which would make it false.
    bool present = defaults.object_for_key(key).has_value();
    defaults.remove_object(key);
    bool synchronized = defaults.synchronize(); // even for a missing key: earlier unsaved writes go out
    return {present, synchronized};
}

} // namespace detail

} // namespace zox_part_preferences
