/*
 * Checks how folder names, the app id and the data, cache, config and resource folders are worked
 * out. Environment-driven tests wrap their variables in an EnvGuard, so one case cannot leak into
 * the next. The resource rule is first tried on a made-up directory tree by passing the
 * executable's folder and a BuildTree to resource_dir_for. It is then tried for real, in this test
 * program and in a probe program copied to an installed layout.
 */
#include "zox_process/storage/folders.h"
#include "zox_process/storage/resource_folder.h"
#include "zox_process/testing/installed_copy.h"

#include "env_guard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace zox_process::storage;
using std::nullopt;
using OptPath = std::optional<std::filesystem::path>;

// Blanks at the ends are trimmed before forbidden characters become "_": "\tname" gives "name",
// not "_name", while the inner tab of "na\tme" is replaced. The result is then checked for names
// that cannot stand for a folder: "  .  " trims to "." and falls back to zox-app, as do ".." and
// an empty text. Three dots are an ordinary name and stay.
TEST(FolderName, MakesAnyTextASafeSingleFolder) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"dev.quorvale.editor", "dev.quorvale.editor"},
        {"my:app", "my_app"},
        {"a/b", "a_b"},
        {"\"*/:<>?\\|", "_________"},
        {"..", "zox-app"},
        {"  .  ", "zox-app"},
        {"...", "..."},
        {"", "zox-app"},
        {" \t\n ", "zox-app"},
        {"\tname", "name"},
        {"na\tme", "na_me"},
        {"a\x01z\x7f", "a_z_"},
        {"a\u0085b\u009f", "a_b_"},                                     // C1 controls, one "_" per character
        {"\u3000Zo\u00eb \u65e5\u672c\u00a0", "Zo\u00eb \u65e5\u672c"}, // Unicode blanks trimmed
        {"bad\xff"
         "byte",
         "bad\xff"
         "byte"}, // a stray byte is kept, not dropped
    };
    for (const Case &c : cases) {
        // Names the failing input in the output, since the rows have no titles.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(folder_name(c.in), c.out);
    }
}

// An empty variable counts as unset and gives the built-in identifier. Three blanks are a value,
// though: they pass through the folder name rule, trim to nothing and end as zox-app. Text that is
// not UTF-8 is ignored as a whole, not repaired.
TEST(AppId, ComesFromTheEnvironmentOrTheBuiltInIdentifier) {
    struct Case {
        std::optional<std::string> env;
        std::string id;
    };
    const Case cases[] = {
        {nullopt, "dev.quorvale.editor"},
        {"", "dev.quorvale.editor"},
        {"my:app", "my_app"},
        {"   ", "zox-app"},
        {"\xff\xfe", "dev.quorvale.editor"},     // not UTF-8
        {"\xed\xa0\x80", "dev.quorvale.editor"}, // an encoded surrogate is not UTF-8 either
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.env.value_or("<unset>"));
        // Lives for one turn of the loop, so the old value is back before the next case sets its
        // own.
        EnvGuard env{{"ZOX_APP_ID", c.env}};
        EXPECT_EQ(app_id(), c.id);
    }
}

