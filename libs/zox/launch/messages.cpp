#include "zox/launch/messages.h"

#include "zox_localization/locale/tags.h"

#include <cstdlib>

namespace zox {
namespace {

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

bool is_region(const std::string &s) {
    return s.size() == 2 || (s.size() == 3 && s[0] >= '0' && s[0] <= '9');
}

} // namespace

std::string gettext_languages(std::string_view tag) {
    const std::optional<std::string> id = zox_localization::parse_language_id(zox_localization::base_locale(tag));
    if (!id)
        return {};
    const std::vector<std::string> parts = subtags(*id);
    const std::string &language = parts[0];
    std::string script;
    std::string region;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (i == 1 && parts[i].size() == 4)
            script = parts[i];
        else if (region.empty() && is_region(parts[i]))
            region = parts[i];
    }
    // Chinese translations are kept by region, never under "zh" alone.
    if (language == "zh" && region.empty())
        region = script == "Hant" ? "TW" : "CN";
    return region.empty() ? language : language + "_" + region + ":" + language;
}

std::vector<std::pair<std::string, std::string>> message_environment(std::string_view tag, const EnvLookup &env) {
    const std::string languages = gettext_languages(tag);
    if (languages.empty())
        return {};
    std::vector<std::pair<std::string, std::string>> out{{"LANGUAGE", languages}};
    // The first of these that is set names the messages' locale, as setlocale reads them.
    std::optional<std::string> messages;
    bool forced = false;
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::optional<std::string> value = env(name);
        if (value && !value->empty()) {
            messages = std::move(value);
            forced = std::string_view(name) == "LC_ALL";
            break;
        }
    }
    // LC_ALL would also hold the formats: left as the user set it.
    if (!forced && (!messages || *messages == "C" || *messages == "POSIX"))
        out.emplace_back("LC_MESSAGES", "C.UTF-8");
    return out;
}

void speak_in(std::string_view tag) {
    const EnvLookup env = [](std::string_view name) -> std::optional<std::string> {
        const char *value = std::getenv(std::string(name).c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    for (const auto &[name, value] : message_environment(tag, env))
        ::setenv(name.c_str(), value.c_str(), 1);
}

} // namespace zox
