#pragma once
// A paragraph style over a byte range of styled text (its line feed included).
#include "zox_spec/styled/paragraph_style.h"

#include <cstdint>

namespace zox_spec::styled {

struct ParagraphRun {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    ParagraphStyle style;

    bool operator==(const ParagraphRun &) const = default;
};

} // namespace zox_spec::styled
