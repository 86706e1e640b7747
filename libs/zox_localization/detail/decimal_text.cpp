/*
 * Keeps a decimal number as a sign, a string of digits and the position of the point, so that
 * rounding works on written digits and not on binary fractions: "12.50" is the digits "1250" with
 * the point at 2. The methods rely on at least one integer digit and on a point that does not pass
 * the end of the digits; parse sets this up and the later steps preserve it.
 */
#include "zox_localization/detail/decimal_text.h"

#include "zox_localization/detail/plain_number.h"

#include <charconv>
#include <cmath>

namespace zox_localization::detail {

std::optional<DecimalText> DecimalText::from_double(double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    // Going through the shortest text makes 1.015 a true tie, which rounds to 1.02 at two places,
    // although the stored double lies slightly below it.
    return parse(shortest_fixed(value));
}

std::optional<DecimalText> DecimalText::parse(std::string_view text) {
    DecimalText d;
    if (text.starts_with('-')) {
        d.negative_ = true;
        text.remove_prefix(1);
    }
    auto dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // Both sides of a point need a digit, so "", ".5" and "5." are refused.
    if (whole.empty() || (dot != std::string_view::npos && fraction.empty()))
        return std::nullopt;
    for (char c : text.substr(0, dot))
        if (c < '0' || c > '9')
            return std::nullopt;
    for (char c : fraction)
        if (c < '0' || c > '9')
            return std::nullopt;
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    d.digits_ = std::string(whole) + std::string(fraction);
    d.point_ = whole.size();
    return d;
}

void DecimalText::shift_left(std::size_t places) {
    std::size_t fraction = fraction_digits();
    // Zeros come first so that the point has digits to move over. For 0.05 and two places, "005"
    // gets its point at 3 and then loses its leading zeros, leaving 5.
    if (fraction < places)
        digits_.append(places - fraction, '0');
    point_ += places;
    while (point_ > 1 && digits_.front() == '0') {
        digits_.erase(0, 1);
        --point_;
    }
}

// Keeps that many digits from the front and rounds half to even: 0.125 at two places gives 0.12,
// since the 2 is even, and 0.375 gives 0.38.
void DecimalText::round_to(std::size_t keep) {
    if (keep >= digits_.size())
        return;
    char first = digits_[keep];
    bool rest_nonzero = digits_.find_first_not_of('0', keep + 1) != std::string::npos;
    bool last_odd = keep > 0 && ((digits_[keep - 1] - '0') % 2 == 1);
    bool up = first > '5' || (first == '5' && (rest_nonzero || last_odd));
    // Digits dropped from the integer part become zeros; fraction digits go.
    for (std::size_t i = keep; i < digits_.size(); ++i)
        digits_[i] = '0';
    // The length must not fall below the point, or 1250 kept to two digits would read as 12
    // instead of 1200.
    digits_.resize(std::max(keep, point_));
    if (!up)
        return;
    std::size_t i = keep;
    while (i > 0) {
        --i;
        if (digits_[i] == '9') {
            digits_[i] = '0';
        } else {
            ++digits_[i];
            return;
        }
    }
    // The carry went through nines only: 99.9 kept to two digits has become 00, and the new 1
    // makes it 100, with the point moving from 2 to 3.
    digits_.insert(digits_.begin(), '1');
    ++point_;
}

void DecimalText::round_fraction(std::size_t digits) {
    round_to(point_ + digits);
}

void DecimalText::round_significant(std::size_t digits) {
    std::size_t msd = digits_.find_first_not_of('0');
    if (msd == std::string::npos)
        return;
    // Leading zeros do not count as significant, so 0.0456 at two digits becomes 0.046. A request
    // for none is treated as one.
    round_to(msd + std::max<std::size_t>(digits, 1));
}

void DecimalText::trim_trailing_zeros() {
    while (digits_.size() > point_ && digits_.back() == '0')
        digits_.pop_back();
}

void DecimalText::pad_fraction(std::size_t digits) {
    if (fraction_digits() < digits)
        digits_.append(digits - fraction_digits(), '0');
}

void DecimalText::pad_significant(std::size_t digits) {
    std::size_t msd = digits_.find_first_not_of('0');
    if (msd == std::string::npos)
        msd = point_ - 1; // zero counts from its units digit
    std::size_t have = digits_.size() - msd;
    if (have < digits)
        digits_.append(digits - have, '0');
}

void DecimalText::pad_integer(std::size_t digits) {
    if (point_ < digits) {
        // The point moves with the inserted zeros, so the value stays the same: 5.2 padded to two
        // becomes 05.2.
        digits_.insert(0, digits - point_, '0');
        point_ = digits;
    }
}

std::string DecimalText::text() const {
    std::string out = negative_ ? "-" : "";
    out += digits_.substr(0, point_);
    if (digits_.size() > point_)
        out += "." + digits_.substr(point_);
    return out;
}

} // namespace zox_localization::detail
