/*
 * Converts preference values to and from text, with decoders that return nullopt for malformed
 * input. Integers go through one parser that yields a sign and a 64-bit magnitude, which is then
 * checked against the limits of the target type. Doubles are checked against a strict grammar
 * first and converted by the standard library afterwards; the grammar check also supplies the
 * decimal exponent that settles values out of range. Nothing here depends on the locale or keeps
 * state.
 */
#include "zox_part_preferences/typed/pref_value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace zox_part_preferences::typed {

namespace {

// The sign is kept apart because the magnitude of the lowest int64, 9223372036854775808, fits only
// an unsigned 64-bit integer.
struct Magnitude {
    bool negative;
    std::uint64_t value;
};

// An optional sign, then one or more ASCII digits and nothing else.
std::optional<Magnitude> parse_integer(std::string_view text, bool allow_minus) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        // Refused before the digits are looked at, so "-0" is invalid for unsigned types too.
        if (negative && !allow_minus)
            return std::nullopt;
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // After this loop the text is digits only, so the conversion below can fail only by overflow,
    // as for 18446744073709551616.
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt; // beyond 64 bits
    return Magnitude{negative, value};
}

template <class T> std::optional<T> decode_signed(std::string_view text) {
    auto m = parse_integer(text, true);
    if (!m)
        return std::nullopt;
    // Held as unsigned 64-bit so that max + 1, the magnitude of the lowest value, cannot overflow
    // even for int64.
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (!m->negative) {
        if (m->value > max)
            return std::nullopt;
        return static_cast<T>(m->value);
    }
    // The negative side reaches one further than the positive: for int32, 2147483648 is allowed
    // after a minus and 2147483649 is not.
    if (m->value > max + 1)
        return std::nullopt;
    // The lowest value has no positive counterpart in T, so it cannot be made by negating and is
    // returned directly.
    if (m->value == max + 1)
        return std::numeric_limits<T>::min();
    // The magnitude is at most max here, so both the cast and the negation stay in range.
    return static_cast<T>(-static_cast<T>(m->value));
}

// For uint64 the limit test can never be true; overflow has already been refused by the parser.
// For uint32 it is what stops 4294967296.
template <class T> std::optional<T> decode_unsigned(std::string_view text) {
    auto m = parse_integer(text, false);
    if (!m || m->value > std::numeric_limits<T>::max())
        return std::nullopt;
    return static_cast<T>(m->value);
}

template <class T> std::string encode_integer(T value) {
    // The longest texts, -9223372036854775808 and 18446744073709551615, take 20 characters.
    // to_chars writes no terminator, so the string is built from the two pointers.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec; // 24 bytes hold every 64-bit integer
    return std::string(buf, end);
}

// Folds ASCII letters in text only; lower must already be in lower case or it can never match.
bool equals_ignoring_case(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// digits [ "." digits ] (one digit at least) [ ("e" | "E") [sign] digits ].
// Returns the decimal exponent of the first non-zero digit, so that a value
// out of range can be told to be too large or too small.
std::optional<long> check_decimal(std::string_view s) {
    // One index runs through the whole text: the first loop stops at the first character that
    // cannot belong to the digits, and what follows must be a complete exponent.
    std::size_t i = 0;
    long int_digits = 0, frac_digits = 0;
    std::optional<long> first_nonzero_int;  // its index among the integer digits
    std::optional<long> first_nonzero_frac; // its index among the fraction digits
    bool after_point = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        // A second point is not taken here and ends the loop, so "1.2.3" is then refused for not
        // having an 'e' in that place.
        if (c == '.' && !after_point) {
            after_point = true;
            continue;
        }
        if (!is_digit(c))
            break;
        if (!after_point) {
            if (c != '0' && !first_nonzero_int)
                first_nonzero_int = int_digits;
            ++int_digits;
        } else {
            if (c != '0' && !first_nonzero_int && !first_nonzero_frac)
                first_nonzero_frac = frac_digits;
            ++frac_digits;
        }
    }
    // Catches texts with no digit before the exponent, such as "." and "e5"; ".5" and "5." pass.
    if (int_digits + frac_digits == 0)
        return std::nullopt;
    // The power of ten of the leading digit: "123.4" gives 3 - 0 - 1 = 2, "007.50" gives 3 - 2 - 1
    // = 0, and "0.001" has its 1 at fraction index 2 and gives -3. A value with only zeros keeps
    // 0.
    long lead = 0;
    if (first_nonzero_int)
        lead = int_digits - *first_nonzero_int - 1;
    else if (first_nonzero_frac)
        lead = -(*first_nonzero_frac + 1);
    long exponent = 0;
    if (i < s.size()) {
        if (s[i] != 'e' && s[i] != 'E')
            return std::nullopt;
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            negative = s[i] == '-';
            ++i;
        }
        // An 'e' needs at least one digit after it, so "1e" and "1e+" are refused.
        if (i == s.size())
            return std::nullopt;
        for (; i < s.size(); ++i) {
            if (!is_digit(s[i]))
                return std::nullopt;
            // Growth stops at six digits, at most 999999, while the loop goes on checking that the
            // rest are digits.
            if (exponent < 100000) // far past any double; keeps the sum in range
                exponent = exponent * 10 + (s[i] - '0');
        }
        if (negative)
            exponent = -exponent;
    }
    // For "0.001e309" this is -3 + 309 = 306, whereas the written exponent alone would suggest a
    // value too large.
    return lead + exponent;
}

} // namespace

