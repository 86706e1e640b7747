#pragma once
// The raw bitmap of a status-bar item.
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace zox_spec {

struct StatusImage {
    std::uint32_t width = 0;  // pixels
    std::uint32_t height = 0; // pixels
    double scale = 1.0;       // pixels per point
    std::vector<std::uint8_t> bytes;

    bool operator==(const StatusImage &) const = default;
};

// StatusImage { width: 16, height: 16, scale: 2.0, bytes: 1024 }
std::ostream &operator<<(std::ostream &out, const StatusImage &image);

} // namespace zox_spec
