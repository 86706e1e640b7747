#pragma once
// Civil dates and times of day as seconds since 1970-01-01 00:00 UTC.
#include "zox_spec/dialog/date_time.h"

#include <cstdint>
#include <optional>

namespace zox_toolkit_appkit::controls::datetime {

// The midnight (UTC) that begins the date, on the proleptic Gregorian calendar.
std::int64_t date_seconds(const zox_spec::ZoxDate &date);
// The date of the day holding the instant (floor division, so before 1970 too).
std::optional<zox_spec::ZoxDate> date_of(std::int64_t seconds);
std::int64_t time_seconds(const zox_spec::ZoxTime &time);
// The time of day of the instant, in 0..86399 seconds whatever its sign.
zox_spec::ZoxTime time_of(double seconds);

// The date a spin form holds after the user changed one of its fields to
// (year, month, day), coming from `before`: a day stepped one past either end
// of its month rolls into the neighbouring month (not past the years lo..hi),
// any other day the month lacks is held within it.
zox_spec::ZoxDate spun_date(std::int32_t year, unsigned month, int day,
                            std::optional<zox_spec::ZoxDate> before, std::int32_t lo, std::int32_t hi);

} // namespace zox_toolkit_appkit::controls::datetime