// A data override is used as it stands, without the app id, and also moves the cache and config to
// subfolders of it: "/d" gives "/d/cache" and "/d/config". A cache override beats that for the
// cache alone. Without overrides, an absolute XDG folder wins over the default under HOME, and
// both get the app id appended. Relative or empty values count as unset, so with neither a usable
// XDG folder nor a usable home the result is nullopt.
TEST(Folders, OverridesThenXdgThenHome) {
    struct Case {
        const char *name;
        // The rows fill these by position, so changing the order here silently shifts the inputs
        // of the whole table.
        std::optional<std::string> zox_cache, zox_data, xdg_data, xdg_config, xdg_cache, home, app;
        OptPath data, cache, config;
    };
    const std::string app = "dev.quorvale.editor";
    const Case cases[] = {
        {"home defaults", nullopt, nullopt, nullopt, nullopt, nullopt, "/h", nullopt,
         "/h/.local/share/" + app, "/h/.cache/" + app, "/h/.config/" + app},
        {"xdg folders", nullopt, nullopt, "/x/data", "/x/conf", "/x/cache", "/h", nullopt, "/x/data/" + app,
         "/x/cache/" + app, "/x/conf/" + app},
        {"relative xdg ignored", nullopt, nullopt, "data", "", "cache", "/h", nullopt,
         "/h/.local/share/" + app, "/h/.cache/" + app, "/h/.config/" + app},
        {"data override, any app id", nullopt, "/d", "/x/data", nullopt, nullopt, "/h", "other", "/d",
         "/d/cache", "/d/config"},
        {"cache override", "/c", "/d", nullopt, nullopt, nullopt, "/h", nullopt, "/d", "/c", "/d/config"},
        {"cache override alone", "/c", nullopt, nullopt, nullopt, nullopt, "/h", nullopt,
         "/h/.local/share/" + app, "/c", "/h/.config/" + app},
        {"relative overrides ignored", "cache", "data", nullopt, nullopt, nullopt, "/h", nullopt,
         "/h/.local/share/" + app, "/h/.cache/" + app, "/h/.config/" + app},
        {"no home", nullopt, nullopt, nullopt, nullopt, nullopt, nullopt, nullopt, nullopt, nullopt, nullopt},
        {"relative home", nullopt, nullopt, nullopt, nullopt, nullopt, "h", nullopt, nullopt, nullopt,
         nullopt},
        {"no home, one xdg folder", nullopt, nullopt, nullopt, "/x/conf", nullopt, nullopt, nullopt, nullopt,
         nullopt, "/x/conf/" + app},
        {"app id names the folder", nullopt, nullopt, nullopt, nullopt, nullopt, "/h", "a/b",
         "/h/.local/share/a_b", "/h/.cache/a_b", "/h/.config/a_b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sets or clears all seven variables in each case, so that nothing from the runner's own
        // environment decides a result.
        EnvGuard env{{"ZOX_CACHE_DIR", c.zox_cache},
                     {"ZOX_DATA_DIR", c.zox_data},
                     {"XDG_DATA_HOME", c.xdg_data},
                     {"XDG_CONFIG_HOME", c.xdg_config},
                     {"XDG_CACHE_HOME", c.xdg_cache},
                     {"HOME", c.home},
                     {"ZOX_APP_ID", c.app}};
        EXPECT_EQ(data_dir(), c.data);
        EXPECT_EQ(cache_dir(), c.cache);
        EXPECT_EQ(config_dir(), c.config);
    }
}

TEST(Folders, DataDirForUsesTheGivenNameUnlessDataIsOverridden) {
    {
        EnvGuard env{{"ZOX_DATA_DIR", nullopt}, {"XDG_DATA_HOME", nullopt}, {"HOME", "/h"}};
        // The name goes through the same cleaning as an app id: the colon becomes "_" and the
        // inner blank stays.
        EXPECT_EQ(data_dir_for("Other: Tool"), OptPath("/h/.local/share/Other_ Tool"));
        EXPECT_EQ(data_dir_for(".."), OptPath("/h/.local/share/zox-app"));
    }
    {
        EnvGuard env{{"ZOX_DATA_DIR", "/d"}, {"HOME", "/h"}};
        // The override is a complete path, so the given name is not appended.
        EXPECT_EQ(data_dir_for("Other"), OptPath("/d"));
    }
}

namespace {

namespace fs = std::filesystem;

// A fresh folder standing for a whole machine: a build folder, a source tree and
// an installed prefix, removed afterwards.
class ResourceFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string, and afterwards it holds the real path.
        std::string pattern = (fs::temp_directory_path() / "zox-resources-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        // The temporary folder may itself be reached through a link; resolving it here lets the
        // expected paths match results that have links resolved.
        root_ = fs::canonical(pattern);
    }
    void TearDown() override { fs::remove_all(root_); }
    // Creates the folder with any missing parents and returns its full path, so a test can build
    // its tree and name its expectations in one step.
    fs::path dir(const fs::path &relative) {
        fs::create_directories(root_ / relative);
        return root_ / relative;
    }
    fs::path root_;
};

} // namespace

