#pragma once
// Calendar dates of the proleptic Gregorian calendar and day counts from
// 1970-01-01, by the era arithmetic (400-year eras of 146097 days, years
// counted from March) that every date reader of the libraries shares.
#include <cstdint>
#include <optional>

namespace zox_process::text {

struct CivilDate {
    std::int32_t year = 1970;
    std::uint8_t month = 1; // 1..12
    std::uint8_t day = 1;   // 1..31
    friend bool operator==(const CivilDate &, const CivilDate &) = default;
};

// The date `days` after 1970-01-01 (before it when negative). Nothing when
// its year does not fit 32 bits.
std::optional<CivilDate> civil_from_days(std::int64_t days);

// Days from 1970-01-01 to the date. A day past its month's end counts on into
// the next month, as the arithmetic gives.
std::int64_t days_from_civil(std::int32_t year, unsigned month, unsigned day);

} // namespace zox_process::text
