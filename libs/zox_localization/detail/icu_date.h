#pragma once
// ICU date formatters fixed to what this library promises: the Gregorian
// calendar without the Julian switch of 1582, in UTC.
#include "zox_localization/intl/civil.h"

#include <unicode/datefmt.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zox_localization::detail {

// Nothing when the locale text does not parse or ICU cannot build it.
std::shared_ptr<const icu::DateFormat> build_date_formatter(std::string_view locale,
                                                            std::string_view skeleton);

// The locale's own date format of one CLDR length ("05.03.2024" for a medium
// German date), joined to a time made from `time_skeleton` (none when empty)
// as the locale joins a date of that length to a time.
std::shared_ptr<const icu::DateFormat> build_styled_formatter(std::string_view locale,
                                                              icu::DateFormat::EStyle date_style,
                                                              std::string_view time_skeleton);

// Nothing when the moment is outside what ICU's calendar can hold.
std::optional<std::string> format_moment(const icu::DateFormat &formatter, const intl::Date &date,
                                         const intl::Time &time);

} // namespace zox_localization::detail
