#pragma once
// Quoting of texts in log messages and diagnostics: double quotes with the
// usual escapes, so a kind name with odd characters stays readable and unambiguous.
#include <string>
#include <string_view>

namespace zox_spec {

// "a\"b" for a"b; control characters as \n, \r, \t, \0 or \u{..}.
std::string debug_quoted(std::string_view text);

} // namespace zox_spec
