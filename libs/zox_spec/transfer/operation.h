#pragma once
// What a drop does with the dragged items.
#include <cstdint>

namespace zox_spec::transfer {

// None refuses. The default decision only ever copies; Move and Link are
// there for sources and deciders that allow them.
enum class Operation : std::uint8_t { None = 0, Copy = 1, Move = 2, Link = 3 };

} // namespace zox_spec::transfer
