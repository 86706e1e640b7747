/*
 * Builds JsonValue trees, converts them to and from nlohmann::json, and words values for messages.
 * from_nlohmann limits nesting and can fail; to_nlohmann walks the tree back without a fault path.
 * Both keep unsigned, negative and fractional numbers apart, so integers do not pass through
 * double on the way. shortest_float supplies the text of fractions, both for describe_found and
 * for the YAML writer.
 */
#include "zox_script_protocol/json/json_value.h"

#include "zox_process/text/debug_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zox_script_protocol {

JsonValue JsonValue::null() {
    return {};
}

JsonValue JsonValue::of_bool(bool b) {
    JsonValue v;
    v.kind = Kind::Bool;
    v.boolean = b;
    return v;
}

JsonValue JsonValue::of_unsigned(std::uint64_t u) {
    JsonValue v;
    v.kind = Kind::Unsigned;
    v.unsigned_value = u;
    return v;
}

JsonValue JsonValue::of_integer(std::int64_t i) {
    // Zero and above become Unsigned, so the same number has one kind whichever signed or unsigned
    // source it came from, and a Negative built here is below zero.
    if (i >= 0)
        return of_unsigned(static_cast<std::uint64_t>(i));
    JsonValue v;
    v.kind = Kind::Negative;
    v.negative_value = i;
    return v;
}

JsonValue JsonValue::of_fraction(double f) {
    JsonValue v;
    v.kind = Kind::Fraction;
    v.fraction = f;
    return v;
}

JsonValue JsonValue::of_string(std::string s) {
    JsonValue v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
}

JsonValue JsonValue::array() {
    JsonValue v;
    v.kind = Kind::Array;
    return v;
}

JsonValue JsonValue::object() {
    JsonValue v;
    v.kind = Kind::Object;
    return v;
}

// Integers beyond 2^53 may be rounded by the conversion to double. Kinds that are not numbers give
// 0, so a caller who must tell them from a real zero checks the kind first.
double JsonValue::number() const {
    switch (kind) {
    case Kind::Unsigned:
        return static_cast<double>(unsigned_value);
    case Kind::Negative:
        return static_cast<double>(negative_value);
    case Kind::Fraction:
        return fraction;
    default:
        return 0;
    }
}

// The first member wins if a key is repeated. The pointer leads into members and is invalidated
// when that vector grows or the value goes away.
const JsonValue *JsonValue::find(std::string_view key) const {
    for (auto &m : members)
        if (m.key == key)
            return &m.value;
    return nullptr;
}

nlohmann::json to_nlohmann(const JsonValue &value) {
    switch (value.kind) {
    case JsonValue::Kind::Null:
        return nullptr;
    case JsonValue::Kind::Bool:
        return value.boolean;
    case JsonValue::Kind::Unsigned:
        return value.unsigned_value;
    case JsonValue::Kind::Negative:
        return value.negative_value;
    case JsonValue::Kind::Fraction:
        return value.fraction;
    case JsonValue::Kind::String:
        return value.text;
    case JsonValue::Kind::Array: {
        auto out = nlohmann::json::array();
        for (auto &item : value.items)
            out.push_back(to_nlohmann(item));
        return out;
    }
    case JsonValue::Kind::Object: {
        auto out = nlohmann::json::object();
        // Assignment by key means the last of several equal keys remains, unlike find, which
        // returns the first. The members' order is lost too, as nlohmann::json sorts object keys.
        for (auto &m : value.members)
            out[m.key] = to_nlohmann(m.value);
        return out;
    }
    }
    return nullptr;
}

