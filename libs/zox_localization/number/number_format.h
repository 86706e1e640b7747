#pragma once
// The text of a number input field: shown and read in the locale's form.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zox_localization::number {

struct NumberFormat {
    std::size_t fraction_digits = 0;
    bool percent = false; // the value is a fraction, shown and typed as a percentage

    std::string format(double value) const; // current locale (tracked)
    std::string format_in(std::string_view locale, double value) const;

    // Strict: only what the locale would write (its digits or ASCII ones, its
    // separators, its grouping). Nothing for anything else.
    std::optional<double> parse(std::string_view text) const;
    std::optional<double> parse_in(std::string_view locale, std::string_view text) const;
};

} // namespace zox_localization::number
