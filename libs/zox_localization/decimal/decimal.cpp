/*
 * Writes decimals and percentages in a locale's conventions. The value is first rounded and padded
 * as decimal text, and the cached formatter then renders those digits. Percent texts take the same
 * path with the value times 100, and get their sign from the language rules at the end.
 */
#include "zox_localization/decimal/decimal.h"

#include "zox_localization/detail/decimal_text.h"
#include "zox_localization/detail/icu_number.h"
#include "zox_localization/detail/plain_number.h"
#include "zox_localization/detail/thread_state.h"
#include "zox_localization/locale/state.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_process/text/utf8.h"

#include <cctype>
#include <cmath>
#include <map>

namespace zox_localization::decimal {
namespace {

using Formatters = detail::DecimalFormatters;

zox_process::BorrowCell<Formatters> &formatters() {
    return detail::thread_state().decimal_formatters;
}

bool has_arabic_indic_digit(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto d = zox_process::utf8::decode_at(text, i);
        if (d.scalar >= 0x0660 && d.scalar <= 0x0669)
            return true;
        i += d.length;
    }
    return false;
}

bool two_letters(std::string_view s) {
    return s.size() == 2 && std::isalpha(static_cast<unsigned char>(s[0])) &&
           std::isalpha(static_cast<unsigned char>(s[1]));
}

} // namespace

std::string format_decimal(std::size_t fraction_digits, double value) {
    return format_decimal_in(locale().get(), fraction_digits, value);
}

std::string format_percent(std::size_t fraction_digits, double value) {
    return format_percent_in(locale().get(), fraction_digits, value);
}

std::string format_decimal_in(std::string_view locale, std::size_t fraction_digits, double value) {
    if (!std::isfinite(value))
        return detail::plain_number(value);
    auto decimal = detail::DecimalText::from_double(value);
    if (!decimal)
        return detail::plain_fixed(value, fraction_digits);
    std::size_t n = std::min<std::size_t>(fraction_digits, 20);
    // With two digits, 2.999 rounds to 3.00, is trimmed to 3 and padded to 3.00 again; 1.5 has
    // nothing to round and is padded to 1.50.
    decimal->round_fraction(n);
    decimal->trim_trailing_zeros();
    decimal->pad_fraction(n);
    std::optional<std::string> text =
        formatters().with_mut([&](Formatters &cache) -> std::optional<std::string> {
            // The flag in the key is the one passed to the builder, so an entry always matches how
            // it was built.
            auto key = std::make_pair(std::string(locale), true);
            auto it = cache.find(key);
            if (it == cache.end())
                it = cache.emplace(key, detail::build_decimal_formatter(locale, true)).first;
            if (!it->second)
                return std::nullopt;
            return detail::render(*it->second, *decimal, false);
        });
    return text ? *text : detail::plain_fixed(value, fraction_digits);
}

std::string format_percent_in(std::string_view locale, std::size_t fraction_digits, double value) {
    std::string number = format_decimal_in(locale, fraction_digits, value * 100);
    // NaN and infinity stay plain text without a percent sign.
    if (!std::isfinite(value))
        return number;
    auto [prefix, suffix] = percent_affixes(locale, number);
    return prefix + number + suffix;
}

std::pair<std::string, std::string> percent_affixes(std::string_view locale, std::string_view formatted) {
    // The digits decide before the language does, because the Arabic percent sign belongs with
    // Arabic-Indic digits, whatever the locale text says.
    if (has_arabic_indic_digit(formatted))
        return {"", "\u066A"};
    std::size_t end = locale.find_first_of("-_");
    std::string_view language = locale.substr(0, end);
    std::string_view region;
    if (end != std::string_view::npos) {
        // Just the second subtag can be the region: "de-CH" gives CH, while in "zh-Hant-TW" it is
        // Hant, which is not two characters long and leaves the region empty.
        std::string_view rest = locale.substr(end + 1);
        region = rest.substr(0, rest.find_first_of("-_"));
        if (region.size() != 2)
            region = {};
    }
    if (!two_letters(language))
        return {"", "%"};
    // The no-break space keeps the sign on the same line as the number. Swiss French falls through
    // to the bare sign at the end, as do German in Switzerland and Liechtenstein.
    if (language == "fr" && region != "CH")
        return {"", "\u202F%"};
    if (language == "de" && region != "CH" && region != "LI")
        return {"", "\u00A0%"};
    for (std::string_view l : {"es", "ca", "sv", "nb", "nn", "no", "da", "fi", "ru", "cs", "sk"})
        if (language == l)
            return {"", "\u00A0%"};
    if (language == "tr")
        return {"%", ""};
    if (language == "eu")
        return {"%\u00A0", ""};
    return {"", "%"};
}

} // namespace zox_localization::decimal
