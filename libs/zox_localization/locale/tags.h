#pragma once
// Pure operations on locale tags and formatted texts.
#include <optional>
#include <string>
#include <string_view>

namespace zox_localization {

// "_" becomes "-"; nothing else changes (letter case stays).
std::string normalize(std::string_view tag);
// The tag before its Unicode extension ("-u-"), or the whole tag.
std::string base_locale(std::string_view tag);
// The tag up to its first "-" (the whole tag when it has none).
std::string language_subtag(std::string_view tag);
// Tags such as en-XA and fr-XA ask for pseudolocalized text.
bool is_pseudo(std::string_view tag);
// Accents the vowels and appends " ・ロング" so that untranslated and
// truncated text stands out.
std::string pseudolocalize(std::string_view text);
// Drops the isolation marks U+2068 and U+2069 that wrap placeables.
std::string strip_isolates(std::string_view text);

// The tag read as a language identifier (language, script, region,
// variants; "_" or "-" between them), written back in canonical case.
// Nothing for a tag that does not parse, extensions included.
std::optional<std::string> parse_language_id(std::string_view tag);

} // namespace zox_localization
