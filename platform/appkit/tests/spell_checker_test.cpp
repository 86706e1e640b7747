/*
 * Checks how the spell checker cuts text into words, finds misspellings, offers suggestions and
 * picks a dictionary from a list of locales. The fixture loads the en_US checker before each test
 * and skips the test where that dictionary is missing. Test bodies can therefore use the checker
 * without a null check.
 */
#include "platform/appkit/spell_checker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform::appkit {
namespace {

class SpellCheckerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!spell_dictionary_exists("en_US"))
            GTEST_SKIP() << "no en_US dictionary installed";
        checker = spell_checker_for({"en-US"});
        ASSERT_TRUE(checker);
    }
    // Cuts the words out by their byte offsets, so the expected lists can be written as plain
    // strings.
    std::vector<std::string> words(std::string_view text) const {
        std::vector<std::string> out;
        for (const SpellWord &w : checker->words(text))
            out.emplace_back(text.substr(w.begin, w.end - w.begin));
        return out;
    }
    std::shared_ptr<const SpellChecker> checker;
};

TEST_F(SpellCheckerTest, WordsAreCutByTheDictionarysWordCharacters) {
    const struct {
        std::string text;
        std::vector<std::string> words;
    } cases[] = {
        {"don't stop", {"don't", "stop"}},
        {"don\u2019t", {"don\u2019t"}},
        {"the dogs' bones", {"the", "dogs", "bones"}},   // an apostrophe may not end a word
        {"'quoted' \u2018too\u2019", {"quoted", "too"}}, // quotes are no part of the word
        {"e-mail, snake_case.", {"e", "mail", "snake", "case"}},
        {"abc123 123 4th", {"abc123", "4th"}}, // numbers alone are not checked
        {"  \n\t", {}},
        {"caf\xC3\xA9 cr\xC3\xA8me", {"caf\xC3\xA9", "cr\xC3\xA8me"}},
        {"bad\xFFutf", {"bad", "utf"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(words(c.text), c.words) << c.text;
}

TEST_F(SpellCheckerTest, WordsCountCharactersApartFromBytes) {
    // Each accented letter takes two bytes, so the first word is 5 bytes but 3 characters. The
    // second spans bytes 6 to 13 and starts at character 4. The last field is a length, 7, and not
    // an end offset.
    const std::string text = "\xC3\xA9t\xC3\xA9 recieve";
    EXPECT_EQ(checker->words(text), (std::vector<SpellWord>{{0, 5, 0, 3}, {6, 13, 4, 7}}));
}

TEST_F(SpellCheckerTest, MisspelledWordsAndTheirSuggestions) {
    const std::string text = "I recieve flowers from the garden";
    const auto found = checker->misspelled(text);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(text.substr(found[0].begin, found[0].end - found[0].begin), "recieve");
    EXPECT_TRUE(checker->known("garden"));
    const auto offered = checker->suggestions("recieve", 5);
    EXPECT_LE(offered.size(), 5u);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "receive"), offered.end());
}

TEST_F(SpellCheckerTest, TheFirstLocaleWithADictionaryIsTaken) {
    // Compares pointers: the unknown locale is passed over and "en" leads to the very object the
    // fixture got for "en-US".
    EXPECT_EQ(spell_checker_for({"xx-YY", "en"}), checker); // loaded once, shared
    EXPECT_EQ(spell_checker_for({"xx-YY"}), nullptr);
    EXPECT_EQ(spell_checker_for({"C"}), nullptr);
    EXPECT_EQ(spell_checker_for({}), nullptr);
    if (spell_dictionary_exists("fr_FR")) {
        auto fr = spell_checker_for({"fr"});
        ASSERT_TRUE(fr);
        EXPECT_EQ(fr->language(), "fr_FR");
        // The literal is split because a hex escape takes in all hex digits that follow, and the
        // "c" would become part of it.
        EXPECT_TRUE(fr->known("l'\xC3\xA9"
                              "cole"));
        EXPECT_FALSE(fr->known("garden"));
    }
}

} // namespace
} // namespace platform::appkit
