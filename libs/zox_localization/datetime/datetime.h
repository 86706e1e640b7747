#pragma once
// Moments (seconds since the Unix epoch, UTC) shown with a choice of fields.
#include "zox_localization/intl/civil.h"

#include <unicode/datefmt.h>

#include <memory>
#include <string>
#include <string_view>

namespace zox_localization::datetime {

enum class DateFields { Year, YearMonth, Month, MonthDate, FullDate, HourMinute, HourMinuteSecond };

// In the current locale (a tracked read).
std::string format_date(DateFields fields, double seconds);
// The seconds are rounded down to whole seconds. The ISO text of the fields
// when the locale has no formatter; the plain number when not finite.
std::string format_date_in(std::string_view locale, DateFields fields, double seconds);

// "2024", "2024-03", "03", "03-05", "2024-03-05", "14:07", "14:07:09".
std::string iso(DateFields fields, const intl::Date &date, const intl::Time &time);

// The formatter for the fields in the locale's medium length; null when the
// locale text does not parse or the locale data has no such pattern.
std::shared_ptr<const icu::DateFormat> build(std::string_view locale, DateFields fields);

} // namespace zox_localization::datetime
