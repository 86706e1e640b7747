/*
 * Turns a locale into dictionary names in order of preference: the region it states, then the
 * usual region of its language, or the bare language when the table has none. The text is cut into
 * subtags, the first is checked as a language, and a region is sought in the next two.
 */
#include "zox_process/text/dictionary_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace zox_process::text {

namespace {

// The region a language's dictionary is usually named for.
constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kUsual{{
    {"en", "en_US"},
    {"fr", "fr_FR"},
}};

bool letters(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::string cased(std::string_view s, bool upper) {
    std::string out(s);
    // toupper and tolower are undefined for negative values, hence the casts to unsigned char.
    for (char &c : out)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

std::vector<std::string> dictionary_names(std::string_view locale) {
    // A POSIX locale's encoding and modifier name no dictionary.
    locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
    std::vector<std::string_view> subtags;
    // With <= even an empty locale yields one empty subtag, so subtags[0] below exists.
    for (std::size_t at = 0; at <= locale.size();) {
        const std::size_t end = std::min(locale.find_first_of("-_", at), locale.size());
        subtags.push_back(locale.substr(at, end - at));
        at = end + 1;
    }
    const std::string_view language = subtags[0];
    // "C", "POSIX" and the empty locale all stop here by their length.
    if (language.size() < 2 || language.size() > 3 || !letters(language))
        return {};
    const std::string lang = cased(language, false);
    std::vector<std::string> out;
    // The region follows the language or its script; an extension ends the search.
    for (std::size_t i = 1; i < subtags.size() && i <= 2; ++i) {
        const std::string_view s = subtags[i];
        if (s.size() == 2 && letters(s)) {
            out.push_back(lang + "_" + cased(s, true));
            break;
        }
        // Four characters count as a script, so zh-Hant-TW goes on to TW. Other lengths end the
        // search, so the "ca" in en-u-ca is not taken for a region.
        if (s.size() != 4)
            break;
    }
    const auto usual =
        std::find_if(kUsual.begin(), kUsual.end(), [&](const auto &u) { return u.first == lang; });
    std::string fallback = usual != kUsual.end() ? std::string(usual->second) : lang;
    // Keeps en-US from listing en_US twice.
    if (out.empty() || out.front() != fallback)
        out.push_back(std::move(fallback));
    return out;
}

} // namespace zox_process::text
