#include "zox_part_preferences/native/standard_defaults.h"

#include "zox_process/storage/folders.h"

namespace zox_part_preferences {

platform::foundation::UserDefaults &standard_defaults() {
    // Never destroyed, so a preference written from an exit hook still works;
    // every write is already on disk, so nothing is lost by not tearing it down.
    static auto *defaults = [] {
        auto folder = zox_process::storage::config_dir();
        return new platform::foundation::UserDefaults(folder ? *folder / "user-defaults.json"
                                                             : std::filesystem::path());
    }();
    return *defaults;
}

} // namespace zox_part_preferences
