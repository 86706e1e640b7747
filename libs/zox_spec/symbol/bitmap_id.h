#pragma once
// The id of a bitmap the backend holds (decoded or rendered).
#include <cstdint>

namespace zox_spec {

using BitmapId = std::uint64_t;

} // namespace zox_spec
