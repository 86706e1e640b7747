/*
 * Builds and parses the JSON text of "$bytes" calls, which carry one block of a stream as base64,
 * and decodes that base64. Each direction has its own fixed key order: block_call_text puts "id"
 * first, while read_block_call wants "kind" first and so refuses the writer's output. The reader
 * walks one string_view through the take helpers, each of which cuts what it matched off the
 * front, and gives up at the first mismatch. The packet it returns still holds the data as base64,
 * and decode_block_data is a separate step that checks padding and yields the bytes.
 */
#include "zox_piece_webview/channel/block_text.h"

#include <array>
#include <cstdint>
#include <limits>

namespace zox_piece_webview::channel {

namespace {

using nlohmann::json;

constexpr std::uint8_t kNot = 0xff;

// Maps each byte to its digit, 0 for 'A' up to 63 for '/'. The padding sign '=' is not in the
// alphabet, so it reads as kNot too.
constexpr std::array<std::uint8_t, 256> kValues = [] {
    std::array<std::uint8_t, 256> v{};
    v.fill(kNot);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        v[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
    return v;
}();

std::uint8_t value_of(char c) {
    // Plain char may be signed, so without the cast a byte above 0x7f could index below the table.
    return kValues[static_cast<unsigned char>(c)];
}

// Reads a fixed piece of the text at the cursor.
bool take(std::string_view &rest, std::string_view expected) {
    // A mismatch leaves rest untouched, so a caller may try another text at the same place, as
    // read_block_call does with "true" and "false".
    if (!rest.starts_with(expected))
        return false;
    rest.remove_prefix(expected.size());
    return true;
}

// A JSON integer without sign, fraction or exponent that fits the id type.
std::optional<std::uint64_t> take_integer(std::string_view &rest) {
    std::size_t n = 0;
    while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9')
        ++n;
    // "0" passes but "01" does not, as in JSON. The largest 64-bit value, 18446744073709551615,
    // has 20 digits.
    if (n == 0 || (n > 1 && rest[0] == '0') || n > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto digit = static_cast<std::uint64_t>(rest[i] - '0');
        // Tests before multiplying, since unsigned overflow would wrap silently. After
        // 1844674407370955161 a last digit of 5 still fits, while 6 lowers the limit to
        // 1844674407370955160 and is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    rest.remove_prefix(n);
    return value;
}

// A quoted text of printable ASCII with nothing to unescape.
std::optional<std::string_view> take_plain_string(std::string_view &rest) {
    if (!take(rest, "\""))
        return std::nullopt;
    std::size_t n = 0;
    while (n < rest.size() && rest[n] >= 0x20 && rest[n] <= 0x7e && rest[n] != '"' && rest[n] != '\\')
        ++n;
    if (n == rest.size() || rest[n] != '"')
        return std::nullopt;
    // The result is a view into the caller's text, not a copy, and the extra one removed below is
    // the closing quote.
    const std::string_view text = rest.substr(0, n);
    rest.remove_prefix(n + 1);
    return text;
}

// A quoted text of base64 characters.
std::optional<std::string_view> take_base64_string(std::string_view &rest) {
    if (!take(rest, "\""))
        return std::nullopt;
    std::size_t n = 0;
    // '=' is let through at any position and the length is not checked here; decode_block_data
    // does both.
    while (n < rest.size() && (value_of(rest[n]) != kNot || rest[n] == '='))
        ++n;
    if (n == rest.size() || rest[n] != '"')
        return std::nullopt;
    const std::string_view text = rest.substr(0, n);
    rest.remove_prefix(n + 1);
    return text;
}

// Writes the base64 of the bytes straight into the text: a block's 32 KB go in
// groups of four, with no character appended alone.
void append_base64(std::string &out, std::string_view data) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());
    const std::size_t n = data.size(), at = out.size();
    // Each started group of three bytes takes four characters: 3 bytes give 4, 4 bytes give 8. The
    // write pointer is taken after the resize, which may move the buffer.
    out.resize(at + (n + 2) / 3 * 4);
    char *o = out.data() + at;
    std::size_t i = 0;
    for (; i + 3 <= n; i += 3, o += 4) {
        const std::uint32_t v =
            (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        o[0] = alphabet[v >> 18];
        o[1] = alphabet[(v >> 12) & 63];
        o[2] = alphabet[(v >> 6) & 63];
        o[3] = alphabet[v & 63];
    }
    // One or two bytes are left over. The single byte 0x4d gives digits 19 and 16, written as
    // "TQ==".
    if (i < n) {
        const bool two = i + 1 < n;
        const std::uint32_t v =
            (std::uint32_t(bytes[i]) << 16) | (two ? std::uint32_t(bytes[i + 1]) << 8 : 0);
        o[0] = alphabet[v >> 18];
        o[1] = alphabet[(v >> 12) & 63];
        o[2] = two ? alphabet[(v >> 6) & 63] : '=';
        o[3] = '=';
    }
}

} // namespace

std::string block_call_text(std::uint64_t id, std::string_view method, std::uint64_t stream,
                            std::uint64_t offset, std::string_view data, bool end) {
    // Keys in sorted order, as the general writer puts them; base64 needs no escapes.
    const std::string name = json(method).dump(-1, ' ', false, json::error_handler_t::replace);
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4 + name.size() + 128);
    out += "{\"id\":";
    out += std::to_string(id);
    out += ",\"kind\":\"call\",\"method\":\"$bytes\",\"value\":{\"data\":\"";
    append_base64(out, data);
    out += end ? "\",\"end\":true,\"method\":" : "\",\"end\":false,\"method\":";
    // The name already has its quotes and escapes from dump, so none are added around it.
    out += name;
    out += ",\"offset\":";
    out += std::to_string(offset);
    out += ",\"stream\":";
    out += std::to_string(stream);
    out += "}}";
    return out;
}

// Accepts just this key order with no whitespace, so nullopt means "not in this form" and the text
// may still be valid JSON.
std::optional<CallPacket> read_block_call(std::string_view text) {
    // {"kind":"call","id":N,"method":"$bytes","value":{"method":S,"stream":N,"offset":N,"end":B,"data":D}}
    std::string_view rest = text;
    if (!take(rest, "{\"kind\":\"call\",\"id\":"))
        return std::nullopt;
    const auto id = take_integer(rest);
    if (!id || !take(rest, ",\"method\":\"$bytes\",\"value\":{\"method\":"))
        return std::nullopt;
    const auto method = take_plain_string(rest);
    if (!method || !take(rest, ",\"stream\":"))
        return std::nullopt;
    const auto stream = take_integer(rest);
    if (!stream || !take(rest, ",\"offset\":"))
        return std::nullopt;
    const auto offset = take_integer(rest);
    if (!offset || !take(rest, ",\"end\":"))
        return std::nullopt;
    bool end = false;
    if (take(rest, "true"))
        end = true;
    else if (!take(rest, "false"))
        return std::nullopt;
    if (!take(rest, ",\"data\":"))
        return std::nullopt;
    const auto data = take_base64_string(rest);
    // Comparing the whole remainder also refuses anything after the closing braces.
    if (!data || rest != "}}")
        return std::nullopt;
    // The method and data views point into text, so they are copied to let the packet outlive it.
    json value = json::object();
    value["data"] = std::string(*data);
    value["end"] = end;
    value["method"] = std::string(*method);
    value["offset"] = *offset;
    value["stream"] = *stream;
    return CallPacket{*id, "$bytes", std::move(value)};
}

// Empty text gives an empty vector, not nullopt.
std::optional<std::vector<std::uint8_t>> decode_block_data(std::string_view text) {
    const std::size_t n = text.size();
    if (n % 4 != 0)
        return std::nullopt;
    std::size_t pad = 0;
    // Counts up to three signs so that "A===" can be told from two signs and refused.
    while (pad < n && pad < 3 && text[n - 1 - pad] == '=')
        ++pad;
    if (pad > 2)
        return std::nullopt;
    const std::size_t whole = pad ? n - 4 : n;
    // Eight characters with one '=' give 5 bytes.
    std::vector<std::uint8_t> out(n / 4 * 3 - pad);
    // Collects the bits of every value so the loop needs no branch per character; a misplaced '='
    // shows up here as well. Bytes written from bad input are dropped with out.
    std::uint8_t bad = 0;
    std::size_t o = 0;
    for (std::size_t i = 0; i < whole; i += 4) {
        const std::uint8_t a = value_of(text[i]), b = value_of(text[i + 1]), c = value_of(text[i + 2]),
                           d = value_of(text[i + 3]);
        bad |= a | b | c | d;
        const std::uint32_t v =
            (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c) << 6) | d;
        out[o++] = static_cast<std::uint8_t>(v >> 16);
        out[o++] = static_cast<std::uint8_t>(v >> 8);
        out[o++] = static_cast<std::uint8_t>(v);
    }
    if (pad) {
        // With two '=' there is no third digit, and 0 keeps its padding sign from counting as bad.
        const std::uint8_t a = value_of(text[whole]), b = value_of(text[whole + 1]),
                           c = pad == 1 ? value_of(text[whole + 2]) : 0;
        bad |= a | b | c;
        const std::uint32_t v =
            (std::uint32_t(a) << 18) | (std::uint32_t(b) << 12) | (std::uint32_t(c & 63) << 6);
        out[o++] = static_cast<std::uint8_t>(v >> 16);
        if (pad == 1)
            out[o++] = static_cast<std::uint8_t>(v >> 8);
    }
    // A character outside the alphabet reads as 0xff, which no digit value reaches.
    if (bad & 0xc0)
        return std::nullopt;
    return out;
}

} // namespace zox_piece_webview::channel
