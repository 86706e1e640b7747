#pragma once
// An underline or strikethrough of a text run.
#include "zox_spec/ink/ink.h"

#include <cstdint>
#include <optional>

namespace zox_spec {

// Error is the wavy line of a spelling or grammar mistake.
enum class LineStyle : std::uint8_t { Single = 0, Double = 1, Dotted = 2, Error = 3 };

struct TextLine {
    std::optional<Ink> color; // absent: the text colour
    LineStyle style = LineStyle::Single;

    bool operator==(const TextLine &) const = default;
};

} // namespace zox_spec
