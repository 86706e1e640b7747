#pragma once
#include <optional>

namespace zox_process::services {

// The number of processors this process may run on (its CPU affinity, else the
// machine's count); nothing when it cannot be told.
std::optional<unsigned> available_parallelism();

} // namespace zox_process::services
