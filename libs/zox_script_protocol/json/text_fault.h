#pragma once
// The library's one error: a message, and where in the text it arose once a
// reader has placed it. The public readers hand on its text.
#include <cstdint>
#include <expected>
#include <iosfwd>
#include <optional>
#include <string>

namespace zox_script_protocol {

// Line and column (both from 1) where a value began; 0 when unknown.
struct Position {
    std::uint32_t line = 0;
    std::uint32_t column = 0;
};

struct TextFault {
    std::string message;
    std::optional<Position> at = std::nullopt; // none: not yet placed (placed by the caller)

    // "message at line L column C", or the bare message without a position.
    std::string text() const;
};

std::ostream &operator<<(std::ostream &out, const TextFault &fault);

// The result with its fault turned into the text the public readers give.
template <class T> std::expected<T, std::string> with_text(std::expected<T, TextFault> result) {
    if (!result)
        return std::unexpected(result.error().text());
    return std::move(*result);
}

} // namespace zox_script_protocol
