#pragma once
// The pane of a split view that a navigation page stands for.
#include <cstdint>

namespace zox_spec::props {

enum class Pane : std::uint8_t { Sidebar, ContentList, Detail };

} // namespace zox_spec::props
