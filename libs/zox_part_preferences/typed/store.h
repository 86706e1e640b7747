#pragma once
// Where typed preferences are kept, as text under a key.
#include <optional>
#include <string>
#include <string_view>

namespace zox_part_preferences::typed {

class Store {
public:
    virtual ~Store() = default;

    virtual std::optional<std::string> get(std::string_view key) = 0;
    // True when the value was kept (for a persistent store: made durable).
    virtual bool set(std::string_view key, std::string_view value) = 0;
    // True when something was stored under the key.
    virtual bool remove(std::string_view key) = 0;

    // Removes the key and tells whether the removal lasts: by default, whether
    // the store no longer returns the key. A store that writes to disk also
    // needs that write to have succeeded, or the old value comes back on the
    // next launch.
    virtual bool remove_lasting(std::string_view key);
};

} // namespace zox_part_preferences::typed
