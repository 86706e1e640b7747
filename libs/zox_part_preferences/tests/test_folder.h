#pragma once
// The folder this test program may write in: ZOX_DATA_DIR points at it before
// any test runs, so the user defaults never touch the real home.
#include <filesystem>

namespace zox_part_preferences::test {

const std::filesystem::path &data_folder();
std::filesystem::path defaults_file(); // "<data folder>/config/user-defaults.json"

} // namespace zox_part_preferences::test
