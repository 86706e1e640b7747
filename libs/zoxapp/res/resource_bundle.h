#pragma once
// The bundle that holds the application's packaged assets. On Linux a bundle
// is its resource folder, and it has no asset catalog of colours.
#include <cstddef>
#include <filesystem>

namespace zoxapp::res {

struct ResourceBundle {
    std::filesystem::path folder;

    // The bundle this module ships in: the program's resource folder (empty
    // when the program has none).
    static ResourceBundle module();

    bool operator==(const ResourceBundle &) const = default;
};

// Folds a further hash into a running one, so that the order of the parts counts.
inline std::size_t combine_hash(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

} // namespace zoxapp::res

template <> struct std::hash<zoxapp::res::ResourceBundle> {
    std::size_t operator()(const zoxapp::res::ResourceBundle &bundle) const noexcept {
        return std::filesystem::hash_value(bundle.folder);
    }
};
