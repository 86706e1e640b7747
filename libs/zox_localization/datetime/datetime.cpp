/*
 * Shows a moment as date or time text. The seconds are floored, split into a civil date and time,
 * and written by a formatter cached in the thread state under the locale and the fields. Seconds
 * that are not finite or have no calendar date come out as a plain number, and a missing or
 * failing formatter leads to the ISO text.
 */
#include "zox_localization/datetime/datetime.h"

#include "zox_localization/detail/icu_date.h"
#include "zox_localization/detail/plain_number.h"
#include "zox_localization/detail/thread_state.h"
#include "zox_localization/locale/state.h"

#include "zox_process/core/borrow_cell.h"

#include <cmath>
#include <map>

namespace zox_localization::datetime {
namespace {

using Formatters = detail::DateFormatters;

zox_process::BorrowCell<Formatters> &formatters() {
    return detail::thread_state().date_formatters;
}

// These are ICU skeletons: they name the wanted fields, while the locale's data decides their
// order and separators. The letter j asks for the hour in the locale's preferred 12- or 24-hour
// cycle.
const char *skeleton(DateFields fields) {
    switch (fields) {
    case DateFields::Year:
        return "y";
    case DateFields::YearMonth:
        return "yMMM";
    case DateFields::Month:
        return "MMM";
    case DateFields::MonthDate:
        return "MMMd";
    case DateFields::FullDate:
        return "yMMMd";
    case DateFields::HourMinute:
        return "jm";
    case DateFields::HourMinuteSecond:
        return "jms";
    }
    // Reached just by a value outside the enumerators, which is treated as a full date, as at the
    // end of iso.
    return "yMMMd";
}

} // namespace

std::string format_date(DateFields fields, double seconds) {
    return format_date_in(locale().get(), fields, seconds);
}

std::string format_date_in(std::string_view locale, DateFields fields, double seconds) {
    if (!std::isfinite(seconds))
        return detail::plain_number(seconds);
    // Floor keeps moments before the epoch in their own second: -0.5 becomes -1, the last second
    // of 1969, where truncation would give 0.
    double whole = std::floor(seconds);
    // Beyond a 64-bit count of seconds no calendar date exists to show.
    if (whole >= 9.2e18 || whole <= -9.2e18)
        return detail::plain_number(seconds);
    // The range check keeps this cast defined, as 9.2e18 is slightly below the 64-bit limit of
    // about 9.223e18.
    auto moment = intl::from_epoch_seconds(static_cast<std::int64_t>(whole));
    if (!moment)
        return detail::plain_number(seconds);
    auto [date, time] = *moment;
    // The shared pointer is copied out of the cache, so the borrow ends before the formatting
    // below starts.
    std::shared_ptr<const icu::DateFormat> formatter = formatters().with_mut([&](Formatters &cache) {
        auto key = std::make_pair(std::string(locale), fields);
        auto it = cache.find(key);
        if (it == cache.end())
            it = cache.emplace(key, build(locale, fields)).first; // failures are kept too
        return it->second;
    });
    if (!formatter)
        return iso(fields, date, time);
    auto text = detail::format_moment(*formatter, date, time);
    return text ? *text : iso(fields, date, time);
}

std::string iso(DateFields fields, const intl::Date &date, const intl::Time &time) {
    using intl::padded;
    switch (fields) {
    case DateFields::Year:
        return padded(date.year, 4);
    case DateFields::YearMonth:
        return padded(date.year, 4) + "-" + padded(date.month, 2);
    case DateFields::Month:
        return padded(date.month, 2);
    case DateFields::MonthDate:
        return padded(date.month, 2) + "-" + padded(date.day, 2);
    case DateFields::FullDate:
        return intl::iso_date(date);
    case DateFields::HourMinute:
        return padded(time.hour, 2) + ":" + padded(time.minute, 2);
    case DateFields::HourMinuteSecond:
        return padded(time.hour, 2) + ":" + padded(time.minute, 2) + ":" + padded(time.second, 2);
    }
    return intl::iso_date(date);
}

std::shared_ptr<const icu::DateFormat> build(std::string_view locale, DateFields fields) {
    return detail::build_date_formatter(locale, skeleton(fields));
}

} // namespace zox_localization::datetime
