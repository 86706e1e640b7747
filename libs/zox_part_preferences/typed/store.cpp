/*
 * Judges a removal by reading the key back, whatever remove itself reported.
 */
#include "zox_part_preferences/typed/store.h"

namespace zox_part_preferences::typed {

bool Store::remove_lasting(std::string_view key) {
    (void)remove(key);
    return !get(key).has_value();
}

} // namespace zox_part_preferences::typed
