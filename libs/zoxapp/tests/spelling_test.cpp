/*
 * Runs turn_on over a table of locales and installed dictionaries, with a lambda answering in
 * place of a real dictionary lookup, and compares both the languages it returns and the questions
 * it asked on the way.
 */
#include "zoxapp/spelling/spelling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zoxapp::spelling {
namespace {

TEST(Spelling, TheFirstChoiceWithADictionaryIsTurnedOn) {
    const struct {
        std::string locale;
        std::vector<std::string> installed, on;
        // One inner list per call, in order: for fr-CA with just fr_FR installed, fr_CA is asked
        // first, finds nothing, and fr_FR follows.
        std::vector<std::vector<std::string>> asked;
    } cases[] = {
        {"fr-CA", {"fr_CA", "fr_FR"}, {"fr_CA"}, {{"fr_CA"}}},
        {"fr-CA", {"fr_FR"}, {"fr_FR"}, {{"fr_CA"}, {"fr_FR"}}},
        {"en", {"fr_FR"}, {}, {{"en_US"}}}, // left off: never another language's dictionary
        {"", {"en_US"}, {}, {}},
    };
    for (const auto &c : cases) {
        std::vector<std::vector<std::string>> asked;
        const auto on = turn_on(c.locale, [&](const std::vector<std::string> &languages) {
            asked.push_back(languages);
            std::vector<std::string> found;
            for (const std::string &l : languages)
                if (std::find(c.installed.begin(), c.installed.end(), l) != c.installed.end())
                    found.push_back(l);
            return found;
        });
        EXPECT_EQ(on, c.on) << c.locale;
        EXPECT_EQ(asked, c.asked) << c.locale;
    }
}

} // namespace
} // namespace zoxapp::spelling
