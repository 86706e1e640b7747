#pragma once
// Calendar dates and times of day of the date and time pickers, with their ISO
// forms and the clocks they are read from.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace zox_spec {

// A date in the proleptic Gregorian calendar.
struct ZoxDate {
    std::int32_t year = 1970;
    std::uint8_t month = 1;
    std::uint8_t day = 1;

    // Nothing for a day or month that does not exist; any year is accepted.
    static std::optional<ZoxDate> make(std::int32_t year, std::uint32_t month, std::uint32_t day);
    // Exactly "YYYY-MM-DD" in ASCII digits.
    static std::optional<ZoxDate> parse_iso(std::string_view text);
    static ZoxDate today_local();
    static ZoxDate today_utc();
    // The civil date of a day count since 1970-01-01; nothing when its year
    // does not fit 32 bits.
    static std::optional<ZoxDate> from_days(std::int64_t days);

    // "2024-02-29"; the year has at least four characters ("0005", "-005").
    std::string to_string() const;

    friend bool operator==(const ZoxDate &, const ZoxDate &) = default;
};

struct ZoxTime {
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;

    // "HH:MM" or "HH:MM:SS".
    static std::optional<ZoxTime> parse_iso(std::string_view text);
    static ZoxTime now_local();
    static ZoxTime now_utc();
    // Wraps into one day, negative values included.
    static ZoxTime from_seconds_of_day(std::int64_t seconds);

    // "09:05", or "09:05:07" when the second is not 0.
    std::string to_string() const;

    friend bool operator==(const ZoxTime &, const ZoxTime &) = default;
};

struct LocalDateTime {
    ZoxDate date;
    ZoxTime time;

    friend bool operator==(const LocalDateTime &, const LocalDateTime &) = default;
};

// Since 1970-01-01 00:00:00 UTC; 0 when the clock lies before it.
std::int64_t now_epoch_secs();
std::int64_t now_epoch_millis();

// The local date and time of those seconds (system time zone); UTC when the conversion fails.
LocalDateTime local_at(std::int64_t epoch_seconds);

std::ostream &operator<<(std::ostream &out, const ZoxDate &date);
std::ostream &operator<<(std::ostream &out, const ZoxTime &time);

} // namespace zox_spec
