#include "zox_core/image/image.h"

namespace zox_core::image {

void reset() {}

const std::vector<zox_spec::ImageFormat> &canvas_exports() {
    static const std::vector<zox_spec::ImageFormat> none;
    return none;
}

void flush_deferred_releases() {}

void resolve_image_decode(const zox_spec::Event::ImageDecoded &) {}
void resolve_image_encode(const zox_spec::Event::ImageEncoded &) {}
void resolve_bitmap_render(const zox_spec::Event::BitmapRendered &) {}
void resolve_pdf_render(const zox_spec::Event::PdfRendered &) {}

} // namespace zox_core::image
