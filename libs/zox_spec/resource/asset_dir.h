#pragma once
// A packaged asset directory, named relative to the asset root.
#include <string>
#include <string_view>

namespace zox_spec::resource {

struct AssetDir {
    std::string name;

    // The directory, "/", then the relative path without its leading slashes; touches no file.
    std::string join(std::string_view relative) const {
        while (relative.starts_with('/'))
            relative.remove_prefix(1);
        return name + "/" + std::string(relative);
    }

    friend bool operator==(const AssetDir &, const AssetDir &) = default;
};

} // namespace zox_spec::resource
