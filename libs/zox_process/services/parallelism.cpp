/*
 * Counts the processors in the calling thread's affinity mask, falling back to the hardware count.
 */
#include "zox_process/services/parallelism.h"

#include <sched.h>
#include <thread>

namespace zox_process::services {

std::optional<unsigned> available_parallelism() {
    cpu_set_t set;
    // Fails, for example, when the kernel's mask is larger than cpu_set_t.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0)
            return unsigned(n);
    }
    if (unsigned n = std::thread::hardware_concurrency())
        return n;
    return std::nullopt;
}

} // namespace zox_process::services
