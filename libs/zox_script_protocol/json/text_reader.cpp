/*
 * Reads one JSON text byte by byte with a cursor that also tracks the line, so faults carry the
 * place where reading stopped. Kept values go through parse_value, which recurses and buffers into
 * a JsonValue; dropped ones go through skip_value, which loops over its own stack of open
 * brackets. Both hand leaves to scalar, where a null output pointer means check without storing.
 * Containers follow a fixed order: enter, then next_element or next_key until it reports the end,
 * then leave and end_seq or end_map. A fault inside a container leaves the nesting count lowered.
 */
#include "zox_script_protocol/json/text_reader.h"
#include "zox_process/core/try.h"
#include "zox_process/text/hex.h"
#include "zox_process/text/utf8.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace zox_script_protocol {

namespace {

bool is_digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<unsigned char> TextReader::peek() const {
    if (index_ >= text_.size())
        return std::nullopt;
    return static_cast<unsigned char>(text_[index_]);
}

// Lines are counted here alone, so code that advances index_ directly must not pass a newline and
// then read on, or later positions go wrong. At the end of the text this does nothing, which keeps
// index_ at most text_.size().
void TextReader::eat() {
    if (index_ < text_.size()) {
        if (text_[index_] == '\n') {
            ++line_;
            line_start_ = index_ + 1;
        }
        ++index_;
    }
}

std::optional<unsigned char> TextReader::next() {
    auto c = peek();
    eat();
    return c;
}

std::optional<unsigned char> TextReader::skip_whitespace() {
    while (auto c = peek()) {
        if (*c == ' ' || *c == '\n' || *c == '\t' || *c == '\r')
            eat();
        else
            return c;
    }
    return std::nullopt;
}

// index_ stands one past the last byte taken, so the difference is that byte's column from 1, in
// bytes, not characters. Right after a newline it is 0.
Position TextReader::position() const {
    return {line_, static_cast<std::uint32_t>(index_ - line_start_)};
}

// A newline about to be read is reported as column 0 of the next line, the same place position()
// gives once it is taken. At the end of the text the clamp yields the last byte's column: an EOF
// fault in "[1" is at column 2.
Position TextReader::peek_position() const {
    if (index_ < text_.size() && text_[index_] == '\n')
        return {line_ + 1, 0};
    auto i = std::min(text_.size(), index_ + 1);
    return {line_, static_cast<std::uint32_t>(i - line_start_)};
}

TextFault TextReader::place(TextFault fault) const {
    if (!fault.at)
        fault.at = position();
    return fault;
}

// A fault that already has a position is returned with the reader unmoved. Otherwise white space
// is skipped and the closing bracket, if it comes next, is taken and becomes the position.
TextFault TextReader::place(TextFault fault, char closing) {
    if (!fault.at) {
        auto c = skip_whitespace();
        if (c && *c == static_cast<unsigned char>(closing))
            eat();
        fault.at = position();
    }
    return fault;
}

// The first letter is already taken by scalar. Just the given letters are compared, so "nullx"
// passes here and the x is left for whatever reads next.
std::expected<void, TextFault> TextReader::parse_ident(std::string_view rest) {
    for (char expected : rest) {
        auto c = next();
        if (!c)
            return std::unexpected(error("EOF while parsing a value"));
        if (*c != static_cast<unsigned char>(expected))
            return std::unexpected(error("expected ident"));
    }
    return {};
}

// Numbers: integers stay integers while they fit 64 bits; a ".", an exponent
// or a larger integer makes a fraction. With out == nullptr only the syntax
// is checked (a skipped value is never out of range).
std::expected<void, TextFault> TextReader::parse_number(bool positive, JsonValue *out) {
    // A minus sign is already taken when positive is false, while a first digit is not, so either
    // way start is the literal's first byte.
    const std::size_t start = positive ? index_ : index_ - 1;
    bool is_fraction = false;
    bool overflow = false;
    std::uint64_t significand = 0;
    if (out) {
        auto c = next();
        if (!c)
            return std::unexpected(error("EOF while parsing a value"));
        if (*c == '0') {
            if (auto p = peek(); p && is_digit(*p))
                return std::unexpected(peek_error("invalid number"));
        } else if (*c >= '1' && *c <= '9') {
            significand = *c - '0';
            while (auto p = peek()) {
                if (!is_digit(*p))
                    break;
                std::uint64_t digit = *p - '0';
                // Tested before multiplying, since unsigned arithmetic would wrap unnoticed. With
                // 1844674407370955161 read, a next digit 5 gives exactly UINT64_MAX and passes,
                // while a 6 sets overflow. Later digits are still taken, so the literal is whole
                // for from_chars.
                if (!overflow && significand > (UINT64_MAX - digit) / 10)
                    overflow = true;
                if (!overflow)
                    significand = significand * 10 + digit;
                eat();
            }
        } else {
            return std::unexpected(error("invalid number"));
        }
    } else {
        auto c = peek();
        eat();
        if (c && *c == '0') {
            if (auto p = peek(); p && is_digit(*p))
                return std::unexpected(peek_error("invalid number"));
        } else if (c && *c >= '1' && *c <= '9') {
            while (auto p = peek()) {
                if (!is_digit(*p))
                    break;
                eat();
            }
        } else {
            return std::unexpected(error("invalid number"));
        }
    }
    if (auto p = peek(); p && *p == '.') {
        is_fraction = true;
        eat();
        bool digits = false;
        while (auto q = peek()) {
            if (!is_digit(*q))
                break;
            digits = true;
            eat();
        }
        // "1." at the end of the text is an EOF fault for a kept value but "invalid number" for a
        // skipped one; "1.x" is "invalid number" for both.
        if (!digits) {
            if (peek() || !out)
                return std::unexpected(peek_error("invalid number"));
            return std::unexpected(peek_error("EOF while parsing a value"));
        }
    }
    if (auto p = peek(); p && (*p == 'e' || *p == 'E')) {
        is_fraction = true;
        eat();
        if (auto q = peek(); q && (*q == '+' || *q == '-'))
            eat();
        auto d = next();
        if (!d) {
            if (!out)
                return std::unexpected(error("invalid number"));
            return std::unexpected(error("EOF while parsing a value"));
        }
        if (!is_digit(*d))
            return std::unexpected(error("invalid number"));
        while (auto q = peek()) {
            if (!is_digit(*q))
                break;
            eat();
        }
    }
    // Skipping stops before any conversion, so 1e999 passes when dropped and fails when kept.
    if (!out)
        return {};
    if (!is_fraction && !overflow) {
        if (positive) {
            *out = JsonValue::of_unsigned(significand);
            return {};
        }
        // The negative range reaches one further than the positive: 9223372036854775808 is
        // allowed, and 0 minus it, modulo 2^64, converts to INT64_MIN. Zero is left out because an
        // integer cannot hold the sign of -0.
        if (significand != 0 && significand <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
            *out = JsonValue::of_integer(static_cast<std::int64_t>(0 - significand));
            return {};
        }
        // "-0" and integers below the 64-bit range read as fractions
    }
    std::string_view literal = text_.substr(start, index_ - start);
    // The sign is put back after conversion, so -0 and an underflow such as -1e-400 come out as
    // -0.0.
    std::string_view unsigned_literal = positive ? literal : literal.substr(1);
    double value = 0;
    auto res =
        std::from_chars(unsigned_literal.data(), unsigned_literal.data() + unsigned_literal.size(), value);
    // from_chars gives this same code for too large and too small and leaves value unchanged, so
    // the decimal magnitude has to be worked out from the literal.
    if (res.ec == std::errc::result_out_of_range) {
        // Tiny magnitudes round to zero; large ones are out of range.
        bool nonzero = false;
        int integer_digits = 0;
        int leading_fraction_zeros = 0;
        bool in_fraction = false;
        std::size_t i = 0;
        for (; i < unsigned_literal.size(); ++i) {
            char c = unsigned_literal[i];
            if (c == '.') {
                in_fraction = true;
                continue;
            }
            if (c == 'e' || c == 'E')
                break;
            if (c != '0')
                nonzero = true;
            if (!in_fraction && (nonzero || c != '0'))
                ++integer_digits;
            if (in_fraction && !nonzero)
                ++leading_fraction_zeros;
        }
        long long exponent = 0;
        if (i < unsigned_literal.size()) {
            auto exp_text = unsigned_literal.substr(i + 1);
            bool negative = !exp_text.empty() && exp_text[0] == '-';
            if (!exp_text.empty() && (exp_text[0] == '-' || exp_text[0] == '+'))
                exp_text.remove_prefix(1);
            for (char c : exp_text) {
                exponent = exponent * 10 + (c - '0');
                // Stopping here keeps a long run of exponent digits from overflowing exponent.
                if (exponent > 100000)
                    break;
            }
            if (negative)
                exponent = -exponent;
        }
        // Roughly the power of ten of the first nonzero digit: 1e400 gives 1 + 400 = 401 and is
        // refused, while 0.001e-400 has two leading fraction zeros, gives -2 - 400 = -402 and
        // becomes zero.
        long long magnitude = (integer_digits > 0 ? integer_digits : -leading_fraction_zeros) + exponent;
        if (!nonzero || magnitude < 0)
            value = 0;
        else
            return std::unexpected(error("number out of range"));
    } else if (std::isinf(value)) {
        return std::unexpected(error("number out of range"));
    }
    *out = JsonValue::of_fraction(positive ? value : -value);
    return {};
}

std::expected<std::uint16_t, TextFault> TextReader::hex_escape() {
    if (text_.size() - index_ < 4) {
        // Moving to the end places the fault at the last byte of the text instead of at the u.
        index_ = text_.size();
        return std::unexpected(error("EOF while parsing a string"));
    }
    int value = 0;
    bool ok = true;
    for (int i = 0; i < 4; ++i) {
        int d = zox_process::text::hex_digit(text_[index_ + i]);
        if (d < 0)
            ok = false;
        value = value * 16 + (d < 0 ? 0 : d);
    }
    // All four bytes are taken even when one is no hex digit, so the fault points at the fourth.
    index_ += 4;
    if (!ok)
        return std::unexpected(error("invalid escape"));
    return static_cast<std::uint16_t>(value);
}

std::expected<void, TextFault> TextReader::parse_escape(std::string &out) {
    auto c = next();
    if (!c)
        return std::unexpected(error("EOF while parsing a string"));
    switch (*c) {
    case '"':
        out.push_back('"');
        return {};
    case '\\':
        out.push_back('\\');
        return {};
    case '/':
        out.push_back('/');
        return {};
    case 'b':
        out.push_back('\b');
        return {};
    case 'f':
        out.push_back('\f');
        return {};
    case 'n':
        out.push_back('\n');
        return {};
    case 'r':
        out.push_back('\r');
        return {};
    case 't':
        out.push_back('\t');
        return {};
    case 'u':
        break;
    default:
        return std::unexpected(error("invalid escape"));
    }
    const std::uint16_t n = ZOX_TRY(hex_escape());
    if (n >= 0xDC00 && n <= 0xDFFF)
        return std::unexpected(error("lone leading surrogate in hex escape"));
    if (n < 0xD800 || n > 0xDBFF) {
        zox_process::utf8::append(out, n);
        return {};
    }
    for (char expected : {'\\', 'u'}) {
        auto p = peek();
        if (!p) {
            return std::unexpected(error("EOF while parsing a string"));
        }
        eat();
        if (*p != static_cast<unsigned char>(expected))
            return std::unexpected(error("unexpected end of hex escape"));
    }
    const std::uint16_t n2 = ZOX_TRY(hex_escape());
    if (n2 < 0xDC00 || n2 > 0xDFFF)
        return std::unexpected(error("lone leading surrogate in hex escape"));
    // Each half carries ten bits, above an offset of 0x10000: D83D and DE00 give (0x3D << 10 |
    // 0x200) + 0x10000 = 0x1F600.
    std::uint32_t cp = (((static_cast<std::uint32_t>(n) - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000;
    zox_process::utf8::append(out, cp);
    return {};
}

// The opening quote has been taken.
std::expected<void, TextFault> TextReader::parse_str(std::string &out) {
    out.clear();
    std::size_t start = index_;
    for (;;) {
        while (index_ < text_.size()) {
            auto c = static_cast<unsigned char>(text_[index_]);
            if (c == '"' || c == '\\' || c < 0x20)
                break;
            // A newline is below 0x20 and ends this loop, so the line count needs no update here.
            ++index_;
        }
        if (index_ == text_.size())
            return std::unexpected(error("EOF while parsing a string"));
        auto c = static_cast<unsigned char>(text_[index_]);
        out.append(text_.substr(start, index_ - start));
        if (c == '"') {
            eat();
            // Raw bytes are copied unchecked above; the whole string is checked once here, with
            // the fault placed at the closing quote.
            if (!zox_process::utf8::is_valid(out))
                return std::unexpected(error("invalid unicode code point"));
            return {};
        }
        if (c == '\\') {
            eat();
            ZOX_TRY(parse_escape(out));
            // parse_escape has appended its own output, so the next run begins after the escape;
            // otherwise the raw escape would be copied too.
            start = index_;
            continue;
        }
        // Taking the byte first puts the fault on it; for a raw newline that is column 0 of the
        // next line.
        eat();
        return std::unexpected(error("control character (\\u0000-\\u001F) found while parsing a string"));
    }
}

std::expected<void, TextFault> TextReader::skip_str() {
    std::string scratch;
    return parse_str(scratch);
}

// c is the next byte, seen but not taken. On a fault out may be half written, as a string is
// decoded straight into out->text.
std::expected<void, TextFault> TextReader::scalar(unsigned char c, JsonValue *out) {
    const Position at = peek_position();
    switch (c) {
    case 'n':
        eat();
        ZOX_TRY(parse_ident("ull"));
        if (out)
            *out = JsonValue::null();
        break;
    case 't':
        eat();
        ZOX_TRY(parse_ident("rue"));
        if (out)
            *out = JsonValue::of_bool(true);
        break;
    case 'f':
        eat();
        ZOX_TRY(parse_ident("alse"));
        if (out)
            *out = JsonValue::of_bool(false);
        break;
    case '-':
        eat();
        ZOX_TRY(parse_number(false, out));
        break;
    case '"': {
        eat();
        if (out) {
            out->kind = JsonValue::Kind::String;
            ZOX_TRY(parse_str(out->text));
        } else {
            ZOX_TRY(skip_str());
        }
        break;
    }
    default:
        if (is_digit(c)) {
            ZOX_TRY(parse_number(true, out));
            break;
        }
        return std::unexpected(peek_error("expected value"));
    }
    // Set last, since the assignments above replace the whole value and would reset its position.
    if (out)
        out->position = at;
    return {};
}

std::expected<void, TextFault> TextReader::enter() {
    // With a limit of 128 a fresh reader can hold 127 levels open; the 128th brings the count to 0
    // and is refused, its bracket untaken so that the fault points at it. A success must be
    // matched by leave(), or siblings would add up like nesting.
    if (--remaining_depth_ == 0)
        return std::unexpected(peek_error("recursion limit exceeded"));
    eat();
    return {};
}

// The caller sets first to true for each container; once it is cleared here, a comma is required
// before a further element. The closing bracket is left for end_seq. In "[,1]" the leading comma
// is not refused here: the call returns true and the value reader then fails with "expected
// value".
std::expected<bool, TextFault> TextReader::next_element(bool &first) {
    auto c = skip_whitespace();
    if (!c)
        return std::unexpected(peek_error("EOF while parsing a list"));
    if (*c == ']')
        return false;
    if (*c == ',' && !first) {
        eat();
        c = skip_whitespace();
    } else if (first) {
        first = false;
    } else {
        return std::unexpected(peek_error("expected `,` or `]`"));
    }
    if (!c)
        return std::unexpected(peek_error("EOF while parsing a value"));
    if (*c == ']')
        return std::unexpected(peek_error("trailing comma"));
    return true;
}

// Follows the comma rule of next_element. The key is taken with both quotes but not its colon, so
// object_colon must come before the value. None means the brace is next, still to be taken by
// end_map.
std::expected<std::optional<std::string>, TextFault> TextReader::next_key(bool &first) {
    auto c = skip_whitespace();
    if (!c)
        return std::unexpected(peek_error("EOF while parsing an object"));
    if (*c == '}')
        return std::optional<std::string>();
    if (*c == ',' && !first) {
        eat();
        c = skip_whitespace();
    } else if (first) {
        first = false;
    } else {
        return std::unexpected(peek_error("expected `,` or `}`"));
    }
    if (!c)
        return std::unexpected(peek_error("EOF while parsing a value"));
    if (*c == '"') {
        eat();
        std::string key;
        ZOX_TRY(parse_str(key));
        return std::optional<std::string>(std::move(key));
    }
    if (*c == '}')
        return std::unexpected(peek_error("trailing comma"));
    return std::unexpected(peek_error("key must be a string"));
}

std::expected<void, TextFault> TextReader::object_colon() {
    auto c = skip_whitespace();
    if (!c)
        return std::unexpected(peek_error("EOF while parsing an object"));
    if (*c != ':')
        return std::unexpected(peek_error("expected `:`"));
    eat();
    return {};
}

// After next_element has returned false this just takes the bracket. The other branches matter to
// a caller that stops earlier: a comma and bracket give "trailing comma", further elements
// "trailing characters".
std::expected<void, TextFault> TextReader::end_seq() {
    auto c = skip_whitespace();
    if (!c)
        return std::unexpected(peek_error("EOF while parsing a list"));
    if (*c == ']') {
        eat();
        return {};
    }
    if (*c == ',') {
        eat();
        auto d = skip_whitespace();
        if (d && *d == ']')
            return std::unexpected(peek_error("trailing comma"));
    }
    return std::unexpected(peek_error("trailing characters"));
}

std::expected<void, TextFault> TextReader::end_map() {
    auto c = skip_whitespace();
    if (!c)
        return std::unexpected(peek_error("EOF while parsing an object"));
    if (*c == '}') {
        eat();
        return {};
    }
    if (*c == ',')
        return std::unexpected(peek_error("trailing comma"));
    return std::unexpected(peek_error("trailing characters"));
}

std::expected<void, TextFault> TextReader::end() {
    if (skip_whitespace())
        return std::unexpected(peek_error("trailing characters"));
    return {};
}

std::expected<void, TextFault> TextReader::parse_value(JsonValue &out) {
    auto c = skip_whitespace();
    if (!c)
        return std::unexpected(peek_error("EOF while parsing a value"));
    if (*c != '[' && *c != '{')
        return scalar(*c, &out);
    // Noted before enter() takes the bracket: the array in {"a": [1]} is at column 7.
    const Position at = peek_position();
    ZOX_TRY(enter());
    bool first = true;
    if (*c == '[') {
        out = JsonValue::array();
        while (ZOX_TRY(next_element(first))) {
            out.items.emplace_back();
            // The recursion adds only to this element's own vectors, so the reference to the slot
            // stays valid.
            ZOX_TRY(parse_value(out.items.back()));
        }
        leave();
        ZOX_TRY(end_seq());
    } else {
        out = JsonValue::object();
        while (auto key = ZOX_TRY(next_key(first))) {
            ZOX_TRY(object_colon());
            out.members.push_back({std::move(*key), JsonValue()});
            ZOX_TRY(parse_value(out.members.back().value));
        }
        leave();
        ZOX_TRY(end_map());
    }
    out.position = at;
    return {};
}

// Iterative, so that a foreign value of any depth costs no stack.
std::expected<void, TextFault> TextReader::skip_value() {
    // Holds the brackets of the containers around the value at hand. The innermost is lifted into
    // frame while its commas and closings are handled, and pushed back if it stays open.
    std::vector<char> enclosing;
    for (;;) {
        auto c = skip_whitespace();
        if (!c)
            return std::unexpected(peek_error("EOF while parsing a value"));
        char frame = 0;
        if (*c == '[' || *c == '{') {
            frame = static_cast<char>(*c);
            eat();
        } else {
            ZOX_TRY(scalar(*c, nullptr));
        }
        // False right after an opening bracket, where an immediate close is fine but a comma is
        // not; true after a value.
        bool accept_comma;
        if (frame) {
            accept_comma = false;
        } else {
            if (enclosing.empty())
                return {};
            frame = enclosing.back();
            enclosing.pop_back();
            accept_comma = true;
        }
        // Close as many containers as end here.
        for (;;) {
            auto d = skip_whitespace();
            if (!d)
                return std::unexpected(
                    peek_error(frame == '[' ? "EOF while parsing a list" : "EOF while parsing an object"));
            if (*d == ',' && accept_comma) {
                eat();
                break;
            }
            // In [1,{"a":2}] the brace after 2 closes the object, then the outer bracket is popped
            // as the new frame and its closing ends the whole value.
            if ((*d == ']' && frame == '[') || (*d == '}' && frame == '{')) {
                eat();
                if (enclosing.empty())
                    return {};
                frame = enclosing.back();
                enclosing.pop_back();
                accept_comma = true;
                continue;
            }
            if (accept_comma)
                return std::unexpected(
                    peek_error(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`"));
            break;
        }
        // An object's key and colon are read here, so the outer loop always resumes at a value. A
        // close after a comma gets other messages than in parse_value: "[1,]" gives "expected
        // value" and {"a":1,} gives "key must be a string".
        if (frame == '{') {
            auto d = skip_whitespace();
            if (!d)
                return std::unexpected(peek_error("EOF while parsing an object"));
            if (*d != '"')
                return std::unexpected(peek_error("key must be a string"));
            eat();
            ZOX_TRY(skip_str());
            ZOX_TRY(object_colon());
        }
        enclosing.push_back(frame);
    }
}

std::expected<std::string, TextFault> TextReader::read_string(std::string_view expected) {
    auto c = skip_whitespace();
    if (!c)
        return std::unexpected(peek_error("EOF while parsing a value"));
    if (*c != '"')
        return std::unexpected(invalid_type_here(expected));
    eat();
    std::string out;
    ZOX_TRY(parse_str(out));
    return out;
}

// The reader must stand on the value, as white space is not skipped here. Containers are named
// from their bracket alone and stay unread. A scalar is read whole to be named, and if it is
// malformed its own fault is returned instead.
TextFault TextReader::invalid_type_here(std::string_view expected) {
    auto c = peek();
    std::string found;
    if (c && (*c == '[' || *c == '{')) {
        found = *c == '[' ? "sequence" : "map";
    } else if (!c) {
        return peek_error("expected value");
    } else {
        JsonValue value;
        if (auto r = scalar(*c, &value); !r)
            return r.error();
        found = describe_found(value);
    }
    return error("invalid type: " + found + ", expected " + std::string(expected));
}

} // namespace zox_script_protocol
