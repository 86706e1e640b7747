#pragma once
// Fluent (FTL) syntax. A malformed entry becomes junk: it is reported and
// skipped up to the next line that can start an entry, and parsing goes on.
#include "zox_localization/fluent/ast.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zox_localization::fluent {

struct ParseError {
    std::size_t offset = 0; // byte offset in the source (after CRLF folding)
    std::string message;
};

struct ParseResult {
    Resource resource;
    std::vector<ParseError> errors;
};

ParseResult parse(std::string_view source);

} // namespace zox_localization::fluent
