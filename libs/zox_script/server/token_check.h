#pragma once
// The first look at a request line: its token, found before the step is read,
// so a client without the token learns nothing of the step reader.
#include <string>
#include <string_view>
#include <variant>

namespace zox_script::server {

struct TokenFound {
    std::string token;
};
struct TokenFault {
    std::string text; // the reader's message with its position
};

// The token of an object's "token" member (other members skipped, not read)
// or of an array's first element; a fault for a syntax error before it or
// for a line that has none.
std::variant<TokenFound, TokenFault> find_token(std::string_view line);

// Equal texts, compared through their SHA-256 digests in constant time, so
// neither the position of the first difference nor the length shows.
bool tokens_match(std::string_view given, std::string_view expected);

} // namespace zox_script::server
