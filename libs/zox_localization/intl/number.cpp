/*
 * Implements the NUMBER function and the rendering of numbers in a bundle's locale. number_fn only
 * attaches options to a value; rounding and padding happen in format_value, which takes the
 * finished digits from shown_digits and lets a memoized ICU formatter add the locale's symbols.
 */
#include "zox_localization/intl/number.h"

#include "zox_localization/decimal/decimal.h"
#include "zox_localization/detail/decimal_text.h"
#include "zox_localization/detail/icu_number.h"

#include <charconv>

namespace zox_localization::intl {
namespace {

struct MemoDecimalFormatter {
    std::optional<icu::number::LocalizedNumberFormatter> formatter;
};

// The standard decimal floating-point syntax, taken whole (no trimming).
std::optional<double> parse_float(const std::string &text) {
    std::string_view s = text;
    // std::from_chars does not accept a leading plus, so it is removed by hand; "+-5" must then be
    // refused explicitly, or it would read as -5.
    bool plus = s.starts_with('+');
    if (plus)
        s.remove_prefix(1);
    if (s.empty() || (plus && s.starts_with('-')))
        return std::nullopt;
    double value = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), value);
    // The pointer test refuses trailing characters, as in "12px", and the error test refuses
    // values out of range, such as "1e999".
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return value;
}

} // namespace

fluent::Value number_fn(std::span<const fluent::Value> positional, const fluent::FluentArgs &named) {
    if (positional.empty())
        return fluent::ErrorValue{};
    fluent::FluentNumber number;
    if (const std::string *text = positional[0].string()) {
        auto value = parse_float(*text);
        if (!value)
            return fluent::ErrorValue{};
        number.value = *value;
    } else if (const fluent::FluentNumber *n = positional[0].number()) {
        // Copying the whole number keeps options it already carries, so nested NUMBER calls build
        // on each other through merge. A number read from text starts with default options.
        number = *n;
    } else {
        return fluent::ErrorValue{};
    }
    number.options.merge(named);
    return number;
}

std::optional<std::string> format_value(const fluent::Value &value, fluent::Memoizer &memo) {
    const fluent::FluentNumber *number = value.number();
    if (!number)
        return std::nullopt;
    auto decimal = number->shown_digits();
    if (!decimal)
        return std::nullopt;
    const fluent::NumberOptions &o = number->options;
    bool percent = o.style == fluent::NumberOptions::Style::Percent;
    bool pad = o.minimum_integer_digits.has_value();

    // Grouping is the only option that shapes the formatter, so two entries per locale suffice;
    // digit counts and percent scaling are already in `decimal`.
    std::string key = o.use_grouping ? "grouping" : "plain";
    auto *memo_entry = memo.find<MemoDecimalFormatter>(key);
    // The entry is inserted even when the formatter is empty, so a failed build is not repeated
    // for this key.
    if (!memo_entry)
        memo_entry = &memo.insert(
            key, MemoDecimalFormatter{detail::build_decimal_formatter(memo.locale(), o.use_grouping)});
    if (!memo_entry->formatter)
        return std::nullopt;
    auto text = detail::render(*memo_entry->formatter, *decimal, pad);
    if (!text)
        return std::nullopt;
    // The digits are already multiplied by 100: 0.25 arrives here as 25 and only needs the
    // locale's affixes.
    if (percent) {
        auto [prefix, suffix] = decimal::percent_affixes(memo.locale(), *text);
        return prefix + *text + suffix;
    }
    return text;
}

} // namespace zox_localization::intl
