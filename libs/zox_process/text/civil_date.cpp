/*
 * Converts between day counts and dates with integer arithmetic alone, without loops or month
 * tables. Starting the year in March puts the leap day last, so month offsets do not depend on the
 * year. days_of also runs at compile time, to give the bounds civil_from_days checks.
 */
#include "zox_process/text/civil_date.h"

#include <limits>

namespace zox_process::text {

namespace {

// 719468 is the day count from 0000-03-01, where the eras begin, to 1970-01-01.
constexpr std::int64_t kEpochShift = 719468;
constexpr std::int64_t kDaysPerEra = 146097;

constexpr std::int64_t days_of(std::int64_t y, std::int64_t m, std::int64_t d) {
    if (m <= 2)
        --y;
    // Division truncates towards zero, so negative years are shifted first to round down: y = -1
    // gives era -1 and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // (153 * n + 2) / 5 is the number of days before the n-th month after March: 31 for April, 61
    // for May.
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * kDaysPerEra + doe - kEpochShift;
}

// The first and last days whose year fits 32 bits; checking the count first
// also keeps the arithmetic below clear of overflow.
constexpr std::int64_t kFirstDay = days_of(std::numeric_limits<std::int32_t>::min(), 1, 1);
constexpr std::int64_t kLastDay = days_of(std::numeric_limits<std::int32_t>::max(), 12, 31);

} // namespace

std::optional<CivilDate> civil_from_days(std::int64_t days) {
    if (days < kFirstDay || days > kLastDay)
        return std::nullopt;
    const std::int64_t z = days + kEpochShift;
    const std::int64_t era = (z >= 0 ? z : z - (kDaysPerEra - 1)) / kDaysPerEra;
    const std::int64_t doe = z - era * kDaysPerEra;
    // Removes the leap days before dividing by 365. On an era's last day, 146096, this is (146096
    // - 100 + 4 - 1) / 365 = 399; without the last term it would be 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula: for 1970-01-01 doy is 306, so mp is 10, d is 1 and m is 1, which
    // belongs to the next civil year.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return CivilDate{static_cast<std::int32_t>(y), static_cast<std::uint8_t>(m),
                     static_cast<std::uint8_t>(d)};
}

std::int64_t days_from_civil(std::int32_t year, unsigned month, unsigned day) {
    return days_of(year, month, day);
}

} // namespace zox_process::text
