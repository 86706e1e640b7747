#pragma once
// The diagnostic forms of texts and numbers used in log messages and debug
// strings across the libraries, so one value always prints one way.
#include <string>
#include <string_view>

namespace zox_process::text {

// "a\"b" for a"b; control characters (C0, DEL, C1) as \n, \r, \t, \0 or \u{..} and
// bytes that are not UTF-8 as \x.., so a hostile text cannot forge log lines.
std::string debug_quoted(std::string_view text);

// Shortest round-trip decimal in plain notation, whole numbers without a
// fraction: 1, 0.5, 0.0000001, NaN, inf.
std::string display_number(double value);

// As display_number, but whole numbers keep one fractional digit (1.0) and
// magnitudes below 1e-4 or from 1e16 up take an exponent (1e21, 1.5e-7).
std::string debug_number(double value);

} // namespace zox_process::text
