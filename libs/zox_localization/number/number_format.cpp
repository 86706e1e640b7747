/*
 * Formats numbers for an input field and reads typed text back by learning the locale's symbols
 * from the formatter itself. parse_in first calls probe, which formats sample numbers to find the
 * digits and separators, then turns the input into plain ASCII for std::from_chars. When the input
 * has grouping marks, its whole part is formatted again and must come out grouped the same way.
 * Reading thus follows the decimal formatter without a separate table of symbols. The overloads
 * that take no locale use the thread's current one.
 */
#include "zox_localization/number/number_format.h"

#include "zox_localization/decimal/decimal.h"
#include "zox_localization/detail/icu_number.h"
#include "zox_localization/locale/state.h"

#include "zox_process/text/utf8.h"

#include <unicode/uchar.h>

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace zox_localization::number {
namespace {

std::vector<char32_t> without_marks(std::string_view text) {
    std::vector<char32_t> out;
    for (char32_t c : zox_process::utf8::decode(text))
        if (!detail::is_bidi_mark(c))
            out.push_back(c);
    return out;
}

bool is_space(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

void trim(std::vector<char32_t> &s) {
    while (!s.empty() && is_space(s.back()))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && is_space(s[start]))
        ++start;
    s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(start));
}

// The characters a locale writes numbers with, as found by probe; digits is indexed by digit
// value, and grouping is empty when the sample showed no mark.
struct Symbols {
    std::array<char32_t, 10> digits{};
    char32_t decimal = 0;
    std::optional<char32_t> grouping;

    int digit_of(char32_t c) const {
        for (int d = 0; d < 10; ++d)
            if (digits[static_cast<std::size_t>(d)] == c)
                return d;
        // ASCII digits are accepted in every locale, after the locale's own have been tried.
        if (c >= U'0' && c <= U'9')
            return static_cast<int>(c - U'0');
        return -1;
    }
    bool is_locale_digit(char32_t c) const {
        for (char32_t d : digits)
            if (d == c)
                return true;
        return false;
    }
};

std::optional<Symbols> probe(std::string_view locale) {
    Symbols s;
    // Each digit is learned by formatting it alone and taking the first character left once the
    // direction marks are gone.
    for (int d = 0; d < 10; ++d) {
        auto text = without_marks(decimal::format_decimal_in(locale, 0, d));
        s.digits[static_cast<std::size_t>(d)] = text.empty() ? U'0' : text.front();
    }
    // Finds the first character that is not a digit of the locale, so the digit table must be
    // filled before this runs.
    auto first_other = [&](double value, std::size_t fraction) -> std::optional<char32_t> {
        for (char32_t c : without_marks(decimal::format_decimal_in(locale, fraction, value)))
            if (!s.is_locale_digit(c))
                return c;
        return std::nullopt;
    };
    auto decimal = first_other(1.1, 1);
    if (!decimal)
        return std::nullopt;
    s.decimal = *decimal;
    // Nine digits are long enough to show a grouping mark even where short numbers go without one.
    s.grouping = first_other(123456789, 0);
    return s;
}

} // namespace

std::string NumberFormat::format(double value) const {
    return format_in(locale().get(), value);
}

std::string NumberFormat::format_in(std::string_view locale, double value) const {
    return percent ? decimal::format_percent_in(locale, fraction_digits, value)
                   : decimal::format_decimal_in(locale, fraction_digits, value);
}

std::optional<double> NumberFormat::parse(std::string_view text) const {
    return parse_in(locale().get(), text);
}

std::optional<double> NumberFormat::parse_in(std::string_view locale, std::string_view text) const {
    auto symbols = probe(locale);
    if (!symbols)
        return std::nullopt;
    std::vector<char32_t> input = without_marks(text);
    trim(input);
    // One percent sign may stand at either end, ASCII or Arabic. The second trim removes the space
    // that some locales put beside it, as in "50 %". The sign is optional.
    if (percent && !input.empty()) {
        if (input.front() == U'%' || input.front() == U'\u066A')
            input.erase(input.begin());
        else if (input.back() == U'%' || input.back() == U'\u066A')
            input.pop_back();
        trim(input);
    }
    if (input.empty())
        return std::nullopt;
    bool negative = false;
    std::size_t i = 0;
    // U+2212 is the true minus sign, which some locales write in place of the ASCII hyphen.
    if (input[0] == U'-' || input[0] == U'\u2212') {
        negative = true;
        i = 1;
    } else if (input[0] == U'+') {
        i = 1;
    }
    if (i == input.size())
        return std::nullopt;

    // Where the locale groups with a space of some kind, any white space will do, since users
    // rarely type a no-break space.
    bool grouping_is_space = symbols->grouping && is_space(*symbols->grouping);
    std::string number;
    std::string integer_copy;
    bool in_integer = true;
    bool grouped = false;
    for (; i < input.size(); ++i) {
        char32_t c = input[i];
        int digit = symbols->digit_of(c);
        if (digit >= 0) {
            number += static_cast<char>('0' + digit);
            if (in_integer)
                integer_copy += static_cast<char>('0' + digit);
        } else if (c == symbols->decimal && in_integer) {
            // from_chars needs a point whatever the locale writes. A second decimal separator
            // finds in_integer false and is refused below.
            number += '.';
            in_integer = false;
        } else if (in_integer &&
                   ((symbols->grouping && c == *symbols->grouping) || (grouping_is_space && is_space(c)))) {
            // Each grouping mark is recorded as a comma, so that its position can be checked once
            // the number has been read.
            integer_copy += ',';
            grouped = true;
        } else {
            return std::nullopt;
        }
    }
    // Refuses input without digits and a dangling separator such as "5."; a leading one, as in
    // ".5", is accepted.
    if (number.empty() || number.back() == '.')
        return std::nullopt;
    double value = 0;
    auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    if (r.ec != std::errc() || r.ptr != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    // In German "1.234" is recorded as "1,234", and 1234 formats to the same shape, so it passes.
    // "12.34" is recorded as "12,34" but also formats as "1,234", so it is refused.
    if (grouped) {
        std::string digits_only;
        for (char c : integer_copy)
            if (c != ',')
                digits_only += c;
        double whole = 0;
        std::from_chars(digits_only.data(), digits_only.data() + digits_only.size(), whole);
        std::string expected;
        for (char32_t c : without_marks(decimal::format_decimal_in(locale, 0, whole))) {
            int d = symbols->digit_of(c);
            expected += d >= 0 ? static_cast<char>('0' + d) : ',';
        }
        if (expected != integer_copy)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // The field shows a percentage but holds a fraction: "50 %" gives 0.5.
    if (percent)
        value /= 100;
    return value;
}

} // namespace zox_localization::number
