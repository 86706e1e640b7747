/*
 * Checks the listing, the folder search and the name lookup against real files, links and folders
 * made for each test. The fixture gives every test its own root and clears ZOX_FONT_ROOT around
 * it, because font_dir reads that variable from the shared process environment. One test runs a
 * separate installed copy of a probe program, so that the real resource and executable locations
 * are exercised too.
 */
#include "font_fixture.h"

#include "zox_fonts/detail/font_search.h"
#include "zox_fonts/discovery/font_dir.h"
#include "zox_fonts/discovery/font_files.h"
#include "zox_fonts/discovery/resolve_font_file.h"
#include "zox_process/testing/installed_copy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace font_fixture;

namespace {

// A fresh folder under the test program's scratch area, removed afterwards.
class Discovery : public ::testing::Test {
protected:
    void SetUp() override {
        const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
        // The folder carries the test's name, so tests of this suite do not share files. Leftovers
        // of an interrupted run are removed before it is created.
        root_ = fs::path(scratch ? scratch : fs::temp_directory_path().string()) /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(root_);
        fs::create_directories(root_);
        // A value inherited from the caller's shell would win over the folders a test sets up.
        unsetenv("ZOX_FONT_ROOT");
    }
    void TearDown() override {
        unsetenv("ZOX_FONT_ROOT");
        fs::remove_all(root_);
    }

    fs::path dir(const fs::path &relative) {
        fs::create_directories(root_ / relative);
        return root_ / relative;
    }
    // Creates the parent folders as needed. The stream closes on return, so the content is written
    // out before the caller uses the path.
    fs::path file(const fs::path &relative, const Bytes &content = {}) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream out(root_ / relative, std::ios::binary);
        out.write(reinterpret_cast<const char *>(content.data()),
                  static_cast<std::streamsize>(content.size()));
        return root_ / relative;
    }

    fs::path root_;
};

} // namespace

TEST_F(Discovery, FontFilesInListsFontExtensionsOneLevelSorted) {
    fs::path fonts = dir("fonts");
    for (const char *name : {"b.otf", "A.TTF", "c.TtC", "d.woff", "e.ttf.bak", "noext", ".ttf", "f.woff2"})
        file(fs::path("fonts") / name);
    // A folder with a font extension must be skipped, as must a font one level further down.
    dir("fonts/folder.ttf");
    file("fonts/sub/inner.ttf");
    // The link to a real file is expected in the list under its own name, the dangling one is not.
    fs::create_symlink(fonts / "b.otf", fonts / "link.otf");
    fs::create_symlink(fonts / "missing.ttf", fonts / "dangling.ttf");

    // Upper-case "A" sorts before lower-case "b", since paths compare by character value and not
    // by alphabet.
    std::vector<fs::path> expected = {fonts / "A.TTF", fonts / "b.otf", fonts / "c.TtC", fonts / "link.otf"};
    EXPECT_EQ(zox_fonts::font_files_in(fonts), expected);
    EXPECT_TRUE(zox_fonts::font_files_in(root_ / "absent").empty());
    // Listing a plain file fails to open as a directory and gives the same empty result as a
    // missing folder.
    EXPECT_TRUE(zox_fonts::font_files_in(fonts / "b.otf").empty());
}

