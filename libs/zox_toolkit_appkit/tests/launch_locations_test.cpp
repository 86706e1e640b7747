// The core's one form of a location to open is the form the open panel
// gives: GIO's path of the file it names, symlinks kept as named.
#include "zox_core/documents/documents.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The path GIO gives for a command-line argument, as the open panel's files give theirs.
std::optional<std::string> gio_path(const std::string &entry, const std::string &cwd) {
    GFile *file = g_file_new_for_commandline_arg_and_cwd(entry.c_str(), cwd.c_str());
    char *path = g_file_get_path(file);
    std::optional<std::string> out = path ? std::optional<std::string>(path) : std::nullopt;
    g_free(path);
    g_object_unref(file);
    return out;
}

TEST(LaunchLocations, AreThePathsGioGivesForTheSameFile) {
    const char *root = std::getenv("ZOX_TEST_SCRATCH");
    fs::path folder = fs::path(root ? root : fs::temp_directory_path().string()) / "launch-locations";
    fs::remove_all(folder);
    fs::create_directories(folder / "real/deep");
    std::ofstream(folder / "real/deep/b.md") << "x";
    fs::create_directory_symlink(folder / "real/deep", folder / "link");
    const std::string cwd = folder.string();
    const std::string uri_folder = "file://" + cwd;
    const std::vector<std::string> entries{
        "b.md",
        "./b.md",
        "a/../b.md",
        "../b.md",
        "a//b/./",
        "-x",
        "link/b.md",
        "link/../b.md",
        cwd + "/link/b.md",
        cwd + "//real/./deep/../deep/b.md/",
        "/..",
        "///abs/b.md",
        "//abs/b.md",
        "//abs/../..",
        uri_folder + "/link/b.md",
        uri_folder + "/high%20tide.md",
        uri_folder + "/caf%C3%A9%3f.md",
        uri_folder + "/%ff.md",
        uri_folder + "/x/../b.md",
        "file://localhost" + cwd + "/b.md",
        "file:" + cwd + "/b.md",
        "FILE://" + cwd + "/b.md",
    };
    for (const std::string &entry : entries) {
        std::optional<std::string> gio = gio_path(entry, cwd);
        ASSERT_TRUE(gio) << entry;
        EXPECT_EQ(zox_core::documents::normal_location(entry, cwd), *gio) << entry;
    }
}

} // namespace
