#include "zox_spec/dialog/date_time.h"

#include "zox_process/text/civil_date.h"

#include <chrono>
#include <ctime>
#include <ostream>
#include <vector>

namespace zox_spec {

namespace {

bool is_leap(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned month_length(std::int64_t year, unsigned month) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : kDays[month - 1];
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Splits at every separator; parts are views into the text.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

// The value of exactly `width` ASCII digits.
std::optional<std::uint32_t> digits(std::string_view part, std::size_t width) {
    if (part.size() != width)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

std::string two_digits(unsigned v) {
    return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

std::int64_t epoch_millis_now() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return ms < 0 ? 0 : ms;
}

} // namespace

std::optional<ZoxDate> ZoxDate::make(std::int32_t year, std::uint32_t month, std::uint32_t day) {
    if (month == 0 || month > 12 || day == 0 || day > month_length(year, month))
        return std::nullopt;
    return ZoxDate{year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)};
}

std::optional<ZoxDate> ZoxDate::parse_iso(std::string_view text) {
    auto parts = split(text, '-');
    if (parts.size() != 3)
        return std::nullopt;
    auto y = digits(parts[0], 4), m = digits(parts[1], 2), d = digits(parts[2], 2);
    if (!y || !m || !d)
        return std::nullopt;
    return make(static_cast<std::int32_t>(*y), *m, *d);
}

std::optional<ZoxDate> ZoxDate::from_days(std::int64_t days) {
    const auto civil = zox_process::text::civil_from_days(days);
    if (!civil)
        return std::nullopt;
    return ZoxDate{civil->year, civil->month, civil->day};
}

ZoxDate ZoxDate::today_utc() {
    // The clock's own range ends long before a 32-bit year does.
    return from_days(floor_div(now_epoch_secs(), 86400)).value_or(ZoxDate{});
}

ZoxDate ZoxDate::today_local() {
    return local_at(now_epoch_secs()).date;
}

std::string ZoxDate::to_string() const {
    std::string y = std::to_string(year < 0 ? -static_cast<std::int64_t>(year) : year);
    std::size_t width = year < 0 ? 3 : 4;
    if (y.size() < width)
        y.insert(0, width - y.size(), '0');
    return (year < 0 ? "-" : "") + y + "-" + two_digits(month) + "-" + two_digits(day);
}

std::optional<ZoxTime> ZoxTime::parse_iso(std::string_view text) {
    auto parts = split(text, ':');
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    auto h = digits(parts[0], 2), m = digits(parts[1], 2);
    auto s = parts.size() == 3 ? digits(parts[2], 2) : std::optional<std::uint32_t>(0);
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59)
        return std::nullopt;
    return ZoxTime{static_cast<std::uint8_t>(*h), static_cast<std::uint8_t>(*m),
                   static_cast<std::uint8_t>(*s)};
}

ZoxTime ZoxTime::from_seconds_of_day(std::int64_t seconds) {
    std::int64_t s = seconds % 86400;
    if (s < 0)
        s += 86400;
    return ZoxTime{static_cast<std::uint8_t>(s / 3600), static_cast<std::uint8_t>(s / 60 % 60),
                   static_cast<std::uint8_t>(s % 60)};
}

ZoxTime ZoxTime::now_utc() {
    return from_seconds_of_day(now_epoch_secs());
}

ZoxTime ZoxTime::now_local() {
    return local_at(now_epoch_secs()).time;
}

std::string ZoxTime::to_string() const {
    std::string out = two_digits(hour) + ":" + two_digits(minute);
    if (second != 0)
        out += ":" + two_digits(second);
    return out;
}

std::int64_t now_epoch_millis() {
    return epoch_millis_now();
}

std::int64_t now_epoch_secs() {
    return floor_div(epoch_millis_now(), 1000);
}

LocalDateTime local_at(std::int64_t epoch_seconds) {
    std::time_t t = static_cast<std::time_t>(epoch_seconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) {
        // Past what a 32-bit year holds, UTC fails too: the epoch stands in, as for a bad clock.
        auto date = ZoxDate::from_days(floor_div(epoch_seconds, 86400));
        if (!date)
            return {};
        return {*date, ZoxTime::from_seconds_of_day(epoch_seconds)};
    }
    return {ZoxDate{tm.tm_year + 1900, static_cast<std::uint8_t>(tm.tm_mon + 1),
                    static_cast<std::uint8_t>(tm.tm_mday)},
            ZoxTime{static_cast<std::uint8_t>(tm.tm_hour), static_cast<std::uint8_t>(tm.tm_min),
                    static_cast<std::uint8_t>(tm.tm_sec > 59 ? 59 : tm.tm_sec)}};
}

std::ostream &operator<<(std::ostream &out, const ZoxDate &date) {
    return out << date.to_string();
}

std::ostream &operator<<(std::ostream &out, const ZoxTime &time) {
    return out << time.to_string();
}

} // namespace zox_spec
