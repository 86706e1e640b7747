#pragma once
// Preference values kept as text. Decoding reads the whole text: nothing is
// trimmed, so surrounding blanks make a text invalid.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zox_part_preferences::typed {

template <class T> struct PrefValue; // defined for the types below only

template <> struct PrefValue<bool> {
    static std::string encode(const bool &value); // "true" / "false"
    static std::optional<bool> decode(std::string_view text);
};

// Integers: decimal digits, "-" before a negative value. Decoding accepts an
// optional "+" (and "-" for the signed types) and leading zeros.
template <> struct PrefValue<std::int32_t> {
    static std::string encode(const std::int32_t &value);
    static std::optional<std::int32_t> decode(std::string_view text);
};
template <> struct PrefValue<std::int64_t> {
    static std::string encode(const std::int64_t &value);
    static std::optional<std::int64_t> decode(std::string_view text);
};
template <> struct PrefValue<std::uint32_t> {
    static std::string encode(const std::uint32_t &value);
    static std::optional<std::uint32_t> decode(std::string_view text);
};
template <> struct PrefValue<std::uint64_t> {
    static std::string encode(const std::uint64_t &value);
    static std::optional<std::uint64_t> decode(std::string_view text);
};

// Doubles: the shortest digits that read back the same, never with an
// exponent; "inf", "-inf", "NaN". Decoding also takes exponents, "infinity"
// and any letter case of the names.
template <> struct PrefValue<double> {
    static std::string encode(const double &value);
    static std::optional<double> decode(std::string_view text);
};

template <> struct PrefValue<std::string> {
    static std::string encode(const std::string &value);
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace zox_part_preferences::typed
