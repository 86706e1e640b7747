#pragma once
// A store in memory, for one thread (tests, or a session that must not touch
// the user's defaults). A call made from inside another on the same store
// stops with the borrow check.
#include "zox_part_preferences/typed/store.h"
#include "zox_process/core/borrow_cell.h"

#include <functional>
#include <unordered_map>

namespace zox_part_preferences::typed {

class MemoryStore : public Store {
public:
    std::optional<std::string> get(std::string_view key) override;
    bool set(std::string_view key, std::string_view value) override;
    bool remove(std::string_view key) override;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, std::string, Hash, std::equal_to<>>;

    zox_process::BorrowCell<Map> map_;
};

} // namespace zox_part_preferences::typed
