/*
 * Keeps keys and values as owned strings in a hash map, reached through a borrow cell for each
 * call.
 */
#include "zox_part_preferences/typed/memory_store.h"

namespace zox_part_preferences::typed {

std::optional<std::string> MemoryStore::get(std::string_view key) {
    return map_.with([&](const Map &map) -> std::optional<std::string> {
        auto it = map.find(key);
        if (it == map.end())
            return std::nullopt;
        // Returns a copy, so the caller's text outlives later changes to the map.
        return it->second;
    });
}

bool MemoryStore::set(std::string_view key, std::string_view value) {
    map_.with_mut([&](Map &map) { map.insert_or_assign(std::string(key), std::string(value)); });
    return true;
}

bool MemoryStore::remove(std::string_view key) {
    return map_.with_mut([&](Map &map) {
        // Looks up by view without building a string, then erases through the iterator to avoid a
        // second search.
        auto it = map.find(key);
        if (it == map.end())
            return false;
        map.erase(it);
        return true;
    });
}

} // namespace zox_part_preferences::typed
