/*
 * Creates a unique scratch folder during static initialization, points ZOX_DATA_DIR at it and
 * deletes it when the program exits. The accessors hand out paths inside that one folder, so they
 * may be called only after kFolder has been constructed.
 */
#include "zox_part_preferences/tests/test_folder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace zox_part_preferences::test {

namespace {

std::filesystem::path make_folder() {
    // An empty variable counts as unset and falls back to the system's temporary folder.
    const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
    std::filesystem::path base =
        scratch && *scratch ? std::filesystem::path(scratch) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(base);
    // mkdtemp overwrites the X characters in place, so it needs a writable string, which
    // afterwards holds the real path.
    std::string tmpl = (base / "prefs-XXXXXX").string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("cannot make a scratch folder");
    ::setenv("ZOX_DATA_DIR", tmpl.c_str(), 1);
    return tmpl;
}

// Made before main, so before the first use of the user defaults; removed at exit.
struct Folder {
    std::filesystem::path path = make_folder();
    ~Folder() {
        // With an error code remove_all does not throw on a file system error; an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
const Folder kFolder;

} // namespace

const std::filesystem::path &data_folder() {
    return kFolder.path;
}

std::filesystem::path defaults_file() {
    return kFolder.path / "config" / "user-defaults.json";
}

} // namespace zox_part_preferences::test
