#pragma once
// DATETIME values inside messages: a date, a time or both, with the CLDR
// lengths to show them in.
#include "zox_localization/fluent/value.h"
#include "zox_localization/intl/civil.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zox_localization::intl {

enum class Length { Long, Medium, Short };

class FluentDateTime final : public fluent::CustomValue {
public:
    std::optional<Date> date;
    std::optional<Time> time;
    std::optional<Length> date_style; // absent: the date is not shown
    std::optional<Length> time_style; // absent: the time is not shown

    // The fallback text: "2024-03-05 14:07" (seconds only when not zero).
    std::string iso() const;
    // In the bundle's locale through its memoized formatter; the ISO text
    // when the locale data cannot format the value.
    std::string as_string(fluent::Memoizer &memo) const override;
    std::string as_string_threadsafe() const override { return iso(); }
    std::unique_ptr<fluent::CustomValue> duplicate() const override;
    bool equals(const fluent::CustomValue &other) const override;
};

// DATETIME(value, dateStyle: ..., timeStyle: ...): a text "2024-03-05",
// "14:07[:09]" or both joined by "T" or a space, or seconds since the epoch.
// Anything unreadable comes back unchanged, to be shown as written.
fluent::Value datetime_fn(std::span<const fluent::Value> positional, const fluent::FluentArgs &named);

// "YYYY-MM-DD": month 1..12, day 1..31 (the month's length is not checked).
std::optional<Date> parse_date(std::string_view text);
// "HH:MM" or "HH:MM:SS", nothing after.
std::optional<Time> parse_time(std::string_view text);

} // namespace zox_localization::intl
