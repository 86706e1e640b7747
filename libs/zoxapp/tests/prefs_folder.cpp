// Before any test runs, ZOX_DATA_DIR points at a scratch folder, so the user
// defaults never touch the real home.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {
struct Folder {
    std::filesystem::path path;
    Folder() {
        const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
        auto base =
            scratch && *scratch ? std::filesystem::path(scratch) : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(base);
        std::string tmpl = (base / "zoxapp-prefs-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("cannot make a scratch folder");
        ::setenv("ZOX_DATA_DIR", tmpl.c_str(), 1);
        path = tmpl;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
const Folder kFolder;
} // namespace
