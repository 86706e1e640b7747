#pragma once
// Failures of bitmap and PDF export, and the pixel size of an export.
#include "zox_spec/symbol/pixel_size.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace zox_spec {

struct ExportError {
    enum class Kind : std::uint8_t { Unavailable, TooLarge, Empty, Failed };

    Kind kind = Kind::Unavailable;
    std::uint32_t width = 0;  // TooLarge
    std::uint32_t height = 0; // TooLarge
    std::string detail;       // Failed

    static ExportError unavailable() { return {Kind::Unavailable, 0, 0, {}}; }
    static ExportError too_large(std::uint32_t w, std::uint32_t h) { return {Kind::TooLarge, w, h, {}}; }
    static ExportError empty() { return {Kind::Empty, 0, 0, {}}; }
    static ExportError failed(std::string message) { return {Kind::Failed, 0, 0, std::move(message)}; }

    std::string message() const;

    bool operator==(const ExportError &) const = default;
};

std::ostream &operator<<(std::ostream &out, const ExportError &e);

// ceil(side × scale) per side, held to 0..4294967295; a NaN side gives 0.
PixelSize export_pixels(double width, double height, double scale);

} // namespace zox_spec
