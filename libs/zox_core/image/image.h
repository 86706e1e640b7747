#pragma once
// Image services the tree and the pump call. Until the image service lands no
// request is ever pending, so results find nobody waiting and are dropped.
#include "zox_spec/event/event.h"
#include "zox_spec/symbol/image_format.h"

#include <vector>

namespace zox_core::image {

// Fails and forgets every pending request.
void reset();
// The export formats the toolkit offers for canvases, cached.
const std::vector<zox_spec::ImageFormat> &canvas_exports();
// Hands queued bitmap releases to the toolkit when the tree is free.
void flush_deferred_releases();

void resolve_image_decode(const zox_spec::Event::ImageDecoded &result);
void resolve_image_encode(const zox_spec::Event::ImageEncoded &result);
void resolve_bitmap_render(const zox_spec::Event::BitmapRendered &result);
void resolve_pdf_render(const zox_spec::Event::PdfRendered &result);

} // namespace zox_core::image
