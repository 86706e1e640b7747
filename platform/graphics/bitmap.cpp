/*
 * Wraps Cairo image surfaces in shared, reference-counted bitmaps and reads single pixels back
 * from them. A bitmap either takes over a surface it is handed or views the pixels of another
 * bitmap, which it then holds on to; the destructor drops the surface in both cases. Making a
 * surface and reading a pixel are free functions, usable on surfaces outside a bitmap.
 */
#include "platform/graphics/bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

namespace platform::graphics {

std::shared_ptr<const Bitmap> Bitmap::adopt(cairo_surface_t *surface, double scale, bool has_alpha,
                                            std::optional<zox_spec::ImageFormat> format, ImageMeta meta) {
    auto b = std::shared_ptr<Bitmap>(new Bitmap);
    cairo_surface_flush(surface);
    b->surface_ = surface;
    b->width_ = cairo_image_surface_get_width(surface);
    b->height_ = cairo_image_surface_get_height(surface);
    b->info_.pixels = {std::uint32_t(b->width_), std::uint32_t(b->height_)};
    b->info_.scale = scale;
    b->info_.format = format;
    b->info_.has_alpha = has_alpha;
    b->meta_ = std::move(meta);
    return b;
}

std::shared_ptr<const Bitmap> Bitmap::share(const std::shared_ptr<const Bitmap> &original) {
    cairo_surface_t *src = original->surface_;
    cairo_surface_t *view = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(src), cairo_image_surface_get_format(src), original->width_,
        original->height_, cairo_image_surface_get_stride(src));
    auto b = std::shared_ptr<Bitmap>(new Bitmap);
    b->surface_ = view;
    b->width_ = original->width_;
    b->height_ = original->height_;
    b->info_ = original->info_;
    b->meta_ = original->meta_;
    b->pixels_owner_ = original;
    return b;
}

// The body runs before the members are destroyed, so a view's surface is gone before pixels_owner_
// lets go of the memory it points into.
Bitmap::~Bitmap() {
    if (surface_)
        cairo_surface_destroy(surface_);
}

Rgba8 Bitmap::pixel(int x, int y) const {
    return surface_pixel(surface_, x, y);
}

cairo_surface_t *new_surface(int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports a failure through an error surface rather than null, so only the status tells.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

Rgba8 surface_pixel(cairo_surface_t *surface, int x, int y) {
    if (!surface || x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface))
        return {};
    cairo_surface_flush(surface);
    const unsigned char *row =
        cairo_image_surface_get_data(surface) + std::size_t(y) * cairo_image_surface_get_stride(surface);
    std::uint32_t p;
    std::memcpy(&p, row + std::size_t(x) * 4, 4);
    // RGB24 leaves the top byte undefined, so it must not be read as alpha.
    bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    std::uint8_t a = opaque ? 255 : std::uint8_t(p >> 24);
    std::uint8_t r = std::uint8_t(p >> 16), g = std::uint8_t(p >> 8), b = std::uint8_t(p);
    if (a == 0)
        return {};
    // Adding half of a rounds to nearest: c = 50 at a = 100 gives (12750 + 50) / 100 = 128. The
    // cap holds a channel larger than its alpha to 255.
    auto un = [a](std::uint8_t c) { return std::uint8_t(std::min(255, (c * 255 + a / 2) / a)); };
    return {un(r), un(g), un(b), a};
}

} // namespace platform::graphics
