#pragma once
// A single-pass reader over one JSON text, in the manner of the reader that
// automation clients know: its messages and positions ("expected `,` or `}`
// at line 1 column 9") are part of the protocol. The request and step readers
// drive it token by token; values they keep are buffered as JsonValue.
#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "zox_script_protocol/json/json_value.h"
#include "zox_script_protocol/json/text_fault.h"

namespace zox_script_protocol {

class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    // Skips white space and returns the next byte without taking it.
    std::optional<unsigned char> skip_whitespace();
    void eat();

    // One complete value, arrays and objects counting against the nesting limit.
    std::expected<void, TextFault> parse_value(JsonValue &out);
    // One complete value, checked and dropped; no nesting limit and no recursion.
    std::expected<void, TextFault> skip_value();
    // A string value; anything else is "invalid type: {}, expected {expected}".
    std::expected<std::string, TextFault> read_string(std::string_view expected);
    // Reads the value at hand to name it in "invalid type: {found}, expected {expected}".
    TextFault invalid_type_here(std::string_view expected);

    // Containers: the caller has seen '[' or '{' under skip_whitespace.
    std::expected<void, TextFault> enter(); // counts the level and takes the bracket
    void leave() { ++remaining_depth_; }
    // True when another element follows (the reader then stands before it).
    std::expected<bool, TextFault> next_element(bool &first);
    // The next member's key, or none at the closing brace.
    std::expected<std::optional<std::string>, TextFault> next_key(bool &first);
    std::expected<void, TextFault> object_colon();
    std::expected<void, TextFault> end_seq();
    std::expected<void, TextFault> end_map();
    // Only white space may remain.
    std::expected<void, TextFault> end();

    // Places a fault made without a position where the reader stands, after
    // taking the closing bracket that ends the container (as a finished read would).
    TextFault place(TextFault fault, char closing);
    TextFault place(TextFault fault) const;

    Position position() const;      // of the last byte taken
    Position peek_position() const; // of the next byte
    TextFault error(std::string message) const { return {std::move(message), position()}; }
    TextFault peek_error(std::string message) const { return {std::move(message), peek_position()}; }

private:
    std::optional<unsigned char> peek() const;
    std::optional<unsigned char> next();
    std::expected<void, TextFault> parse_ident(std::string_view rest);
    std::expected<void, TextFault> parse_number(bool positive, JsonValue *out);
    std::expected<void, TextFault> parse_str(std::string &out);
    std::expected<void, TextFault> skip_str();
    std::expected<void, TextFault> parse_escape(std::string &out);
    std::expected<std::uint16_t, TextFault> hex_escape();
    std::expected<void, TextFault> scalar(unsigned char peek, JsonValue *out);

    std::string_view text_;
    std::size_t index_ = 0;
    std::uint32_t line_ = 1;
    std::size_t line_start_ = 0;
    int remaining_depth_ = kJsonDepthLimit;
};

} // namespace zox_script_protocol