// All the candidate folders exist at once, so each case shows which one takes precedence and not
// merely which one is present.
TEST_F(Discovery, FontDirSearchOrder) {
    fs::path plain = file("plain.ttf");
    fs::path env_fonts = dir("env-fonts");
    fs::path resources = dir("share/zox");
    fs::path resource_fonts = dir("share/zox/fonts");
    fs::path exe = dir("bin");
    fs::path exe_resources = dir("bin/Resources/fonts");
    fs::path exe_fonts = dir("bin/fonts");
    fs::path bare_exe = dir("bare/bin");
    // The byte FF cannot occur in UTF-8. The folder does exist, so only the validity check can
    // turn it down.
    fs::path invalid_name = dir("bad\xff");

    struct Case {
        const char *what;
        const char *font_root;
        std::optional<fs::path> resource_dir;
        std::optional<fs::path> exe_dir;
        std::optional<fs::path> expected;
    };
    // The root_ / "bare" folder exists but has no "fonts" inside, which sets it apart from a case
    // without a resource folder.
    const Case cases[] = {
        {"the variable wins", env_fonts.c_str(), resources, exe, env_fonts},
        {"a plain file falls back", plain.c_str(), resources, exe, resource_fonts},
        {"a missing folder falls back", "/nonexistent/zox-fonts", std::nullopt, exe, exe_resources},
        {"a name that is not UTF-8 falls back", invalid_name.c_str(), resources, exe, resource_fonts},
        {"resource folder before the executable's", nullptr, resources, exe, resource_fonts},
        {"Resources/fonts beside the executable", nullptr, std::nullopt, exe, exe_resources},
        {"a resource folder without fonts", nullptr, root_ / "bare", exe, exe_resources},
        {"nothing anywhere", nullptr, root_ / "bare", bare_exe, std::nullopt},
        {"no executable", nullptr, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zox_fonts::detail::find_font_dir(c.font_root, c.resource_dir, c.exe_dir), c.expected)
            << c.what;

    // With "Resources/fonts" gone, the last candidate beside the executable is reached. The
    // removal works because that folder is empty.
    fs::remove(exe_resources);
    EXPECT_EQ(zox_fonts::detail::find_font_dir(nullptr, std::nullopt, exe), exe_fonts);
}

TEST_F(Discovery, FontDirReadsTheEnvironment) {
    fs::path fonts = dir("fonts");
    file("fonts/a.ttf");
    setenv("ZOX_FONT_ROOT", fonts.c_str(), 1);
    EXPECT_EQ(zox_fonts::font_dir(), fonts);
    EXPECT_EQ(zox_fonts::bundled_fonts(), std::vector<fs::path>{fonts / "a.ttf"});
}

// The real lookup in a copy laid out as installed: the resource folder's fonts
// stand for the bundle's "../Resources/fonts".
TEST_F(Discovery, AnInstalledProgramFindsTheFontsOfItsResourceFolder) {
    zox_process::testing::InstalledCopy copy(ZOX_TEST_PROBE);
    ASSERT_FALSE(copy.exe().empty());
    const fs::path bin = copy.prefix() / "bin";
    // The copy starts without any font folder, so the probe prints an empty path. The steps below
    // add candidates from the lowest precedence to the highest and run it again after each.
    EXPECT_EQ(copy.run(), "font_dir=\n");
    fs::create_directories(bin / "fonts");
    EXPECT_EQ(copy.run(), "font_dir=" + (bin / "fonts").string() + "\n");
    fs::create_directories(copy.prefix() / "share/zox/fonts");
    // One byte is enough: the listing goes by extension and does not parse the file.
    std::ofstream(copy.prefix() / "share/zox/fonts/a.ttf").put('x');
    const std::string share_fonts = "font_dir=" + (copy.prefix() / "share/zox/fonts").string() + "\n";
    EXPECT_EQ(copy.run(), share_fonts + (copy.prefix() / "share/zox/fonts/a.ttf").string() + "\n");
    setenv("ZOX_FONT_ROOT", file("not-a-dir").c_str(), 1); // a plain file falls back
    EXPECT_EQ(copy.run(), share_fonts + (copy.prefix() / "share/zox/fonts/a.ttf").string() + "\n");
    // The root holds only "not-a-dir", which has no font extension, so no file line follows the
    // folder line.
    setenv("ZOX_FONT_ROOT", root_.c_str(), 1);
    EXPECT_EQ(copy.run(), "font_dir=" + root_.string() + "\n");
}

// Names starting with digits sort first, so the lookup has to get past the garbage and the empty
// file before it reaches a real font.
TEST_F(Discovery, ResolveFontFileMatchesFamilyThenPostScriptName) {
    fs::path fonts = dir("fonts");
    file("fonts/0-garbage.ttf", bytes("not a font at all"));
    file("fonts/1-empty.otf");
    fs::path alpha =
        file("fonts/alpha.ttf", font(name_table({windows(1, u"Alpha Sans"), windows(6, u"Alpha-Bold")})));
    fs::path accent = file("fonts/accent.otf", font(name_table({windows(1, u"\u00c9mile")}), kOpenType));
    file("fonts/beta.ttf", font(name_table({windows(1, u"Alpha-Bold")})));
    // The dangling link is already dropped by the listing, so it is not opened at all.
    fs::create_symlink(fonts / "gone.ttf", fonts / "2-dangling.ttf");
    setenv("ZOX_FONT_ROOT", fonts.c_str(), 1);

    struct Case {
        const char *name;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"Alpha Sans", alpha},   {"aLPHA sANS", alpha},
        {"alpha-bold", alpha}, // alpha.ttf's PostScript name comes before beta.ttf's family
        {"\u00c9mile", accent},  {"\u00e9mile", std::nullopt}, // non-ASCII letters compare exactly
        {"EMILE", std::nullopt}, {"Missing", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zox_fonts::resolve_font_file(c.name), c.expected) << c.name;
}
