#pragma once
// The backslash escapes that C, JSON and YAML's double-quoted scalars write
// alike, so the debug form and the script writer quote them one way.
#include <string_view>

namespace zox_process::text {

struct ShortEscape {
    char32_t character;
    std::string_view text;
};

inline constexpr ShortEscape kShortEscapes[] = {
    {U'"', "\\\""}, {U'\\', "\\\\"}, {U'\n', "\\n"}, {U'\r', "\\r"}, {U'\t', "\\t"},
};

// The two-character escape of `c`, or an empty view when it has none.
constexpr std::string_view short_escape(char32_t c) {
    for (const ShortEscape &e : kShortEscapes)
        if (e.character == c)
            return e.text;
    return {};
}

} // namespace zox_process::text
