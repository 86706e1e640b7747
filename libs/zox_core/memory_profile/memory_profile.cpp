#include "zox_core/memory_profile/memory_profile.h"

#include <charconv>
#include <fstream>
#include <string>

namespace zox_core::memory_profile {

std::optional<std::uint64_t> footprint() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0)
            continue;
        std::size_t start = line.find_first_of("0123456789");
        if (start == std::string::npos)
            return std::nullopt;
        std::uint64_t kib = 0;
        auto [end, ec] = std::from_chars(line.data() + start, line.data() + line.size(), kib);
        if (ec != std::errc())
            return std::nullopt;
        return kib * 1024;
    }
    return std::nullopt;
}

void start() {}

std::optional<Stats> finish(std::optional<std::uint64_t>) {
    return std::nullopt;
}

} // namespace zox_core::memory_profile
