#pragma once
// Decimal and percent texts in a locale's conventions.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace zox_localization::decimal {

// In the current locale (a tracked read).
std::string format_decimal(std::size_t fraction_digits, double value);
std::string format_percent(std::size_t fraction_digits, double value);

// Exactly `fraction_digits` digits after the separator (at most 20),
// rounded half to even; the plain text when the locale has no formatter.
std::string format_decimal_in(std::string_view locale, std::size_t fraction_digits, double value);
// `value` is a fraction: 0.25 is 25 percent.
std::string format_percent_in(std::string_view locale, std::size_t fraction_digits, double value);

// Where the percent sign goes for the locale: (prefix, suffix).
std::pair<std::string, std::string> percent_affixes(std::string_view locale, std::string_view formatted);

} // namespace zox_localization::decimal
