/*
 * Converts between counts of seconds or days and civil dates, checks dates and writes them as ISO
 * text. The day arithmetic itself is delegated to zox_process, while the splitting of a day into
 * hours, minutes and seconds happens here.
 */
#include "zox_localization/intl/civil.h"

#include "zox_process/text/civil_date.h"

namespace zox_localization::intl {

std::optional<std::pair<Date, Time>> from_epoch_seconds(std::int64_t seconds) {
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Division truncates toward zero, so a moment before 1970 leaves a negative remainder that
    // must borrow a day. For -1 the result is day -1 and 86399 seconds, which is 1969-12-31
    // 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const auto civil = zox_process::text::civil_from_days(days);
    if (!civil)
        return std::nullopt;
    Date date{civil->year, civil->month, civil->day};
    Time time{static_cast<std::uint8_t>(rest / 3600), static_cast<std::uint8_t>((rest / 60) % 60),
              static_cast<std::uint8_t>(rest % 60)};
    return std::make_pair(date, time);
}

std::int64_t days_from_civil(const Date &date) {
    return zox_process::text::days_from_civil(date.year, date.month, date.day);
}

bool is_valid_gregorian(const Date &date) {
    // This check must come before the table lookup, since month 0 or 13 would index outside kDays.
    if (date.month < 1 || date.month > 12 || date.day < 1)
        return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::int64_t y = date.year;
    // Century years are leap only when divisible by 400: 2000 has a 29 February, 1900 does not.
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    int days = kDays[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
    return date.day <= days;
}

std::string padded(std::int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

std::string iso_date(const Date &date) {
    return padded(date.year, 4) + "-" + padded(date.month, 2) + "-" + padded(date.day, 2);
}

std::string iso_time(const Time &time) {
    std::string out = padded(time.hour, 2) + ":" + padded(time.minute, 2);
    if (time.second != 0)
        out += ":" + padded(time.second, 2);
    return out;
}

} // namespace zox_localization::intl
