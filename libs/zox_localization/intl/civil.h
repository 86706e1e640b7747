#pragma once
// Calendar dates and times of day, proleptic Gregorian, UTC.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace zox_localization::intl {

struct Date {
    std::int32_t year = 1970;
    std::uint8_t month = 1; // 1..12
    std::uint8_t day = 1;   // 1..31
    friend bool operator==(const Date &, const Date &) = default;
};

struct Time {
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    friend bool operator==(const Time &, const Time &) = default;
};

// The UTC date and time of day `seconds` after 1970-01-01 00:00:00. Nothing
// when the year would not fit the 32-bit year of a Date.
std::optional<std::pair<Date, Time>> from_epoch_seconds(std::int64_t seconds);
// Days since 1970-01-01 of a (possibly invalid) date, by the same arithmetic.
std::int64_t days_from_civil(const Date &date);
bool is_valid_gregorian(const Date &date);

// "2024-03-05" (year padded to at least four digits).
std::string iso_date(const Date &date);
// "14:07", or "14:07:09" when the second is not zero.
std::string iso_time(const Time &time);
// Zero-padded to `width` digits, a minus sign first when negative.
std::string padded(std::int64_t value, int width);

} // namespace zox_localization::intl
