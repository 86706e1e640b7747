/*
 * Holds the number and argument side of Fluent values: it reads literals, merges named formatting
 * options and works out which digits a number shows. Options set by a literal or by merge() are
 * later read by plain() and shown_digits(), which apply their own upper limits. Arguments live in
 * a list that is searched by name.
 */
#include "zox_localization/fluent/value.h"

#include "zox_localization/detail/plain_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zox_localization::fluent {
namespace {

// Negative numbers and NaN give nothing; the negated comparison is what catches NaN, for which
// each ordered comparison is false.
std::optional<std::size_t> count_of(const Value &v) {
    const FluentNumber *n = v.number();
    if (!n || !(n->value >= 0))
        return std::nullopt;
    // Saturates like any count taken from a float: nobody asks for 2^64 digits.
    if (n->value >= 1e18)
        return static_cast<std::size_t>(1e18);
    // Cuts the fraction, so 2.7 counts as 2.
    return static_cast<std::size_t>(n->value);
}

} // namespace

// Overrides just the options that are named with a usable value; others keep what they had, and
// unknown names are ignored.
void NumberOptions::merge(const FluentArgs &named) {
    for (const auto &[name, value] : named.entries()) {
        const std::string *s = value.string();
        if (name == "style") {
            // An unknown style text selects Decimal and does not keep the earlier style.
            if (s)
                style = *s == "currency"  ? Style::Currency
                        : *s == "percent" ? Style::Percent
                                          : Style::Decimal;
        } else if (name == "currency") {
            if (s)
                currency = *s;
        } else if (name == "currencyDisplay") {
            if (s)
                currency_display = *s == "code"   ? CurrencyDisplay::Code
                                   : *s == "name" ? CurrencyDisplay::Name
                                                  : CurrencyDisplay::Symbol;
        } else if (name == "useGrouping") {
            // Options arrive as text, so anything but "false" turns grouping on.
            if (s)
                use_grouping = *s != "false";
        } else if (name == "minimumIntegerDigits") {
            if (auto c = count_of(value))
                minimum_integer_digits = c;
        } else if (name == "minimumFractionDigits") {
            if (auto c = count_of(value))
                minimum_fraction_digits = c;
        } else if (name == "maximumFractionDigits") {
            if (auto c = count_of(value))
                maximum_fraction_digits = c;
        } else if (name == "minimumSignificantDigits") {
            if (auto c = count_of(value))
                minimum_significant_digits = c;
        } else if (name == "maximumSignificantDigits") {
            if (auto c = count_of(value))
                maximum_significant_digits = c;
        }
    }
}

FluentNumber FluentNumber::from_literal(std::string_view literal) {
    FluentNumber n;
    const char *first = literal.data();
    const char *last = first + literal.size();
    if (std::from_chars(first, last, n.value).ec == std::errc::result_out_of_range)
        n.value = literal.starts_with('-') ? -HUGE_VAL : HUGE_VAL; // too many digits for a double
    auto dot = literal.find('.');
    // Written decimals are kept as a minimum: "1.50" has its point at index 1, and 4 - 1 - 1 gives
    // 2 digits.
    if (dot != std::string_view::npos)
        n.options.minimum_fraction_digits = literal.size() - dot - 1;
    return n;
}

// Pads with zeros but never rounds: with a minimum of 2, a text of "5" becomes "5.00", while
// "2.345" stays.
std::string FluentNumber::plain() const {
    std::string text = detail::plain_number(value);
    // Non-finite values return before the padding, which would put a point and zeros after them.
    if (!std::isfinite(value))
        return text;
    if (std::size_t min = options.minimum_fraction_digits.value_or(0); min > 0) {
        // Bounds the length of the text, since the option itself may be as large as 1e18.
        min = std::min<std::size_t>(min, 1000);
        auto dot = text.find('.');
        std::size_t have = dot == std::string::npos ? 0 : text.size() - dot - 1;
        if (dot == std::string::npos)
            text += '.';
        if (have < min)
            text.append(min - have, '0');
    }
    return text;
}

std::optional<detail::DecimalText> FluentNumber::shown_digits() const {
    auto decimal = detail::DecimalText::from_double(value);
    if (!decimal)
        return std::nullopt;
    const NumberOptions &o = options;
    bool percent = o.style == NumberOptions::Style::Percent;
    // Done before rounding, so the digit limits apply to the percentage shown: 0.25 is handled as
    // 25.
    if (percent)
        decimal->shift_left(2);
    // Either significant-digit option switches the fraction-digit options off.
    if (o.minimum_significant_digits || o.maximum_significant_digits) {
        if (o.maximum_significant_digits) {
            decimal->round_significant(std::max<std::size_t>(*o.maximum_significant_digits, 1));
            decimal->trim_trailing_zeros();
        }
        if (o.minimum_significant_digits)
            decimal->pad_significant(
                std::min<std::size_t>(std::max<std::size_t>(*o.minimum_significant_digits, 1), 999));
    } else {
        std::size_t low = o.minimum_fraction_digits.value_or(0);
        // Without a maximum, up to 3 decimals are shown, or more if the minimum asks for it;
        // percent shows just the minimum, which is 0 by default.
        std::size_t high = o.maximum_fraction_digits ? *o.maximum_fraction_digits
                           : percent                 ? low
                                                     : std::max<std::size_t>(low, 3);
        decimal->round_fraction(std::min<std::size_t>(high, 20));
        // Trimming comes before padding, so zeros beyond the minimum go and the required ones
        // return: 1.5 with a minimum of 2 ends as 1.50.
        decimal->trim_trailing_zeros();
        decimal->pad_fraction(std::min<std::size_t>(low, 20));
    }
    if (o.minimum_integer_digits)
        decimal->pad_integer(std::min<std::size_t>(*o.minimum_integer_digits, 21));
    return decimal;
}

// A repeated name replaces the value in place, so names stay unique and keep their first position.
void FluentArgs::set(std::string name, Value value) {
    for (auto &entry : entries_)
        if (entry.first == name) {
            entry.second = std::move(value);
            return;
        }
    entries_.emplace_back(std::move(name), std::move(value));
}

// Points at the stored value itself, so setting the same name again changes what the pointer
// shows.
const Value *FluentArgs::get(std::string_view name) const {
    for (const auto &entry : entries_)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

} // namespace zox_localization::fluent