namespace {

std::expected<JsonValue, TextFault> convert(const nlohmann::json &value, int depth) {
    using T = nlohmann::json::value_t;
    switch (value.type()) {
    case T::null:
    case T::discarded:
        return JsonValue::null();
    case T::boolean:
        return JsonValue::of_bool(value.get<bool>());
    case T::number_unsigned:
        return JsonValue::of_unsigned(value.get<std::uint64_t>());
    case T::number_integer:
        // The library may hold a non-negative number as signed; of_integer turns such a 5 into the
        // Unsigned kind.
        return JsonValue::of_integer(value.get<std::int64_t>());
    case T::number_float:
        return JsonValue::of_fraction(value.get<double>());
    case T::string:
        return JsonValue::of_string(value.get<std::string>());
    // Bytes become an array of unsigned numbers. This returns before the depth check, so binary
    // data does not count as a level of nesting.
    case T::binary: {
        auto out = JsonValue::array();
        for (auto byte : value.get_binary())
            out.items.push_back(JsonValue::of_unsigned(byte));
        return out;
    }
    case T::array:
    case T::object:
        break;
    }
    // Only arrays and objects reach this point, empty ones included. The root has depth 0, so a
    // limit of 4 would let three containers nest and refuse the fourth; scalars are accepted at
    // whatever depth their container was.
    if (depth + 1 >= kJsonDepthLimit)
        return std::unexpected(TextFault{"recursion limit exceeded"});
    if (value.is_array()) {
        auto out = JsonValue::array();
        out.items.reserve(value.size());
        for (auto &item : value) {
            auto converted = convert(item, depth + 1);
            if (!converted)
                return converted;
            out.items.push_back(std::move(*converted));
        }
        return out;
    }
    auto out = JsonValue::object();
    out.members.reserve(value.size());
    // Members arrive in the library's sorted key order, not in the order of the source text.
    for (auto it = value.begin(); it != value.end(); ++it) {
        auto converted = convert(it.value(), depth + 1);
        if (!converted)
            return converted;
        out.members.push_back({it.key(), std::move(*converted)});
    }
    return out;
}

} // namespace

std::expected<JsonValue, TextFault> from_nlohmann(const nlohmann::json &value) {
    return convert(value, 0);
}

std::string shortest_float(double value) {
    // These have no digits or exponent to take apart, so they must leave before the parsing below.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back to the same double.
    // That is at most 24 characters in this form, well within the buffer.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    std::string out;
    if (!sci.empty() && sci[0] == '-') {
        out.push_back('-');
        sci.remove_prefix(1);
    }
    auto e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.')
            digits.push_back(c);
    int exp10 = 0;
    auto exp_text = sci.substr(e + 1);
    // from_chars does not accept a leading '+'; left in place, it would make the parse fail and
    // exp10 stay 0.
    if (!exp_text.empty() && exp_text[0] == '+')
        exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp10);
    // value = digits x 10^k; 10^(kk-1) <= value < 10^kk
    const int length = static_cast<int>(digits.size());
    const int k = exp10 - (length - 1);
    const int kk = exp10 + 1;
    // Whole numbers below 10^16. 1500 arrives as "1.5e+03": digits "15", k = 3 - 1 = 2, kk = 4, so
    // two zeros are added for "1500.0". The ".0" keeps the text recognisable as a float.
    if (k >= 0 && kk <= 16) {
        out += digits;
        out.append(static_cast<std::size_t>(k), '0');
        out += ".0";
    } else if (kk > 0 && kk <= 16) {
        out += digits.substr(0, static_cast<std::size_t>(kk));
        out.push_back('.');
        out += digits.substr(static_cast<std::size_t>(kk));
    } else if (kk > -5 && kk <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else {
        // The exponent has no plus sign and a single digit gets no point, as in "1e16".
        // float_scalar in the YAML writer relies on finding the 'e' and adds both where needed.
        out.push_back(digits[0]);
        if (length > 1) {
            out.push_back('.');
            out += digits.substr(1);
        }
        out.push_back('e');
        out += std::to_string(kk - 1);
    }
    return out;
}

std::string quote_text(std::string_view text) {
    return zox_process::text::debug_quoted(text);
}

// Names the kind along with the value, so integer 1 and fraction 1.0 read differently in a
// message. Containers are named without their contents, which keeps the text short.
std::string describe_found(const JsonValue &value) {
    switch (value.kind) {
    case JsonValue::Kind::Null:
        return "null";
    case JsonValue::Kind::Bool:
        return value.boolean ? "boolean `true`" : "boolean `false`";
    case JsonValue::Kind::Unsigned:
        return "integer `" + std::to_string(value.unsigned_value) + "`";
    case JsonValue::Kind::Negative:
        return "integer `" + std::to_string(value.negative_value) + "`";
    case JsonValue::Kind::Fraction:
        return "floating point `" + shortest_float(value.fraction) + "`";
    case JsonValue::Kind::String:
        return "string " + quote_text(value.text);
    case JsonValue::Kind::Array:
        return "sequence";
    case JsonValue::Kind::Object:
        return "map";
    }
    return "null";
}

std::string compact_text(const nlohmann::json &value) {
    // An indent of -1 keeps everything on one line, and false leaves non-ASCII characters
    // unescaped. With the replace handler, invalid UTF-8 becomes U+FFFD; the default handler would
    // throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace zox_script_protocol
