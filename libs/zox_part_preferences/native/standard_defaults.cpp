#include "zox_part_preferences/native/standard_defaults.h"

#include "zox_process/storage/folders.h"

namespace zox_part_preferences {

platform::foundation::UserDefaults &standard_defaults() {
    static platform::foundation::UserDefaults defaults = [] {
        auto folder = zox_process::storage::config_dir();
        return platform::foundation::UserDefaults(folder ? *folder / "user-defaults.json"
                                                         : std::filesystem::path());
    }();
    return defaults;
}

} // namespace zox_part_preferences
