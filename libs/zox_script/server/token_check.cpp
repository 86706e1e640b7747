/*
 * Finds the token in a request line without parsing the step, and compares it with the expected
 * one. The line may be an object or an array; the search stops at the token, so whatever follows
 * it is left for the full parse. A line without a token gives the reader's error text instead.
 */
#include "zox_script/server/token_check.h"

#include "zox_script_protocol/json/text_reader.h"

#include "zox_process/core/try.h"
#include "zox_process/encoding/sha256.h"

#include <expected>

namespace zox_script::server {

namespace {

using zox_script_protocol::TextFault;
using zox_script_protocol::TextReader;

// The same faults, at the same places, as the full request reader gives.
std::expected<std::string, TextFault> token_of(TextReader &reader) {
    auto c = reader.skip_whitespace();
    if (!c)
        return std::unexpected(reader.peek_error("EOF while parsing a value"));
    if (*c == '[') {
        ZOX_TRY(reader.enter());
        bool first = true;
        if (!ZOX_TRY(reader.next_element(first)))
            return std::unexpected(reader.place(
                {"invalid length 0, expected struct Request with 2 elements", std::nullopt}, ']'));
        return reader.read_string("a string");
    }
    if (*c != '{')
        return std::unexpected(reader.invalid_type_here("struct Request"));
    ZOX_TRY(reader.enter());
    bool first = true;
    for (;;) {
        auto key = ZOX_TRY(reader.next_key(first));
        if (!key)
            break;
        ZOX_TRY(reader.object_colon());
        // The first such member decides: {"a":1,"token":"x"} skips the 1, returns x and reads no
        // further.
        if (*key == "token")
            return reader.read_string("a string");
        ZOX_TRY(reader.skip_value());
    }
    return std::unexpected(reader.place({"missing field `token`", std::nullopt}, '}'));
}

zox_process::sha256::Digest digest(std::string_view text) {
    zox_process::sha256::Sha256 hasher;
    hasher.update(text);
    return std::move(hasher).finalize();
}

} // namespace

std::variant<TokenFound, TokenFault> find_token(std::string_view line) {
    TextReader reader(line);
    auto token = token_of(reader);
    if (!token)
        return TokenFault{token.error().text()};
    return TokenFound{std::move(*token)};
}

bool tokens_match(std::string_view given, std::string_view expected) {
    // Digests have one fixed size, so the loop below runs equally long for texts of any length.
    auto a = digest(given);
    auto b = digest(expected);
    // Gathers the differing bits of all bytes with no early exit; volatile keeps the compiler from
    // cutting the loop short. One pair such as 5 and 4 leaves 1 set to the end.
    volatile unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff = diff | (a[i] ^ b[i]);
    return diff == 0;
}

} // namespace zox_script::server
