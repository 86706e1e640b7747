// The environment that makes GTK's and the web engine's own texts speak the
// chosen locale.
#include "zox/launch/messages.h"

#include <gtest/gtest.h>

#include <map>

namespace zox::test {
namespace {

TEST(Messages, TheChosenTagBecomesAGettextLanguageList) {
    struct Case {
        std::string tag, want;
    };
    // A region gives two entries, the exact locale and then the bare language: "fr-CA" becomes
    // "fr_CA:fr". Script and extension parts are left out, but for Chinese without a region the
    // script picks one: "zh" gives CN, "zh-Hant" gives TW, while "zh-Hant-HK" keeps HK. An empty
    // tag, "C" and a tag with characters outside the tag syntax give an empty list.
    for (const Case &c :
         {Case{"fr", "fr"}, Case{"fr-CA", "fr_CA:fr"}, Case{"fr_ca", "fr_CA:fr"},
          Case{"pt-BR-u-nu-latn", "pt_BR:pt"}, Case{"sr-Latn-RS", "sr_RS:sr"}, Case{"zh", "zh_CN:zh"},
          Case{"zh-Hant", "zh_TW:zh"}, Case{"zh-Hant-HK", "zh_HK:zh"}, Case{"es-419", "es_419:es"},
          Case{"en-XA", "en_XA:en"}, Case{"", ""}, Case{"C", ""}, Case{"fr;rm -rf", ""}}) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(gettext_languages(c.tag), c.want);
    }
}

TEST(Messages, LanguageIsHeardOnlyUnderANamedMessagesLocale) {
    using Env = std::map<std::string, std::string>;
    using Vars = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char *what;
        Env env;
        // Compared as a vector, so the order of the variables counts too.
        Vars want;
    };
    const Vars french{{"LANGUAGE", "fr"}};
    // gettext ignores LANGUAGE while the messages locale is C or POSIX, so such a locale is raised
    // to C.UTF-8.
    const Vars french_in_c{{"LANGUAGE", "fr"}, {"LC_MESSAGES", "C.UTF-8"}, {"LC_CTYPE", "C.UTF-8"}};
    // Here the charset already comes from LANG or LC_CTYPE, so only the messages locale changes.
    const Vars french_messages{{"LANGUAGE", "fr"}, {"LC_MESSAGES", "C.UTF-8"}};
    for (const Case &c : {
             Case{"nothing set is C", {}, french_in_c},
             Case{"LANG=C", {{"LANG", "C"}}, french_in_c},
             Case{"LANG=POSIX", {{"LANG", "POSIX"}}, french_in_c},
             Case{"an empty LANG is unset", {{"LANG", ""}}, french_in_c},
             Case{"LANG=C.UTF-8", {{"LANG", "C.UTF-8"}}, french},
             Case{"the user's own locale", {{"LANG", "de_DE.UTF-8"}}, french},
             Case{"LC_MESSAGES over LANG", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "C"}}, french_messages},
             Case{"the user's charset stays", {{"LC_CTYPE", "C.UTF-8"}}, french_messages},
             Case{"a C charset is made UTF-8", {{"LANG", "C"}, {"LC_CTYPE", "POSIX"}}, french_in_c},
             Case{"LC_MESSAGES named", {{"LANG", "C"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, french},
             Case{"a user's LANGUAGE is replaced", {{"LANG", "C.UTF-8"}, {"LANGUAGE", "de:en"}}, french},
             // LC_ALL holds the formats too: it stays as the user set it.
             Case{"LC_ALL=C", {{"LC_ALL", "C"}}, french},
             Case{"LC_ALL over LC_MESSAGES", {{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "C"}}, french},
         }) {
        SCOPED_TRACE(c.what);
        // A variable set to nothing comes back as an empty string, not as nullopt; the empty LANG
        // case depends on this difference.
        const EnvLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
            auto it = c.env.find(std::string(name));
            return it == c.env.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        EXPECT_EQ(message_environment("fr", lookup), c.want);
    }
    // With no language chosen nothing is changed, even where an unset environment would otherwise
    // need a messages locale.
    EXPECT_TRUE(message_environment("", [](std::string_view) { return std::nullopt; }).empty());
}

} // namespace
} // namespace zox::test
