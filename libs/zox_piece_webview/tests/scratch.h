#pragma once
// Folders and files of the tests that write to disk: below the folder CTest
// gives the run (ZOX_TEST_SCRATCH), or /tmp when run by hand.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zox_piece_webview::testing {

inline std::filesystem::path scratch_root() {
    const char *base = std::getenv("ZOX_TEST_SCRATCH");
    return std::filesystem::path(base ? base : "/tmp");
}

// The folder emptied of what an earlier run left there.
inline std::filesystem::path fresh_dir(const std::filesystem::path &dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::filesystem::path fresh_scratch(const std::string &name) {
    return fresh_dir(scratch_root() / name);
}

inline std::string read_file(const std::filesystem::path &p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace zox_piece_webview::testing
