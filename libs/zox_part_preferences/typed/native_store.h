#pragma once
// The application's user defaults as a store.
#include "zox_part_preferences/typed/store.h"

namespace zox_part_preferences::typed {

class NativeStore : public Store {
public:
    std::optional<std::string> get(std::string_view key) override;
    bool set(std::string_view key, std::string_view value) override;
    bool remove(std::string_view key) override;
    bool remove_lasting(std::string_view key) override;
};

} // namespace zox_part_preferences::typed