std::string PrefValue<bool>::encode(const bool &value) {
    return value ? "true" : "false";
}

std::optional<bool> PrefValue<bool>::decode(std::string_view text) {
    if (text == "true")
        return true;
    if (text == "false")
        return false;
    return std::nullopt;
}

// The integer specializations differ only in T, which sets the limits, and in whether decoding
// takes a minus.
std::string PrefValue<std::int32_t>::encode(const std::int32_t &value) {
    return encode_integer(value);
}
std::optional<std::int32_t> PrefValue<std::int32_t>::decode(std::string_view text) {
    return decode_signed<std::int32_t>(text);
}
std::string PrefValue<std::int64_t>::encode(const std::int64_t &value) {
    return encode_integer(value);
}
std::optional<std::int64_t> PrefValue<std::int64_t>::decode(std::string_view text) {
    return decode_signed<std::int64_t>(text);
}
std::string PrefValue<std::uint32_t>::encode(const std::uint32_t &value) {
    return encode_integer(value);
}
std::optional<std::uint32_t> PrefValue<std::uint32_t>::decode(std::string_view text) {
    return decode_unsigned<std::uint32_t>(text);
}
std::string PrefValue<std::uint64_t>::encode(const std::uint64_t &value) {
    return encode_integer(value);
}
std::optional<std::uint64_t> PrefValue<std::uint64_t>::decode(std::string_view text) {
    return decode_unsigned<std::uint64_t>(text);
}

std::string PrefValue<double>::encode(const double &value) {
    // Tested first because NaN has no useful order or sign here: a NaN with its sign bit set is
    // also written "NaN", and its sign is lost.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Fixed notation of the shortest round-trip digits; the longest is the
    // smallest subnormal, "-0." and 323 zeros before its one digit.
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    (void)ec;
    return std::string(buf, end);
}

std::optional<double> PrefValue<double>::decode(std::string_view text) {
    bool negative = false;
    std::string_view body = text;
    // The sign is taken off by hand because from_chars does not accept a leading '+'. In "+-1" the
    // second sign stays in the body and fails the grammar check.
    if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
        negative = body[0] == '-';
        body.remove_prefix(1);
    }
    // Negating also works for zero, so "-0" and "-1e-400" both give -0.0.
    auto sign = [&](double v) { return negative ? -v : v; };
    // The names are tried before the grammar check, which accepts only numbers and would refuse
    // them.
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity"))
        return sign(std::numeric_limits<double>::infinity());
    if (equals_ignoring_case(body, "nan"))
        return sign(std::numeric_limits<double>::quiet_NaN());
    // Needed because from_chars stops at the first character it cannot use and has its own forms
    // for NaN; this makes the whole text count.
    auto lead = check_decimal(body);
    if (!lead)
        return std::nullopt;
    double value = 0;
    auto [end, ec] =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // from_chars reports the same error for both ends of the range and leaves value unchanged, so
    // the exponent decides: 400 for "1e400" gives infinity, -400 for "1e-400" gives zero.
    if (ec == std::errc::result_out_of_range) // rounds to infinity or to zero
        return sign(*lead > 0 ? std::numeric_limits<double>::infinity() : 0.0);
    if (ec != std::errc() || end != body.data() + body.size())
        return std::nullopt;
    return sign(value);
}

std::string PrefValue<std::string>::encode(const std::string &value) {
    return value;
}
// Any bytes are a valid text, including none at all, so this decoder never returns nullopt.
std::optional<std::string> PrefValue<std::string>::decode(std::string_view text) {
    return std::string(text);
}

} // namespace zox_part_preferences::typed
