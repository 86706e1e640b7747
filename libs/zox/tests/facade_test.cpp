// The launch facade's preparation and its preferences-backed navigation store.
#include "zox/image/window_image.h"
#include "zox/launch/launch.h"
#include "zox/prefs/nav_store.h"
#include "zox_core/tree/tree_access.h"
#include "zox_process/core/panic.h"

#include "zox_core/nav/nav.h"
#include "zox_core/testing/test_posters.h"
#include "zox_core/testing/tree_test.h"
#include "zox_localization/locale/state.h"
#include "zox_localization_ui/text/localized_text.h"
#include "zox_part_preferences/native/preferences.h"
#include "zox_part_preferences/native/standard_defaults.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zox::test {
namespace {

namespace fs = std::filesystem;

// Before any test runs, the user defaults go to a scratch folder.
struct Folder {
    fs::path path;
    Folder() {
        const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
        // An unset and an empty variable both fall back to the system's temporary folder.
        auto base = scratch && *scratch ? fs::path(scratch) : fs::temp_directory_path();
        fs::create_directories(base);
        // mkdtemp replaces the six X's in place, so it needs a writable string; afterwards tmpl
        // holds the real folder name.
        std::string tmpl = (base / "zox-facade-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            throw std::runtime_error("cannot make a scratch folder");
        ::setenv("ZOX_DATA_DIR", tmpl.c_str(), 1);
        path = tmpl;
    }
    ~Folder() {
        // The error_code overload does not throw on a filesystem error, which would end the
        // process if it escaped a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};
// Being a namespace-scope object, it sets ZOX_DATA_DIR during static initialization, ahead of
// main, and removes the folder at exit.
const Folder kFolder;

// Reads the defaults' file itself, not the values the process holds, so a test can tell a saved
// value from a written one. A missing file reads as an empty string.
std::string on_disk() {
    std::ifstream in(zox_part_preferences::standard_defaults().file());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Records saves in order, repeats included, and answers every load with the same text.
class OwnStore final : public zox_core::nav::NavStore {
public:
    std::vector<std::pair<std::string, std::string>> saved;
    std::optional<std::string> load(const std::string &) override { return "own"; }
    void save(const std::string &key, const std::string &value) override { saved.emplace_back(key, value); }
};

class Facade : public zox_core::testing::TreeTest {
protected:
    void TearDown() override {
        // The due posts run first: the pending flag outlives a test, and if a posted flush were
        // lost the flag would stay set and later saves would post nothing. Only then is the store
        // removed, so the next test starts without one.
        zox_core::testing::test_platform().run_due();
        zox_core::nav::set_nav_store(nullptr);
        TreeTest::TearDown();
    }
};

TEST_F(Facade, AnApplicationsOwnStoreStaysInstalled) {
    auto own = std::make_shared<OwnStore>();
    zox_core::nav::set_nav_store(own);
    LaunchOptions options;
    (void)prepared_window(options);
    zox_core::nav::nav_store_save("stack", "a/b");
    // The save must land in the test's store and leave no trace in the preferences; together the
    // two checks show that preparing the window did not replace the store.
    EXPECT_EQ(own->saved.size(), 1u);
    EXPECT_FALSE(zox_part_preferences::get("zox.nav.stack"));
}

TEST_F(Facade, WithoutCatalogOrTitleFunctionTheDefaultTitleStays) {
    LaunchOptions options;
    EXPECT_EQ(prepared_window(options).title, "Zox");
    // No store was set here, so the one found comes from preparing the window.
    EXPECT_TRUE(zox_core::nav::has_nav_store());
}

TEST_F(Facade, TheTitleFunctionRunsAfterTheCatalogIsInstalled) {
    static constexpr std::string_view en = "app_title = Notes\n";
    static constexpr std::string_view fr = "app_title = Carnet\n";
    static const std::array<zox_localization::CatalogSource, 2> sources{{{"en", en}, {"fr", fr}}};
    ::setenv("ZOX_LOCALE", "fr", 1);
    LaunchOptions options;
    options.catalog = AppCatalog{"en", sources};
    // The title is looked up inside the function, so it can only be "Carnet" if both the catalog
    // and the French locale are in place when it is called; with English chosen it would be
    // "Notes".
    options.title = [] { return zox_localization_ui::tr("app_title").format(); };
    EXPECT_EQ(prepared_window(options).title, "Carnet");
    ::unsetenv("ZOX_LOCALE");
    // Sets the locale explicitly, so later tests in this process do not depend on the French one
    // chosen here.
    zox_localization::set_locale("en");
}

TEST_F(Facade, NavigationKeysArePrefixedUnchanged) {
    prefs::install_nav_store();
    struct Case {
        std::string key, preference;
    };
    // Each state is written through the preferences under the full literal key and read through
    // the navigation store. Any escaping of the slash or the dot would make the read miss, and an
    // empty key leaves just the prefix.
    for (const auto &c :
         {Case{"a/b", "zox.nav.a/b"}, Case{"", "zox.nav."}, Case{"stack.main", "zox.nav.stack.main"}}) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(zox_part_preferences::set(c.preference, "state of " + c.key));
        EXPECT_EQ(zox_core::nav::nav_store_load(c.key), "state of " + c.key);
    }
    // A key without a value loads as nothing, which differs from an empty state.
    EXPECT_FALSE(zox_core::nav::nav_store_load("never saved"));
}

TEST_F(Facade, SavesReadBackAtOnceAndReachTheDiskOncePerLoopTurn) {
    prefs::install_nav_store();
    zox_core::nav::nav_store_save("stack.main", "first");
    // Saving the same key again replaces the value, and this save and the next share the write the
    // first one posted.
    zox_core::nav::nav_store_save("stack.main", "second");
    zox_core::nav::nav_store_save("stack.side", "third");
    EXPECT_EQ(zox_core::nav::nav_store_load("stack.main"), "second");
    EXPECT_TRUE(prefs::nav_saves_pending());
    EXPECT_EQ(on_disk().find("third"), std::string::npos) << "not written within the turn";
    // Stands in for the loop's turn and runs the posted flush, which clears the flag and writes
    // both keys.
    zox_core::testing::test_platform().run_due();
    EXPECT_FALSE(prefs::nav_saves_pending());
    EXPECT_NE(on_disk().find("third"), std::string::npos);
    EXPECT_NE(on_disk().find("second"), std::string::npos);

    // At termination whatever waits is written.
    zox_core::nav::nav_store_save("stack.main", "last");
    // Calls what the termination handler calls. The flush posted by the save above still runs in
    // TearDown, where it finds nothing waiting.
    prefs::flush_nav_saves();
    EXPECT_NE(on_disk().find("last"), std::string::npos);
}

TEST_F(Facade, EnvironmentAndPlayback) {
    ::unsetenv("ZOX_FACADE_UNSET");
    EXPECT_FALSE(env("ZOX_FACADE_UNSET"));
    ::setenv("ZOX_FACADE_SET", "caf\xC3\xA9", 1);
    // The bytes C3 A9 are a valid UTF-8 sequence and come back unchanged; a lone E9, as in the
    // next case, is not valid UTF-8 and reads like an unset variable.
    EXPECT_EQ(env("ZOX_FACADE_SET"), "caf\xC3\xA9");
    ::setenv("ZOX_FACADE_SET", "caf\xE9", 1);
    EXPECT_FALSE(env("ZOX_FACADE_SET"));
    // The player refuses a text that is no script with the format's own words.
    auto played = play_script("steps: []");
    // Stops here on success, because error() may be called only when there is no value.
    ASSERT_FALSE(played);
    EXPECT_EQ(played.error(), "script has no `flow:` sequence");
}

} // namespace
} // namespace zox::test

namespace zox::test {
namespace {

// A plain TEST without the tree fixture, so no tree is installed when the queries run.
TEST(FacadeWithoutTree, CaptureAndSupportStopWithoutATree) {
    // The lambdas have different types; wrapping each in std::function gives the list one element
    // type.
    for (auto query : {std::function<void()>([] { (void)capture(WindowImage::Content); }),
                       std::function<void()>([] { (void)capture(WindowImage::Chrome); }),
                       std::function<void()>([] { (void)window_image_support(); })}) {
        try {
            query();
            // Reached only if the query returns instead of panicking.
            ADD_FAILURE() << "no stop";
        } catch (const zox_process::Panic &p) {
            EXPECT_STREQ(p.what(), "zox: no tree installed on this thread");
        }
    }
}

} // namespace
} // namespace zox::test
