/*
 * Turns the arguments of a DATETIME call into a date-time value and later renders that value as
 * text. datetime_fn parses the text or epoch number and settles the styles, but formats nothing;
 * as_string does that when the message is shown, with ICU formatters kept in the Memoizer. Input
 * that cannot be read is handed back as the original argument, and a value that ICU cannot show
 * falls back to iso(). The parsers check only the form and simple ranges, so as_string checks the
 * calendar date again before calling ICU.
 */
#include "zox_localization/intl/fluent_date_time.h"

#include "zox_localization/detail/icu_date.h"
#include "zox_localization/fluent/memoizer.h"

#include "zox_process/text/trim.h"

#include <cmath>
#include <limits>

namespace zox_localization::intl {
namespace {

// The memoized pair for one combination of styles. It is inserted only when both pointers are set,
// so as_string can dereference either one.
struct MemoDateTimeFormatter {
    std::shared_ptr<const icu::DateFormat> formatter;
    // A long time shows the minute only when it is not zero: a second pattern.
    std::shared_ptr<const icu::DateFormat> hour_only;
};

// Zero stands for an absent style, hence the shift by one: Long has the enum value 0 and would
// otherwise share a key with "no style". A Medium date with a Short time gives the key "2:3".
int code(const std::optional<Length> &l) {
    return l ? static_cast<int>(*l) + 1 : 0;
}

// A date is shown in the locale's own format of its length; "full" asks for
// Long too, so the weekday of ICU's full form never appears.
icu::DateFormat::EStyle date_length(Length l) {
    switch (l) {
    case Length::Long:
        return icu::DateFormat::kLong;
    case Length::Medium:
        return icu::DateFormat::kMedium;
    case Length::Short:
        return icu::DateFormat::kShort;
    }
    return icu::DateFormat::kMedium;
}

// The time is a choice of fields, not a length: ICU's long and full time
// formats would show a zone, and every time here is UTC without one.
std::string time_skeleton(Length l, bool minute) {
    switch (l) {
    case Length::Short:
        return "jm";
    case Length::Medium:
        return "jms";
    case Length::Long:
        return minute ? "jm" : "j";
    }
    return "jm";
}

// True for an empty view as well; the parsers rule that out by checking the text's size before
// cutting it into fields.
bool all_digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Expects input that all_digits has accepted. The parsers pass at most four digits, so the int
// cannot overflow.
int number(std::string_view s) {
    int n = 0;
    for (char c : s)
        n = n * 10 + (c - '0');
    return n;
}

// Styles: "full" and "long" are Long; "none" hides the part.
enum class StyleArg { NotGiven, None, Given };

// Writes `out` only when it returns Given, so the caller's default survives a missing option, a
// value that is not text or an unknown word. None is separate from NotGiven because it suppresses
// the part instead of keeping the default.
StyleArg read_style(const fluent::FluentArgs &named, std::string_view name, Length &out) {
    const fluent::Value *v = named.get(name);
    const std::string *s = v ? v->string() : nullptr;
    if (!s)
        return StyleArg::NotGiven;
    if (*s == "full" || *s == "long")
        out = Length::Long;
    else if (*s == "medium")
        out = Length::Medium;
    else if (*s == "short")
        out = Length::Short;
    else if (*s == "none")
        return StyleArg::None;
    else
        return StyleArg::NotGiven;
    return StyleArg::Given;
}

} // namespace

std::string FluentDateTime::iso() const {
    std::string out;
    if (date)
        out = iso_date(*date);
    if (time) {
        if (date)
            out += ' ';
        out += iso_time(*time);
    }
    return out;
}

std::string FluentDateTime::as_string(fluent::Memoizer &memo) const {
    std::string key = std::to_string(code(date_style)) + ":" + std::to_string(code(time_style));
    MemoDateTimeFormatter *entry = memo.find<MemoDateTimeFormatter>(key);
    if (!entry && (date_style || time_style)) {
        std::string time = time_style ? time_skeleton(*time_style, true) : "";
        std::string hour = time_style ? time_skeleton(*time_style, false) : "";
        // With a date style the date comes from ICU's own format of that length and the time
        // fields are added to it; without one the formatter is built from the time fields alone.
        auto make = [&](const std::string &time_fields) {
            return date_style
                       ? detail::build_styled_formatter(memo.locale(), date_length(*date_style), time_fields)
                       : detail::build_date_formatter(memo.locale(), time_fields);
        };
        // For styles other than Long both skeletons are equal, yet both formatters are built so
        // that the entry is complete for each combination.
        MemoDateTimeFormatter built{make(time), make(hour)};
        // A failed build is not remembered: the next use tries again.
        if (built.formatter && built.hour_only)
            entry = &memo.insert(key, std::move(built));
    }
    // A missing part gets a valid default, so a value with only a time passes the date check below
    // and is formatted as a time on 1970-01-01.
    Date d = date.value_or(Date{});
    Time t = time.value_or(Time{});
    // parse_date accepts 2024-02-31 because it does not know month lengths; such a value stops
    // here and is shown as its ISO text rather than being given to the formatter. Second 60 is let
    // through, although parse_time itself stops at 59.
    bool in_range = t.hour <= 23 && t.minute <= 59 && t.second <= 60 && is_valid_gregorian(d);
    if (!entry || !in_range)
        return iso();
    // Only the minute decides: with the Long style 14:00 uses the "j" pattern and 14:05 the "jm"
    // pattern.
    bool hour_only = time_style == Length::Long && t.minute == 0;
    auto text = detail::format_moment(hour_only ? *entry->hour_only : *entry->formatter, d, t);
    return text ? *text : iso();
}

std::unique_ptr<fluent::CustomValue> FluentDateTime::duplicate() const {
    return std::make_unique<FluentDateTime>(*this);
}

// The cast gives null for another CustomValue type, which makes the two unequal. Styles count too,
// so the same moment shown in two lengths is not equal.
bool FluentDateTime::equals(const fluent::CustomValue &other) const {
    auto *o = dynamic_cast<const FluentDateTime *>(&other);
    return o && o->date == date && o->time == time && o->date_style == date_style &&
           o->time_style == time_style;
}

std::optional<Date> parse_date(std::string_view text) {
    // The exact size makes the fixed offsets below valid; it must be tested before text[4] and
    // text[7] are read.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    std::string_view y = text.substr(0, 4), m = text.substr(5, 2), d = text.substr(8, 2);
    if (!all_digits(y) || !all_digits(m) || !all_digits(d))
        return std::nullopt;
    int month = number(m), day = number(d);
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return std::nullopt;
    return Date{number(y), static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)};
}

