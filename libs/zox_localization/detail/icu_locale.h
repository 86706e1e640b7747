#pragma once
// Locale texts from outside, read as ICU locales. ICU's Locale constructor
// never reports a bad tag, so every parse goes through the BCP 47 reader.
#include <unicode/locid.h>

#include <optional>
#include <string_view>

namespace zox_localization::detail {

// Nothing when the text is not a well-formed BCP 47 tag ("_" counts as "-").
std::optional<icu::Locale> parse_icu_locale(std::string_view tag);

} // namespace zox_localization::detail
