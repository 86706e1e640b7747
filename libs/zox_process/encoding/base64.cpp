/*
 * Converts bytes to padded Base64 text and back, using a 32-bit integer as a bit buffer. Encoding
 * cuts 24-bit groups into four 6-bit indexes; decoding gathers 6-bit values and emits a byte once
 * eight bits are ready. Malformed text gives an empty optional.
 */
#include "zox_process/encoding/base64.h"

namespace zox_process::base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int symbol_value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // Four characters per started group of three: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t n = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits: the lone byte 0x4D gives indexes 19 and 16, hence
        // "TQ==".
        std::uint32_t n = std::uint32_t(bytes[i]) << 16;
        if (rest == 2)
            n |= std::uint32_t(bytes[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string encode(std::string_view bytes) {
    return encode(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int bit_count = 0;
    std::size_t symbols = 0, padding = 0;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int value = symbol_value(c);
        if (value < 0 || padding > 0)
            return std::nullopt;
        ++symbols;
        bits = (bits << 6) | std::uint32_t(value);
        bit_count += 6;
        // At most 6 bits wait between symbols, so a symbol completes at most one byte: 12 bits
        // leave 4.
        if (bit_count >= 8) {
            bit_count -= 8;
            out.push_back(std::uint8_t(bits >> bit_count));
            bits &= (1u << bit_count) - 1;
        }
    }
    // One symbol beyond the full groups holds 6 bits, too few for a byte.
    if (symbols % 4 == 1)
        return std::nullopt;
    // Padding may be left out, but when present it must fill the group: "TQ==" passes, "TQ="
    // fails.
    if (padding > 0 && (padding > 2 || (symbols + padding) % 4 != 0))
        return std::nullopt;
    return out;
}

} // namespace zox_process::base64
