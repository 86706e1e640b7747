#pragma once
// Value cells and bodies come and go with every scope; a per-thread free list
// per size class hands their memory back without a trip through the allocator.
#include <cstddef>

namespace zox_reactive::kernel::pool {

void *allocate(std::size_t size);
void deallocate(void *p, std::size_t size) noexcept;

} // namespace zox_reactive::kernel::pool
