#pragma once
// An exact decimal number as digits, for rounding the way the locale
// formatter is then told to show it (no binary rounding surprises).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zox_localization::detail {

class DecimalText {
public:
    // The shortest text that reads back as the same double; nothing when not finite.
    static std::optional<DecimalText> from_double(double value);
    // Plain ASCII "[-]digits[.digits]".
    static std::optional<DecimalText> parse(std::string_view text);

    void shift_left(std::size_t places); // multiply by 10^places
    // Rounding is half to even throughout.
    void round_fraction(std::size_t digits);
    void round_significant(std::size_t digits);
    void trim_trailing_zeros();
    void pad_fraction(std::size_t digits);
    void pad_significant(std::size_t digits);
    void pad_integer(std::size_t digits);

    std::size_t integer_digits() const { return point_; }
    std::size_t fraction_digits() const { return digits_.size() - point_; }
    bool negative() const { return negative_; }
    std::string text() const;

private:
    void round_to(std::size_t keep); // keeps digits_[0, keep), rounding the rest away
    bool negative_ = false;
    std::string digits_ = "0"; // integer digits then fraction digits
    std::size_t point_ = 1;    // number of integer digits (at least 1)
};

} // namespace zox_localization::detail
