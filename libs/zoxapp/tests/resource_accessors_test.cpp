/*
 * Checks that colour and image resources compare and hash by name and bundle, and that their
 * accessors find what they name or stop with a message quoting that name. Colours are looked up in
 * a table passed by the test or, without one, in what the bundle declares. Images are read from a
 * scratch folder built for the test. Failed lookups go through stop_message, which turns a panic
 * into text that can be searched.
 */
#include "zoxapp/res/color_resource.h"
#include "zoxapp/res/image_resource.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "zox_process/core/panic.h"

namespace zoxapp::res {
namespace {

namespace fs = std::filesystem;

// One body serves both resource types, so they are held to the same rules. Names differ by case:
// "accent" and "Accent" are unequal.
template <class Resource> void expect_equality_and_hash() {
    const ResourceBundle app{"/opt/app/share/zox"};
    const ResourceBundle other{"/opt/other/share/zox"};
    struct Case {
        const char *name;
        Resource a;
        Resource b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"same name and bundle", {"accent", app}, {"accent", app}, true},
        {"another name", {"accent", app}, {"Accent", app}, false},
        {"another bundle", {"accent", app}, {"accent", other}, false},
        {"empty names", {"", app}, {"", app}, true},
    };
    std::hash<Resource> hash;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        // Equal values must hash alike, but unequal ones may collide, so the hashes are compared
        // for equal pairs alone.
        if (c.equal) {
            EXPECT_EQ(hash(c.a), hash(c.b));
        }
    }
    // The name comes first: trading name and bundle text gives another hash.
    EXPECT_NE(hash(Resource{"a", ResourceBundle{"b"}}), hash(Resource{"b", ResourceBundle{"a"}}));
    // Four entries go in and the repeated accent in app collapses, leaving 3. The accent in other
    // stays because the bundle counts as well.
    std::unordered_set<Resource> set{{"accent", app}, {"accent", app}, {"accent", other}, {"logo", app}};
    EXPECT_EQ(set.size(), 3u);
}

TEST(ResourceAccessorsTest, EqualityAndHashing) {
    expect_equality_and_hash<ColorResource>();
    expect_equality_and_hash<ImageResource>();
}

// The message a stop carries, or empty when nothing stopped.
template <class F> std::string stop_message(F f) {
    try {
        f();
    } catch (const zox_process::Panic &p) {
        // Other exception types are not caught here, so they fail the test instead of passing for
        // a stop.
        return p.what();
    }
    return {};
}

TEST(ResourceAccessorsTest, ColoursComeFromTheNamedTable) {
    const ColorResource accent{"accent", ResourceBundle::module()};
    // The bundle declares none: both accessors stop, naming the colour.
    EXPECT_TRUE(colors_of(accent.bundle).empty());
    EXPECT_NE(stop_message([&] { color(accent); }).find("\"accent\""), std::string::npos);
    EXPECT_NE(stop_message([&] { platform_color(accent); }).find("\"accent\""), std::string::npos);

    const auto light = zox_geometry::Color{1, 0, 0, 1};
    const auto dark = zox_geometry::Color{0, 0, 1, 1};
    // The wanted colour is the second row, so a lookup that took the first row whatever its name
    // would fail.
    const NamedColor table[] = {{"ink", zox_spec::ink::Ink::fixed({0, 0, 0, 1})},
                                {"accent", zox_spec::ink::Ink::adaptive(light, dark)}};
    EXPECT_EQ(color(accent, table), zox_spec::ink::Ink::adaptive(light, dark));
    // An adaptive ink resolves to one of its two colours depending on the appearance in force,
    // which the test does not fix, so either is accepted.
    auto resolved = platform_color(accent, table);
    EXPECT_TRUE(resolved == light || resolved == dark);
    EXPECT_EQ(find_color("missing", table), std::nullopt);
    EXPECT_NE(stop_message([&] {
                  color(ColorResource{"missing", accent.bundle}, table);
              }).find("\"missing\""),
              std::string::npos);
}

TEST(ResourceAccessorsTest, ImagesComeFromTheBundleFolder) {
    // Values inherited from the environment must not bear on where the images are looked up.
    for (const char *name : {"ZOX_IMAGE_ROOT", "ZOX_VECTOR_RASTER_ROOT", "ZOX_ASSET_ROOT"})
        ::unsetenv(name);
    const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
    // An unset and an empty variable both fall back to the system's temporary folder.
    fs::path folder = fs::path(scratch && *scratch ? scratch : fs::temp_directory_path().string()) / "bundle";
    // A run that stopped early may have left this folder behind, so it is emptied before use.
    fs::remove_all(folder);
    fs::create_directories(folder / "images" / "sub");
    // Begins like a PNG but holds no picture; the accessor is expected to hand back the file's
    // bytes unchanged, without decoding them.
    const std::string png = "\x89PNG\r\n\x1a\n-not-really";
    std::ofstream(folder / "images" / "logo.png", std::ios::binary) << png;
    const ResourceBundle bundle{folder};

    // The name works with or without its extension, and both forms lead to the same path.
    EXPECT_EQ(platform_image({"logo", bundle}), folder / "images" / "logo.png");
    EXPECT_EQ(platform_image({"logo.png", bundle}), folder / "images" / "logo.png");
    auto source = image({"logo", bundle});
    const auto *bytes = std::get_if<zox_spec::ImageSource::Bytes>(&source.value());
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes->bytes->begin(), bytes->bytes->end()), png);

    struct Case {
        const char *name;
        ImageResource resource;
    };
    // "sub" exists below images but is a folder, so finding something of that name is not enough.
    const std::vector<Case> missing = {
        {"no such file", {"banner", bundle}},
        {"a folder of that name", {"sub", bundle}},
        {"a name that climbs out", {"../bundle/images/logo.png", bundle}},
        {"a bundle without a folder", {"logo", ResourceBundle{}}},
    };
    for (const auto &c : missing) {
        SCOPED_TRACE(c.name);
        // The quotes are part of the search, so the message must carry the exact name as asked
        // for.
        std::string quoted = "\"" + c.resource.name + "\"";
        EXPECT_NE(stop_message([&] { platform_image(c.resource); }).find(quoted), std::string::npos);
        EXPECT_NE(stop_message([&] { image(c.resource); }).find(quoted), std::string::npos);
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace zoxapp::res
