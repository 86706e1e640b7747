#pragma once
// A line start at which the block parser held no open container, no open
// block and no list numbering, so parsing can restart there.
#include <cstddef>

namespace zox_spec::markdown {

struct Checkpoint {
    std::size_t offset = 0; // of the line start in the source
    std::size_t blocks = 0; // finished before it
    bool after_blank = false;

    bool operator==(const Checkpoint &) const = default;
};

} // namespace zox_spec::markdown
