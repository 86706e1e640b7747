#pragma once
// An immutable bitmap: a Cairo ARGB32 image surface (premultiplied, native-endian
// BGRA) and its description. Once made it is never drawn into, so any thread may
// read or draw from it.
#include "zox_spec/event/bitmap_info.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern "C" {
typedef struct _cairo_surface cairo_surface_t;
}

namespace platform::graphics {

// What a decoded file said about itself beside its pixels.
struct ImageMeta {
    std::optional<double> dpi;
    std::vector<std::pair<std::string, std::string>> exif; // tag name, value text
};

// One pixel, not premultiplied, 0..255 per channel.
struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba8 &, const Rgba8 &) = default;
};

class Bitmap {
public:
    // Takes over the reference of an ARGB32 image surface; the info's pixel size
    // is the surface's.
    static std::shared_ptr<const Bitmap> adopt(cairo_surface_t *surface, double scale, bool has_alpha,
                                               std::optional<zox_spec::ImageFormat> format = std::nullopt,
                                               ImageMeta meta = {});
    // A second surface over the same pixels, for another thread: Cairo and pixman
    // keep unsynchronised counts and snapshot lists on a surface, so two threads
    // never draw from one surface object. Keeps the original alive.
    static std::shared_ptr<const Bitmap> share(const std::shared_ptr<const Bitmap> &original);
    ~Bitmap();
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;

    cairo_surface_t *surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const zox_spec::BitmapInfo &info() const { return info_; }
    const ImageMeta &meta() const { return meta_; }
    // Unpremultiplied; transparent black outside the bitmap.
    Rgba8 pixel(int x, int y) const;

private:
    Bitmap() = default;
    cairo_surface_t *surface_ = nullptr;
    int width_ = 0, height_ = 0;
    zox_spec::BitmapInfo info_;
    ImageMeta meta_;
    std::shared_ptr<const Bitmap> pixels_owner_;
};

using BitmapRef = std::shared_ptr<const Bitmap>;

// A new cleared ARGB32 surface, or null when Cairo refuses the size.
cairo_surface_t *new_surface(int width, int height);
// The unpremultiplied pixel of any ARGB32 or RGB24 image surface.
Rgba8 surface_pixel(cairo_surface_t *surface, int x, int y);

} // namespace platform::graphics
