#include "zox_part_preferences/typed/native_store.h"

#include "zox_part_preferences/native/preferences.h"

namespace zox_part_preferences::typed {

std::optional<std::string> NativeStore::get(std::string_view key) {
    return zox_part_preferences::get(key);
}

bool NativeStore::set(std::string_view key, std::string_view value) {
    return zox_part_preferences::set(key, value);
}

bool NativeStore::remove(std::string_view key) {
    return zox_part_preferences::remove(key);
}

bool NativeStore::remove_lasting(std::string_view key) {
    // The key is gone from this process at once; only the disk can say
    // whether it stays gone.
    bool synchronized = zox_part_preferences::detail::remove_reporting(key).synchronized;
    return synchronized && !get(key).has_value();
}

} // namespace zox_part_preferences::typed
