#pragma once
// Number texts without locale data.
#include <cstddef>
#include <string>

namespace zox_localization::detail {

// "NaN", "inf", "-inf" for the non-finite values; else the shortest
// round-trip digits without an exponent.
std::string plain_number(double value);
// The shortest round-trip digits of a finite value, without an exponent.
std::string shortest_fixed(double value);
// The value with exactly `fraction_digits` digits ("." separator, no grouping).
std::string plain_fixed(double value, std::size_t fraction_digits);

} // namespace zox_localization::detail
