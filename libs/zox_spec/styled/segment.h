#pragma once
// A byte range of styled text with its resolved style, as the exporters walk it.
#include "zox_spec/font/run_style.h"

#include <cstdint>

namespace zox_spec::styled {

struct Segment {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    RunStyle style;

    bool operator==(const Segment &) const = default;
};

} // namespace zox_spec::styled
