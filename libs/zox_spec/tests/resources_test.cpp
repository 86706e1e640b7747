/*
 * Checks the lookups that turn a resource name into a path or its bytes, trying the override
 * variables first, then the resource folder, then the folders beside the executable. The fixture
 * gives each test its own scratch tree and clears the variables, so settings from outside cannot
 * change a result. Tests write small files, set overrides and compare the path that comes back.
 * Others cover private temporary folders, the staging of symbol files there, and the process-wide
 * opener, whose test has to come last because its effect cannot be undone.
 */
#include "zox_spec/resource/asset_dir.h"
#include "zox_spec/services/resource/lookup.h"
#include "zox_spec/services/resource/symbol_staging.h"
#include "zox_spec/services/resource/temp_folder.h"

#include "zox_process/storage/resource_folder.h"
#include "zox_process/testing/installed_copy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace zox_spec::resource;

namespace {

// A scratch tree with the asset overrides cleared, restored afterwards.
class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
        base = fs::path(scratch ? scratch : fs::temp_directory_path().string()) / "resources" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Removes what an earlier run of the same test left behind; a leftover file could satisfy
        // a lookup that should fail.
        fs::remove_all(base);
        fs::create_directories(base);
        for (const char *v : kVariables) {
            // The value is copied into a string before the variable is cleared, since the pointer
            // from getenv need not stay valid after that. An unset variable is saved as nullopt,
            // which keeps it apart from one set to an empty text.
            const char *old = std::getenv(v);
            saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
        // The first is the resource folder, the second the executable's folder.
        roots = Roots{base / "share", base / "bin"};
    }
    // Runs even when an ASSERT ends the test early, so one failing test does not leak its
    // overrides into the next.
    void TearDown() override {
        for (auto &[name, value] : saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

    // Creates the parent folders as needed. The stream is a temporary, so the file is flushed and
    // closed before the path is returned.
    fs::path write(const fs::path &rel, std::string_view text = "x") {
        fs::path p = base / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    void env(const char *name, const fs::path &value) { setenv(name, value.c_str(), 1); }

    // A variable that a test sets must be listed here, or its value would outlive that test.
    static constexpr const char *kVariables[] = {
        "ZOX_ASSET_ROOT",      "ZOX_PIECE_ASSET_ROOT", "ZOX_IMAGE_ROOT", "ZOX_VECTOR_RASTER_ROOT",
        "ZOX_VECTOR_SVG_ROOT", "ZOX_VECTOR_XAML_ROOT", "XDG_RUNTIME_DIR"};
    fs::path base;
    Roots roots;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

} // namespace

TEST_F(Resources, AssetDirectoryOrder) {
    fs::create_directories(base / "override/site");
    fs::create_directories(base / "share/assets/site");
    fs::create_directories(base / "bin/assets/site");
    // Asset folders come back with links resolved, so the expected path goes through canonical as
    // well. This matters when the scratch folder itself lies behind a link.
    EXPECT_EQ(resolve_asset_dir("site", roots), fs::canonical(base / "share/assets/site"));
    env("ZOX_ASSET_ROOT", base / "override");
    EXPECT_EQ(resolve_asset_dir("site", roots), fs::canonical(base / "override/site"));
    EXPECT_EQ(resolve_asset_dir("", roots), fs::canonical(base / "override")); // the root itself
    write("override/file");
    // The empty roots leave only the override to search, where a plain file of this name does
    // exist.
    EXPECT_EQ(resolve_asset_dir("file", Roots{}), std::nullopt); // a file is no directory
}

TEST_F(Resources, ResourcePathsAndUnsafeNames) {
    write("share/assets/workspace.css");
    fs::create_directories(base / "bin/Resources/assets/examples");
    write("bin/assets/examples/a.md");
    // A real file for the climbing names to hit: from `bin/assets`, the name
    // `examples/../../../secret.txt` leads to exactly this one, so a lookup that followed it would
    // find something.
    write("secret.txt");
    EXPECT_EQ(resolve_resource_path("workspace.css", roots), base / "share/assets/workspace.css");
    // The folder exists under both `bin/Resources/assets` and `bin/assets`, and the first of them
    // wins.
    EXPECT_EQ(resolve_resource_path("examples", roots), base / "bin/Resources/assets/examples"); // a folder
    // The whole name is tried in each place, so finding an `examples` folder without `a.md` in it
    // does not end the search.
    EXPECT_EQ(resolve_resource_path("examples/a.md", roots), base / "bin/assets/examples/a.md");
    EXPECT_EQ(resolve_resource_path("missing", roots), std::nullopt);
    // Names that would climb out of the roots, or replace them, resolve to nothing.
    for (std::string_view bad :
         {std::string_view("../secret.txt"), std::string_view("examples/../../../secret.txt"),
          std::string_view(".."), std::string_view("/etc/passwd"), std::string_view("a\0b", 3)}) {
        // The name with a null byte is built with its length, 3; without it the view would end
        // after the "a" and test an ordinary name.
        EXPECT_EQ(resolve_resource_path(bad, roots), std::nullopt) << bad;
        EXPECT_EQ(resolve_asset_dir(bad, roots), std::nullopt) << bad;
        EXPECT_EQ(resolve_image_file(bad, roots), std::nullopt) << bad;
        EXPECT_EQ(resolve_vector_svg(bad, roots), std::nullopt) << bad;
    }
    // Two dots inside a longer part are ordinary characters; only a part that is just ".." climbs.
    EXPECT_TRUE(is_safe_relative_name("a..b/c"));
}

TEST_F(Resources, DefaultOpenReadsWholeFiles) {
    env("ZOX_ASSET_ROOT", base / "root");
    write("root/empty", "");
    write("root/icons.json", "{\"a\":1}");
    fs::create_directories(base / "root/dir");
    auto empty = default_open("empty");
    // An empty file is a resource of zero bytes, not a missing one, so the optional has to hold a
    // value.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    auto icons = default_open("icons.json");
    ASSERT_TRUE(icons);
    EXPECT_EQ(std::string(icons->bytes().begin(), icons->bytes().end()), "{\"a\":1}");
    EXPECT_EQ(default_open("dir"), std::nullopt);
    EXPECT_EQ(default_open("none"), std::nullopt);
    // A named pipe among the assets is no resource, and opening it must not wait for a writer.
    ASSERT_EQ(mkfifo((base / "root/pipe").c_str(), 0600), 0);
    EXPECT_EQ(default_open("pipe"), std::nullopt);
}

TEST_F(Resources, ReadAt) {
    auto r = Resource::from_vec(std::vector<std::uint8_t>(10, 7));
    std::vector<std::uint8_t> buf(4096);
    // The result is the smaller of the buffer's size and what is left after the offset: 10 of 4096
    // here, 0 at or past the end, and 2 for a 3-byte buffer at offset 8.
    EXPECT_EQ(r.read_at(0, buf), 10u);
    EXPECT_EQ(r.read_at(10, buf), 0u);
    EXPECT_EQ(r.read_at(99, buf), 0u);
    std::vector<std::uint8_t> small(3);
    EXPECT_EQ(r.read_at(8, small), 2u);
    EXPECT_EQ(r.to_vec().size(), 10u);
    EXPECT_EQ(Resource{}.read_at(0, buf), 0u);
}

// The running program's own folders, and the real lookups that use them.
TEST_F(Resources, CurrentRootsAreTheRunningProgramsFolders) {
    const Roots current = Roots::current();
    ASSERT_TRUE(current.exe_dir);
    EXPECT_EQ(*current.exe_dir, fs::read_symlink("/proc/self/exe").parent_path());
    // This test program runs from the build folder: the source tree's resources, when it has them.
    const fs::path source = zox_process::storage::compiled_build_tree().source_resources;
    EXPECT_EQ(current.resource_dir, fs::is_directory(source) ? std::optional(source) : std::nullopt);
    // The overrides come before any folder of the program.
    write("override/page.css");
    write("images/icon.png");
    write("svg/star.svg");
    env("ZOX_ASSET_ROOT", base / "override");
    env("ZOX_IMAGE_ROOT", base / "images");
    env("ZOX_VECTOR_SVG_ROOT", base / "svg");
    // These calls pass no roots, so the running program's own folders are what the overrides have
    // to beat.
    EXPECT_EQ(resolve_resource_path("page.css"), base / "override/page.css");
    EXPECT_EQ(resolve_image_file("icon"), base / "images/icon.png");
    EXPECT_EQ(resolve_vector_svg("star"), base / "svg/star.svg");
}

// An installed program takes its resource folder from `<exe dir>/../share/zox`,
// never from the build machine's source tree; the overrides still come first.
TEST_F(Resources, AnInstalledProgramLooksInItsShareFolder) {
    // The roots depend on where the executable lies, so the lookups run in a separate program,
    // copied into an installed layout.
    zox_process::testing::InstalledCopy copy(ZOX_TEST_PROBE);
    ASSERT_FALSE(copy.exe().empty());
    const fs::path prefix = copy.prefix();
    const fs::path share = prefix / "share/zox";
    // Starts the program anew on each call, so it sees the files and variables set since the last
    // one.
    auto lookups = [&] { return copy.run({"asset:page.css", "image:icon", "svg:star"}); };
    // Builds the exact text the probe prints. A lookup that finds nothing leaves its line empty
    // after the "=".
    auto expected = [&](const fs::path &resources, const fs::path &asset, const fs::path &image,
                        const fs::path &svg) {
        return "exe_dir=" + (prefix / "bin").string() + "\nresource_dir=" + resources.string() +
               "\nasset:page.css=" + asset.string() + "\nimage:icon=" + image.string() +
               "\nsvg:star=" + svg.string() + "\n";
    };
    auto put = [](const fs::path &p) {
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    };
    // Nothing installed: only the folders beside the executable.
    put(prefix / "bin/assets/page.css");
    // The share folder does not exist yet, so the resource folder is empty too, and only the page
    // beside the executable is found.
    EXPECT_EQ(lookups(), expected("", prefix / "bin/assets/page.css", "", ""));
    // The page now exists in both places, and the share folder's copy is the one expected.
    put(share / "assets/page.css");
    put(share / "images/icon.png");
    put(share / "vectors/svg/star.svg");
    EXPECT_EQ(lookups(), expected(share, share / "assets/page.css", share / "images/icon.png",
                                  share / "vectors/svg/star.svg"));
    write("override/page.css");
    write("images/icon.png");
    write("svg/star.svg");
    env("ZOX_ASSET_ROOT", base / "override");
    env("ZOX_IMAGE_ROOT", base / "images");
    env("ZOX_VECTOR_SVG_ROOT", base / "svg");
    // The variables set in this process reach the probe through its environment. The resource
    // folder is still reported; only the lookups change.
    EXPECT_EQ(lookups(),
              expected(share, base / "override/page.css", base / "images/icon.png", base / "svg/star.svg"));
}

TEST_F(Resources, AssetDirJoin) {
    AssetDir dir{"site"};
    // Leading slashes are dropped, so the name stays below the folder.
    EXPECT_EQ(dir.join("//index.html"), "site/index.html");
    EXPECT_EQ(dir.join("a/b"), "site/a/b");
}

TEST_F(Resources, ImageLookupOrder) {
    // The image root is searched before the asset root, whichever is set first.
    env("ZOX_IMAGE_ROOT", base / "first");
    env("ZOX_ASSET_ROOT", base / "second");
    write("first/logo.jpeg");
    write("first/logo.gif");
    write("first/pic.png");
    // An exact match, but in the later root, so `first/pic.png` still beats it.
    write("second/pic");
    write("first/exact");
    write("first/exact.png");
    write("first/photo.png.png");
    write("first/photo.png");
    write("second/mark__bold.svg");
    // The fallback for `mark__bold` once the suffix is cut. It lies in the earlier root, yet must
    // lose to the full name in the later one.
    write("first/mark.png");
    write("first/a.png");
    write("share/images/icon.webp");
    write("bin/vectors/raster/glyph.bmp");
    // A `__light` or `__bold` suffix is cut only after the full name has failed in every root:
    // `a__light` ends at `a.png`. A name that is nothing but the suffix leaves no base name and
    // finds nothing.
    struct Case {
        const char *name;
        std::optional<fs::path> want;
    } cases[] = {
        {"logo", base / "first/logo.jpeg"},             // png and jpg absent: jpeg next
        {"exact", base / "first/exact"},                // an exact file wins in the same root
        {"pic", base / "first/pic.png"},                // an earlier root wins over an exact later one
        {"photo.png", base / "first/photo.png"},        // has an extension: none added
        {"mark__bold", base / "second/mark__bold.svg"}, // every root before the base name
        {"__bold", std::nullopt},
        {"__light", std::nullopt},
        {"a__light", base / "first/a.png"},
        {"icon", base / "share/images/icon.webp"},
        {"glyph", base / "bin/vectors/raster/glyph.bmp"},
        {"nothing", std::nullopt},
    };
    for (auto &c : cases)
        EXPECT_EQ(resolve_image_file(c.name, roots), c.want) << c.name;
}

TEST_F(Resources, VectorLookups) {
    env("ZOX_VECTOR_SVG_ROOT", base / "svg");
    write("svg/arrow.svg");
    write("share/vectors/svg/star.svg");
    write("bin/vectors/xaml/star.xamlgeom");
    EXPECT_EQ(resolve_vector_svg("arrow", roots), base / "svg/arrow.svg");
    // There is no light variant, so the suffix is dropped and the plain arrow is used.
    EXPECT_EQ(resolve_vector_svg("arrow__light", roots), base / "svg/arrow.svg");
    EXPECT_EQ(resolve_vector_svg("star__bold", roots), base / "share/vectors/svg/star.svg");
    // The symbol prefix alone is not enough: a name that matches no built-in symbol and no file
    // gives nothing. Once such a file exists, as below, it is found like any other.
    EXPECT_EQ(resolve_vector_svg("zox_symbol_NoSuchThing", roots), std::nullopt);
    write("svg/zox_symbol_Custom.svg");
    EXPECT_EQ(resolve_vector_svg("zox_symbol_Custom", roots), base / "svg/zox_symbol_Custom.svg");
    EXPECT_EQ(resolve_vector_xaml("star__light", roots), base / "bin/vectors/xaml/star.xamlgeom");
    EXPECT_EQ(resolve_vector_xaml("arrow", roots), std::nullopt);
}

TEST_F(Resources, PrivateTempFolder) {
    fs::path fresh = base / "zox-fresh";
    auto made = ensure_private_dir(fresh);
    ASSERT_EQ(made, fresh);
    // Exactly the owner's read, write and search rights, with none for group or others.
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms::owner_all);
    EXPECT_EQ(ensure_private_dir(fresh), fresh); // reused

    fs::create_directories(base / "zox-open");
    // Sets the mode outright, so the umask cannot remove the very bits that should make the folder
    // unacceptable.
    fs::permissions(base / "zox-open", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(ensure_private_dir(base / "zox-open"), std::nullopt);

    // The link leads to a folder that was accepted above, so only the link itself can be the
    // reason for the refusal.
    fs::create_directory_symlink(fresh, base / "zox-link");
    EXPECT_EQ(ensure_private_dir(base / "zox-link"), std::nullopt); // never through a planted link

    env("XDG_RUNTIME_DIR", base / "run");
    EXPECT_EQ(system_temp_dir(), base / "run");
    setenv("XDG_RUNTIME_DIR", "relative/run", 1); // invalid: the per-user /tmp folder instead
    auto fallback = system_temp_dir();
    ASSERT_TRUE(fallback);
    // The user id in the name keeps the folders of different users apart.
    EXPECT_EQ(*fallback, fs::path("/tmp/zox-" + std::to_string(getuid())));
}

TEST_F(Resources, StagingWritesOnceAndNeverFollowsLinks) {
    fs::create_directories(base / "run");
    env("XDG_RUNTIME_DIR", base / "run");
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"></svg>";
    auto path = stage_svg("Add", svg);
    ASSERT_EQ(path, base / "run/zox-symbols/Add.svg");
    std::ifstream in(*path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), svg);

    // Changes the staged file's text, so that a second staging which wrote again would show.
    write("run/zox-symbols/Add.svg", "kept");
    EXPECT_EQ(stage_svg("Add", svg), path);
    std::ifstream again(*path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "kept"); // not rewritten

    // A link planted where a symbol file goes is replaced, and its target left alone.
    fs::path victim = write("victim.txt", "precious");
    // Writing through this link would overwrite the victim's text, which is read back below.
    fs::create_symlink(victim, base / "run/zox-symbols/Folder.svg");
    auto folder = stage_svg("Folder", svg);
    ASSERT_TRUE(folder);
    EXPECT_FALSE(fs::is_symlink(*folder));
    std::ifstream v(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(v), {}), "precious");

    // A planted link in place of the folder itself is refused.
    fs::create_directories(base / "run2");
    fs::create_directories(base / "elsewhere");
    fs::create_directory_symlink(base / "elsewhere", base / "run2/zox-symbols");
    env("XDG_RUNTIME_DIR", base / "run2");
    EXPECT_EQ(stage_svg("Add", svg), std::nullopt);
    // Nothing may have been written through the folder link either.
    EXPECT_TRUE(fs::is_empty(base / "elsewhere"));
    EXPECT_EQ(stage_svg("../Add", svg), std::nullopt);
}

TEST_F(Resources, BuiltInSymbolsStageOnDemand) {
    fs::create_directories(base / "run");
    env("XDG_RUNTIME_DIR", base / "run");
    // The lookup name is lower case while the staged file takes the symbol's own name, so
    // `zox_symbol_add` ends as `Add.svg`.
    auto add = resolve_vector_svg("zox_symbol_add", roots);
    ASSERT_EQ(add, base / "run/zox-symbols/Add.svg");
    std::ifstream in(*add);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              *zox_spec::outline_svg(zox_spec::Symbol::Add));
    // A symbol without an outline has nothing to stage, and the lookup by name then finds nothing
    // as well.
    EXPECT_EQ(stage_symbol_svg(zox_spec::Symbol::Text), std::nullopt); // no outline
    EXPECT_EQ(resolve_vector_svg("zox_symbol_text", roots), std::nullopt);
    // A vector root's file of that name wins over staging.
    env("ZOX_VECTOR_SVG_ROOT", base / "svg");
    write("svg/zox_symbol_add.svg");
    EXPECT_EQ(resolve_vector_svg("zox_symbol_add", roots), base / "svg/zox_symbol_add.svg");
}

namespace {
// Answers with the name itself as content, so the bytes show that this opener was asked and not
// the disk.
std::optional<Resource> first_opener(std::string_view name) {
    return Resource::from_vec(std::vector<std::uint8_t>(name.begin(), name.end()));
}
// Finds nothing, so if it ever replaced the first opener, the lookup after it would come back
// empty.
std::optional<Resource> second_opener(std::string_view) {
    return std::nullopt;
}
} // namespace

// Last in this file: the opener stays installed for the rest of the process.
TEST_F(Resources, FirstOpenerStays) {
    env("ZOX_ASSET_ROOT", base);
    write("page.html", "from disk");
    auto before = resource("page.html");
    ASSERT_TRUE(before);
    // "from disk" is 9 bytes, but so is "page.html", which is why the check after the openers are
    // set compares the bytes and not the size.
    EXPECT_EQ(before->size(), 9u);
    set_resource_opener(first_opener);
    // This second call has no effect: the first opener set is kept.
    set_resource_opener(second_opener);
    auto after = resource("page.html");
    ASSERT_TRUE(after);
    EXPECT_EQ(std::string(after->bytes().begin(), after->bytes().end()), "page.html");
}
