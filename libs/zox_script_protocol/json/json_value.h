#pragma once
// The reader's own JSON value: unlike nlohmann::json it keeps member order,
// repeated members, where each value began, and whether a number was written
// as an integer or with a fraction (2 and 2.0 read differently into u32).
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "zox_script_protocol/json/text_fault.h"

namespace zox_script_protocol {

struct JsonMember;

struct JsonValue {
    enum class Kind : std::uint8_t { Null, Bool, Unsigned, Negative, Fraction, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    std::uint64_t unsigned_value = 0; // Unsigned: 0 and up
    std::int64_t negative_value = 0;  // Negative: below 0
    double fraction = 0;              // Fraction: written with "." or an exponent, or too large
    std::string text;                 // String
    std::vector<JsonValue> items;     // Array
    std::vector<JsonMember> members;  // Object, in input order, repeats kept
    Position position;

    static JsonValue null();
    static JsonValue of_bool(bool b);
    static JsonValue of_unsigned(std::uint64_t v);
    static JsonValue of_integer(std::int64_t v);
    static JsonValue of_fraction(double v);
    static JsonValue of_string(std::string s);
    static JsonValue array();
    static JsonValue object();

    bool is_null() const { return kind == Kind::Null; }
    bool is_number() const {
        return kind == Kind::Unsigned || kind == Kind::Negative || kind == Kind::Fraction;
    }
    bool is_string() const { return kind == Kind::String; }
    bool is_array() const { return kind == Kind::Array; }
    bool is_object() const { return kind == Kind::Object; }
    double number() const;

    // The first member with this key, or nullptr.
    const JsonValue *find(std::string_view key) const;
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

// Values deeper than this are refused by every reader, so that no recursive
// walk over a value can exhaust the stack.
inline constexpr int kJsonDepthLimit = 128;

// A repeated member keeps its last value, as in any map.
nlohmann::json to_nlohmann(const JsonValue &value);
// Fails with "recursion limit exceeded" past the depth limit.
std::expected<JsonValue, TextFault> from_nlohmann(const nlohmann::json &value);

// How a refused value is named in "invalid type: {}, expected {}".
std::string describe_found(const JsonValue &value);
// The shortest text that reads back to the same double, always with a "."
// or an exponent ("2.0", "1e16", "0.001").
std::string shortest_float(double value);
// A text in double quotes with backslash escapes for quotes, backslashes and
// control characters.
std::string quote_text(std::string_view text);
// Compact JSON text, members in byte order (as the writers print them).
std::string compact_text(const nlohmann::json &value);

} // namespace zox_script_protocol
