#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding) with a tolerant decoder:
// blanks anywhere and missing padding are accepted.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zox_process::base64 {

std::string encode(std::span<const std::uint8_t> bytes);
std::string encode(std::string_view bytes);

// Nothing when the text is not Base64 (a foreign character, data after
// padding, a truncated group or wrong padding).
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

} // namespace zox_process::base64