std::optional<Time> parse_time(std::string_view text) {
    // Only sizes 5 and 8 go on, so a suffix such as the "Z" in "14:07Z" is rejected, and index 5
    // is read only when the longer form is present.
    if (text.size() != 5 && text.size() != 8)
        return std::nullopt;
    if (text[2] != ':' || (text.size() == 8 && text[5] != ':'))
        return std::nullopt;
    std::string_view h = text.substr(0, 2), m = text.substr(3, 2);
    std::string_view s = text.size() == 8 ? text.substr(6, 2) : std::string_view("00");
    if (!all_digits(h) || !all_digits(m) || !all_digits(s))
        return std::nullopt;
    int hour = number(h), minute = number(m), second = number(s);
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return Time{static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute),
                static_cast<std::uint8_t>(second)};
}

fluent::Value datetime_fn(std::span<const fluent::Value> positional, const fluent::FluentArgs &named) {
    if (positional.empty())
        return fluent::ErrorValue{};
    const fluent::Value &arg = positional[0];
    FluentDateTime value;
    if (const std::string *text = arg.string()) {
        // Surrounding blanks go first, because a leading space would otherwise be taken as the
        // separator between date and time.
        std::string_view s = zox_process::text::trim_ascii(*text);
        auto split = s.find_first_of("T ");
        // Both halves must parse. "2024-03-05T14:07" splits at index 10; if either half fails, the
        // original argument is returned with its blanks intact, not a half-filled value.
        if (split != std::string_view::npos) {
            value.date = parse_date(s.substr(0, split));
            value.time = parse_time(s.substr(split + 1));
            if (!value.date || !value.time)
                return arg;
        } else if (s.find('-') != std::string_view::npos) {
            value.date = parse_date(s);
            if (!value.date)
                return arg;
        } else {
            value.time = parse_time(s);
            if (!value.time)
                return arg;
        }
    } else if (const fluent::FluentNumber *n = arg.number()) {
        // Fractions are dropped toward zero, so 59.9 becomes second 59 and -0.5 becomes the epoch
        // itself.
        double whole = std::trunc(n->value);
        // Seconds beyond what a 64-bit count (or a 32-bit year) holds are shown as given.
        if (!std::isfinite(whole) || whole >= 9.2e18 || whole <= -9.2e18)
            return arg;
        auto moment = from_epoch_seconds(static_cast<std::int64_t>(whole));
        if (!moment)
            return arg;
        value.date = moment->first;
        value.time = moment->second;
    } else {
        return arg;
    }
    // Defaults when the call names no style: a Medium date and a Short time. A style is stored
    // only for a part that the value has.
    Length date_style = Length::Medium, time_style = Length::Short;
    StyleArg ds = read_style(named, "dateStyle", date_style);
    StyleArg ts = read_style(named, "timeStyle", time_style);
    if (value.date && ds != StyleArg::None)
        value.date_style = date_style;
    if (value.time && ts != StyleArg::None)
        value.time_style = time_style;
    return fluent::Value(std::shared_ptr<const fluent::CustomValue>(std::make_shared<FluentDateTime>(value)));
}

} // namespace zox_localization::intl
