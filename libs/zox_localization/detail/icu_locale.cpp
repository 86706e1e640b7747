/*
 * Reads a locale text as a BCP 47 tag after turning "en_US" into "en-US", with an empty result for
 * empty or malformed text.
 */
#include "zox_localization/detail/icu_locale.h"

#include <string>

namespace zox_localization::detail {

std::optional<icu::Locale> parse_icu_locale(std::string_view tag) {
    if (tag.empty())
        return std::nullopt;
    std::string text(tag);
    for (char &c : text)
        if (c == '_')
            c = '-';
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(text, status);
    if (U_FAILURE(status) || locale.isBogus())
        return std::nullopt;
    return locale;
}

} // namespace zox_localization::detail
