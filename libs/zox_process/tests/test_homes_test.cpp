// The test programs' own folders: every home and XDG folder a library may
// write under is the test's scratch folder, never the runner's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(TestHomes, EveryHomeAndXdgFolderIsUnderTheScratchFolder) {
    const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
    ASSERT_NE(scratch, nullptr) << "run through ctest";
    for (const char *name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                             "XDG_STATE_HOME"}) {
        const char *value = std::getenv(name);
        ASSERT_NE(value, nullptr) << name << " is left to the runner's";
        EXPECT_EQ(std::string(value).rfind(std::string(scratch) + "/", 0), 0u) << name << "=" << value;
    }
    const char *backend = std::getenv("GSETTINGS_BACKEND");
    EXPECT_STREQ(backend ? backend : "", "memory");
}

} // namespace
