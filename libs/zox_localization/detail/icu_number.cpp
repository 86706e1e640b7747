/*
 * Builds a locale's number formatter and prints exact decimals with it. The value travels as digit
 * text from DecimalText to ICU, never through a double, so no binary rounding can creep in.
 */
#include "zox_localization/detail/icu_number.h"

#include "zox_localization/detail/icu_locale.h"

#include <algorithm>

namespace zox_localization::detail {

std::optional<icu::number::LocalizedNumberFormatter> build_decimal_formatter(std::string_view locale,
                                                                             bool grouping) {
    auto loc = parse_icu_locale(locale);
    if (!loc)
        return std::nullopt;
    return icu::number::NumberFormatter::withLocale(*loc).grouping(grouping ? UNUM_GROUPING_AUTO
                                                                            : UNUM_GROUPING_OFF);
}

std::optional<std::string> render(const icu::number::LocalizedNumberFormatter &formatter,
                                  const DecimalText &value, bool keep_integer_zeros) {
    // ICU caps fraction digits at 999; the callers never come near.
    auto fraction = static_cast<int32_t>(std::min<std::size_t>(value.fraction_digits(), 999));
    auto integers = static_cast<int32_t>(std::min<std::size_t>(value.integer_digits(), 999));
    UErrorCode status = U_ZERO_ERROR;
    std::string text = value.text();
    // Equal minimum and maximum pin the fraction to the digits the value has: "1.50" keeps its
    // zero and nothing is rounded again.
    auto shaped = formatter.precision(icu::number::Precision::minMaxFraction(fraction, fraction));
    auto formatted =
        keep_integer_zeros
            ? shaped.integerWidth(icu::number::IntegerWidth::zeroFillTo(integers)).formatDecimal(text, status)
            : shaped.formatDecimal(text, status);
    // The status carries over from formatDecimal(), so the check below covers both calls.
    icu::UnicodeString out = formatted.toString(status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

bool is_bidi_mark(char32_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x2066 && c <= 0x2069);
}

} // namespace zox_localization::detail
