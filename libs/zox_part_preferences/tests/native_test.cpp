/*
 * Tests the string preferences against the real defaults file in the test folder, comparing the
 * file's raw text with what get() and contains() answer from memory. BlockedConfig makes saving
 * fail for the length of a scope. The defaults object is shared by the whole process, so each test
 * uses its own keys and removes what it stored.
 */
#include "zox_part_preferences/native/preferences.h"
#include "zox_part_preferences/native/standard_defaults.h"
#include "zox_part_preferences/tests/blocked_config.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zox_part_preferences {
namespace {

// Gives an empty string when the file cannot be opened.
std::string file_text() {
    std::ifstream in(test::defaults_file());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(NativePreferences, TextsAreStoredInTheConfigFolder) {
    EXPECT_EQ(standard_defaults().file(), test::defaults_file());
    EXPECT_FALSE(get("native.text"));
    EXPECT_FALSE(contains("native.text"));
    EXPECT_TRUE(set("native.text", "caf\xC3\xA9"));
    EXPECT_EQ(get("native.text"), "caf\xC3\xA9");
    EXPECT_TRUE(contains("native.text"));
    // The quotes are part of the search, so a longer key that merely contains this one does not
    // match.
    EXPECT_NE(file_text().find("\"native.text\""), std::string::npos);

    EXPECT_TRUE(set("native.text", "second"));
    EXPECT_EQ(get("native.text"), "second");

    EXPECT_TRUE(remove("native.text"));
    EXPECT_FALSE(get("native.text"));
    EXPECT_EQ(file_text().find("\"native.text\""), std::string::npos);
    EXPECT_FALSE(remove("native.text"));
}

TEST(NativePreferences, OnlyTextsAreReadBack) {
    // Written through the defaults object because set() can only store text.
    ASSERT_TRUE(standard_defaults().set_object("native.number", std::int64_t{5}));
    ASSERT_TRUE(standard_defaults().set_object("native.flag", true));
    for (const char *key : {"native.number", "native.flag"}) {
        EXPECT_FALSE(get(key)) << key;
        EXPECT_TRUE(contains(key)) << key;
        EXPECT_TRUE(remove(key)) << key; // any object counts as present
        EXPECT_FALSE(contains(key)) << key;
    }
}

TEST(NativePreferences, RefusesTextThatIsNotUtf8) {
    // The byte FF never occurs in UTF-8. The key is held to the same rule as the value, as the
    // last check shows.
    EXPECT_FALSE(set("native.bad", "\xFF"));
    EXPECT_FALSE(contains("native.bad"));
    EXPECT_FALSE(set("native.\xFF", "v"));
}

TEST(NativePreferences, AFailedSynchronizeIsReportedButTheValueStaysInThisProcess) {
    {
        test::BlockedConfig blocked;
        EXPECT_FALSE(set("native.unsaved", "v"));
        // The failed save does not undo the change in memory.
        EXPECT_EQ(get("native.unsaved"), "v");
        // False because the key is absent; the failed save does not show in this result.
        EXPECT_FALSE(remove("native.missing"));
    }
    // The scope has ended and the real folder is back, so this reads the file as it was before the
    // blocked write.
    EXPECT_EQ(file_text().find("native.unsaved"), std::string::npos);
    // Removing a missing key still synchronizes, which saves the earlier write.
    EXPECT_FALSE(remove("native.missing"));
    EXPECT_NE(file_text().find("native.unsaved"), std::string::npos);
    EXPECT_TRUE(remove("native.unsaved"));
}

TEST(NativePreferences, ARemovalReportsWhetherItReachedTheDisk) {
    ASSERT_TRUE(set("native.gone", "v"));
    {
        test::BlockedConfig blocked;
        // remove() would return only true here, so the full outcome is needed to see that the disk
        // was not reached.
        auto outcome = detail::remove_reporting("native.gone");
        EXPECT_TRUE(outcome.was_present);
        EXPECT_FALSE(outcome.synchronized);
    }
    // The key is already gone from memory, but this call still synchronizes and so carries the
    // earlier removal to the disk.
    auto outcome = detail::remove_reporting("native.gone");
    EXPECT_FALSE(outcome.was_present);
    EXPECT_TRUE(outcome.synchronized);
}

} // namespace
} // namespace zox_part_preferences
