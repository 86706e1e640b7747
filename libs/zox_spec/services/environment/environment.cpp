/*
 * Reads settings from environment variables, treating unset or malformed values as absent, and
 * cuts the scheme off URLs. Both the capture scale and the locale hints go through env_text, so
 * text that is not valid UTF-8 never reaches their parsing.
 */
#include "zox_spec/services/environment/environment.h"

#include "zox_process/text/trim.h"
#include "zox_process/text/utf8.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zox_spec {

std::optional<std::string> env_text(const char *name) {
    const char *value = std::getenv(name);
    if (value == nullptr || !zox_process::utf8::is_valid(value))
        return std::nullopt;
    return std::string(value);
}

std::string route_of_url(std::string_view url) {
    auto at = url.find("://");
    return std::string(at == std::string_view::npos ? url : url.substr(at + 3));
}

std::optional<double> capture_scale() {
    auto text = env_text("ZOX_CAPTURE_SCALE");
    if (!text)
        return std::nullopt;
    std::string_view v = zox_process::text::trim_ascii(*text);
    // from_chars takes no leading plus, so "+2" needs it removed.
    if (v.starts_with('+'))
        v.remove_prefix(1);
    double scale = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), scale);
    // The number must use up the whole text: "2x" is refused.
    if (v.empty() || ec != std::errc() || end != v.data() + v.size())
        return std::nullopt;
    // from_chars also reads "nan", which would slip through both range comparisons.
    if (!std::isfinite(scale) || scale < 0.5 || scale > 4.0)
        return std::nullopt;
    return scale;
}

std::vector<std::string> posix_locale_hints() {
    std::vector<std::string> candidates;
    if (auto language = env_text("LANGUAGE")) {
        std::string_view rest = *language;
        while (true) {
            auto colon = rest.find(':');
            candidates.emplace_back(rest.substr(0, colon));
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
    }
    // Hints keep the order in which they are found, so LANGUAGE entries come first and LANG last.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (auto value = env_text(name))
            candidates.push_back(*value);

    std::vector<std::string> hints;
    for (std::string tag : candidates) {
        // Cut before the comparison below, so that "C.UTF-8" is dropped as "C"; "de_DE.UTF-8" ends
        // as "de-DE".
        tag = tag.substr(0, tag.find('.'));
        std::replace(tag.begin(), tag.end(), '_', '-');
        if (tag.empty() || tag == "C" || tag == "POSIX")
            continue;
        if (std::find(hints.begin(), hints.end(), tag) == hints.end())
            hints.push_back(std::move(tag));
    }
    return hints;
}

} // namespace zox_spec
