#pragma once
// While alive, a plain file stands where the config folder was, so every
// write of the user defaults fails (even for root). Restores the folder after.
#include "zox_part_preferences/tests/test_folder.h"

#include <fstream>

namespace zox_part_preferences::test {

class BlockedConfig {
public:
    BlockedConfig() {
        std::filesystem::create_directories(folder());
        std::filesystem::rename(folder(), away());
        std::ofstream(folder()) << "in the way";
    }
    ~BlockedConfig() {
        std::filesystem::remove(folder());
        std::filesystem::rename(away(), folder());
    }

private:
    static std::filesystem::path folder() { return data_folder() / "config"; }
    static std::filesystem::path away() { return data_folder() / "config.away"; }
};

} // namespace zox_part_preferences::test
