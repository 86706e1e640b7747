#pragma once
// Percent-escapes (RFC 3986) in the path of a URL.
#include <optional>
#include <string>
#include <string_view>

namespace zox_process::text {

// The text with each "%XY" decoded; nothing when an escape is malformed, when
// the result would hold a NUL, or, unless `slash_allowed`, when an escape
// decodes to "/" (a file name that would split in two).
std::optional<std::string> percent_decoded(std::string_view text, bool slash_allowed = true);

} // namespace zox_process::text
