// The dictionaries a locale asks for: one rule for the web view's checker and the text areas'.
#include "zox_process/text/dictionary_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zox_process::text {
namespace {

TEST(DictionaryNames, TheLocaleNamesItsDictionariesBestFirst) {
    const struct {
        std::string locale;
        std::vector<std::string> choices;
    } cases[] = {
        {"en", {"en_US"}},
        {"fr", {"fr_FR"}},
        {"en-US", {"en_US"}},
        {"fr-CA", {"fr_CA", "fr_FR"}},
        {"en_GB", {"en_GB", "en_US"}},
        {"EN-gb", {"en_GB", "en_US"}},
        {"fr_FR.UTF-8", {"fr_FR"}},
        {"fr_BE@euro", {"fr_BE", "fr_FR"}},
        {"zh-Hant-TW", {"zh_TW", "zh"}},
        {"es-419", {"es"}},
        {"en-u-ca-gregory", {"en_US"}},
        {"de", {"de"}},
        {"", {}},
        {"C", {}},
        {"e1-GB", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dictionary_names(c.locale), c.choices) << c.locale;
}

} // namespace
} // namespace zox_process::text
