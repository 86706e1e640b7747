#pragma once
// The line tests of the Markdown block parser.
#include "zox_spec/services/markdown/list_marker.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zox_spec::markdown {

struct HeadingLine {
    std::uint8_t level = 0;
    std::string_view text; // trimmed, its closing run of "#" removed
};

struct FenceLine {
    char fence = '`';
    std::size_t length = 0;
    std::string_view info; // trimmed
};

struct MarkerLine {
    ListMarker marker;       // Bullet, or Ordered with the written number
    std::size_t content = 0; // where the item's content starts in the tested text
};

// Applied to the rest of a line after its container markers, trimmed.
std::optional<HeadingLine> heading(std::string_view rest);
std::optional<FenceLine> fence_open(std::string_view rest);
// Applied to the rest after at most three spaces.
std::optional<MarkerLine> list_marker(std::string_view rest);
// Three or more of one of "*", "-", "_", with spaces or tabs between.
bool thematic_break(std::string_view rest);

} // namespace zox_spec::markdown