// An installed share folder, found beside bin as ../share/zox, comes before the source resources:
// build/stage/bin lies inside the build folder and still gets its staged share. Without such a
// folder, the source resources serve only a program located within the build folder.
TEST_F(ResourceFolder, SourceResourcesServeOnlyAProgramInTheBuildFolder) {
    const BuildTree build{root_ / "build", dir("src/resources")};
    dir("build/libs/zox_x");
    // Shares the leading text "build" with the build folder, so a plain string prefix test would
    // wrongly accept it.
    dir("build2/bin");
    dir("opt/zox/bin");
    dir("installed/bin");
    const fs::path share = dir("installed/share/zox");
    dir("build/stage/bin");
    const fs::path staged_share = dir("build/stage/share/zox");
    // Reaches the build folder under another spelling, so the links must be resolved before the
    // paths are compared.
    fs::create_directory_symlink(root_ / "build", root_ / "build-link");

    struct Case {
        const char *name;
        OptPath exe_dir;
        OptPath expected;
    };
    const Case cases[] = {
        {"a test program in the build folder", root_ / "build/libs/zox_x", build.source_resources},
        {"the build folder itself", root_ / "build", build.source_resources},
        {"through a link to the build folder", root_ / "build-link/libs/zox_x", build.source_resources},
        {"installed without resources: never the source tree", root_ / "opt/zox/bin", nullopt},
        {"a folder whose name only starts like the build folder", root_ / "build2/bin", nullopt},
        {"installed", root_ / "installed/bin", share},
        {"installed inside the build folder", root_ / "build/stage/bin", staged_share},
        {"no executable", nullopt, nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(resource_dir_for(c.exe_dir, build), c.expected) << c.name;

    // A build tree whose source has no resources folder gives none.
    fs::remove(build.source_resources);
    // The same program folder gave the source resources a moment ago; the only change is that the
    // folder is gone, so its existence is checked at each call.
    EXPECT_EQ(resource_dir_for(root_ / "build/libs/zox_x", build), nullopt);
}

TEST(RunningProgram, ThisTestProgramRunsFromItsBuildTree) {
    const OptPath exe = executable_dir();
    // The path is dereferenced next, which needs a value.
    ASSERT_TRUE(exe);
    EXPECT_TRUE(fs::is_directory(*exe));
    EXPECT_TRUE(runs_from_build_tree());
    EXPECT_TRUE(compiled_build_tree().source_resources.is_absolute());
    EXPECT_EQ(compiled_build_tree().source_resources.filename(), "resources");
}

// The real rule in a copy laid out as installed, outside the build folder.
TEST(RunningProgram, AnInstalledCopyUsesItsShareFolderAndNeverTheSourceTree) {
    // Copies the probe program into a prefix of its own; the copy's printed lines are what this
    // test compares.
    zox_process::testing::InstalledCopy copy(ZOX_TEST_PROBE);
    ASSERT_FALSE(copy.exe().empty());
    // A copy inside the build folder would count as running from the build tree, and the
    // expectations below would not apply.
    ASSERT_FALSE(lies_within(copy.prefix(), compiled_build_tree().build_dir));
    const std::string exe_line = "exe_dir=" + (copy.prefix() / "bin").string() + "\n";
    // The share folder does not exist yet, so the probe prints an empty resource_dir. The bool
    // prints as 0 because the stream has no boolalpha set.
    EXPECT_EQ(copy.run(), exe_line + "build_tree=0\nresource_dir=\n");
    fs::create_directories(copy.prefix() / "share/zox");
    // Running the same copy again after creating share/zox shows that the folder alone makes the
    // difference.
    EXPECT_EQ(copy.run(),
              exe_line + "build_tree=0\nresource_dir=" + (copy.prefix() / "share/zox").string() + "\n");
}
