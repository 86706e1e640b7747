/*
 * Works out which environment variables make gettext speak the chosen locale, then sets them.
 * gettext_languages turns the tag into a language list, message_environment adds the locale
 * categories that would otherwise block it, and speak_in applies the result to the process.
 * Lookups go through EnvLookup, so the decision itself changes nothing.
 */
#include "zox/launch/messages.h"

#include "zox_localization/locale/tags.h"

#include <cstdlib>

namespace zox {
namespace {

// Splits at dashes: "zh-Hant-TW" gives "zh", "Hant", "TW". Even an empty id gives one empty part,
// so parts[0] below exists.
std::vector<std::string> subtags(std::string_view id) {
    std::vector<std::string> out;
    while (true) {
        const auto dash = id.find('-');
        out.emplace_back(id.substr(0, dash));
        if (dash == std::string_view::npos)
            return out;
        id.remove_prefix(dash + 1);
    }
}

// Two characters of any kind, or three starting with a digit, such as "419".
bool is_region(const std::string &s) {
    return s.size() == 2 || (s.size() == 3 && s[0] >= '0' && s[0] <= '9');
}

// An empty variable counts as unset, so the lookup falls through to the next one.
std::optional<std::string> set(const EnvLookup &env, const char *name) {
    std::optional<std::string> value = env(name);
    return value && !value->empty() ? value : std::nullopt;
}

// A category's locale as setlocale reads it, LC_ALL aside: its own variable, else LANG.
std::optional<std::string> category(const EnvLookup &env, const char *name) {
    if (auto value = set(env, name))
        return value;
    return set(env, "LANG");
}

// gettext ignores LANGUAGE under these.
bool is_c(const std::optional<std::string> &locale) {
    return !locale || *locale == "C" || *locale == "POSIX";
}

} // namespace

std::string gettext_languages(std::string_view tag) {
    const std::optional<std::string> id =
        zox_localization::parse_language_id(zox_localization::base_locale(tag));
    if (!id)
        return {};
    const std::vector<std::string> parts = subtags(*id);
    const std::string &language = parts[0];
    std::string script;
    std::string region;
    // A script counts only straight after the language, and the first region found wins:
    // "sr-Latn-RS" has script "Latn" and region "RS".
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (i == 1 && parts[i].size() == 4)
            script = parts[i];
        else if (region.empty() && is_region(parts[i]))
            region = parts[i];
    }
    // Chinese translations are kept by region, never under "zh" alone.
    if (language == "zh" && region.empty())
        region = script == "Hant" ? "TW" : "CN";
    // The script itself is not written: "sr-Latn-RS" gives "sr_RS:sr", "zh-Hant" gives "zh_TW:zh",
    // and plain "de" stays "de".
    return region.empty() ? language : language + "_" + region + ":" + language;
}

std::vector<std::pair<std::string, std::string>> message_environment(std::string_view tag,
                                                                     const EnvLookup &env) {
    const std::string languages = gettext_languages(tag);
    if (languages.empty())
        return {};
    std::vector<std::pair<std::string, std::string>> out{{"LANGUAGE", languages}};
    // LC_ALL would also hold the formats: left as the user set it.
    if (set(env, "LC_ALL"))
        return out;
    // With only LANG=de_DE.UTF-8 set, LANGUAGE alone is enough. With no locale variable set, all
    // three are returned. An LC_CTYPE that names a real locale is left alone.
    if (is_c(category(env, "LC_MESSAGES"))) {
        out.emplace_back("LC_MESSAGES", "C.UTF-8");
        // Under C's ASCII, gettext writes every accented letter as "?".
        if (is_c(category(env, "LC_CTYPE")))
            out.emplace_back("LC_CTYPE", "C.UTF-8");
    }
    return out;
}

void speak_in(std::string_view tag) {
    const EnvLookup env = [](std::string_view name) -> std::optional<std::string> {
        const char *value = std::getenv(std::string(name).c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // The list is complete before the first setenv, so its lookups see the user's own values. The
    // final 1 replaces a value already present.
    for (const auto &[name, value] : message_environment(tag, env))
        ::setenv(name.c_str(), value.c_str(), 1);
}

} // namespace zox
