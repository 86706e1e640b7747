/*
 * Renders drawing operations to a bitmap, or pages to PDF bytes, through the same request scheme
 * as image decodes. On its first poll a future checks the request against the toolkit's
 * capabilities and the limits here; only an admitted one is filed in the thread's pending map and
 * sent to the toolkit. The resolve functions later take the entry out and deliver the result to a
 * callback or to the cell the future polls.
 */
#include "zox_core/image/render.h"

#include "zox_core/tree/tree_access.h"

#include <cmath>

namespace zox_core::image {

using zox_spec::ExportError;

namespace {

// Area and side are limited separately, and reaching a limit exactly is allowed: 16384 by 4096
// meets both, while 16385 by 1 fails on its side alone.
constexpr std::uint64_t kMaxPixels = 0x4000000; // 8192 × 8192
constexpr std::uint32_t kMaxSide = 16384;

// Finite and above zero (a positive subnormal counts).
bool admissible(double v) {
    // The comparison alone would let infinity through.
    return std::isfinite(v) && v > 0.0;
}

template <class T> std::optional<std::expected<T, ExportError>> take(Shared<T, ExportError> &shared) {
    return shared.result.with_mut([](auto &r) { return std::exchange(r, std::nullopt); });
}

BitmapResult to_bitmap(std::expected<Decoded, ExportError> r) {
    if (!r)
        return std::unexpected(r.error());
    return bitmap_from(r->first, std::move(r->second));
}

} // namespace

// The first failing check decides the error: a zero-width drawing on a toolkit without bitmap
// support reports unavailable, not empty.
std::expected<void, ExportError> admit_bitmap(double width, double height, double scale) {
    if (support(zox_spec::cap_ordinal(zox_spec::Cap::CanvasBitmap)) == zox_spec::Support::Unsupported)
        return std::unexpected(ExportError::unavailable());
    if (!admissible(width) || !admissible(height) || !admissible(scale))
        return std::unexpected(ExportError::empty());
    // The values are known to be finite and positive by now, so the pixel size is never computed
    // from a NaN, an infinity or a zero.
    zox_spec::PixelSize px = zox_spec::export_pixels(width, height, scale);
    // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32-bit arithmetic and pass the
    // area limit.
    if (std::uint64_t(px.width) * std::uint64_t(px.height) > kMaxPixels || px.width > kMaxSide ||
        px.height > kMaxSide)
        return std::unexpected(ExportError::too_large(px.width, px.height));
    return {};
}

// One bad page refuses the whole document, with the same error as an empty list. Unlike bitmaps,
// pages have no upper size limit here.
std::expected<void, ExportError> admit_pdf(const std::vector<zox_spec::PdfPage> &pages) {
    if (support(zox_spec::cap_ordinal(zox_spec::Cap::CanvasPdf)) == zox_spec::Support::Unsupported)
        return std::unexpected(ExportError::unavailable());
    if (pages.empty())
        return std::unexpected(ExportError::empty());
    for (const auto &page : pages)
        if (!admissible(page.width) || !admissible(page.height))
            return std::unexpected(ExportError::empty());
    return {};
}

void start_bitmap(const std::vector<zox_spec::DrawOp> &ops,
                  std::shared_ptr<Shared<Decoded, ExportError>> shared,
                  std::move_only_function<void(std::expected<Decoded, ExportError>)> callback, double width,
                  double height, double scale) {
    Group &g = group();
    std::uint64_t request = g.next_req++;
    // Taken from the same counter as decoded bitmaps, so an id alone is enough to release either
    // kind.
    zox_spec::BitmapId id = g.next_bitmap++;
    Waiting<Decoded, ExportError> waiting{
        shared ? std::move(shared) : std::make_shared<Shared<Decoded, ExportError>>(), std::move(callback)};
    // Filed, and the borrow ended, before the toolkit is called, so an answer given inside
    // render_bitmap finds its entry.
    g.pending_bitmap.with_mut([&](auto &map) { map[request] = std::pair(id, std::move(waiting)); });
    with_tree([&](TreeOps &tree) { tree.app().render_bitmap(request, id, ops, width, height, scale); });
}

void start_pdf(const std::vector<zox_spec::PdfPage> &pages, const zox_spec::PdfInfo &info,
               std::shared_ptr<Shared<Bytes, ExportError>> shared,
               std::move_only_function<void(std::expected<Bytes, ExportError>)> callback) {
    Group &g = group();
    std::uint64_t request = g.next_req++;
    Waiting<Bytes, ExportError> waiting{
        shared ? std::move(shared) : std::make_shared<Shared<Bytes, ExportError>>(), std::move(callback)};
    g.pending_pdf.with_mut([&](auto &map) { map[request] = std::move(waiting); });
    with_tree([&](TreeOps &tree) { tree.app().render_pdf(request, pages, info); });
}

RenderBitmap::RenderBitmap(std::vector<zox_spec::DrawOp> ops, double width, double height, double scale)
    : ops_(std::move(ops)), width_(width), height_(height), scale_(scale),
      shared_(std::make_shared<Shared<Decoded, ExportError>>()) {}

RenderBitmap::~RenderBitmap() {
    if (!shared_ || tls_gone())
        return;
    try {
        // A success still in the cell names a bitmap that no handle owns, so it is released by
        // hand. Once poll has taken the result, the cell is empty and the Bitmap handle has that
        // duty.
        if (auto left = take(*shared_); left && *left)
            release_bitmap((*left)->first);
    } catch (...) {
    }
    // A rendering that finishes after this point is released by resolve_bitmap_result.
    shared_->abandoned = true;
}

zox_async::Poll<BitmapResult> RenderBitmap::poll(zox_async::Context &cx) {
    using P = zox_async::Poll<BitmapResult>;
    if (auto r = take(*shared_))
        return P::ready(to_bitmap(std::move(*r)));
    if (!started_) {
        started_ = true;
        // The drawing is moved out so that it is not kept while the future waits. ops_ is empty
        // from here on, and started_ keeps later polls from dereferencing it.
        std::vector<zox_spec::DrawOp> ops = std::move(*ops_);
        ops_.reset();
        if (auto admitted = admit_bitmap(width_, height_, scale_); !admitted)
            return P::ready(std::unexpected(admitted.error()));
        start_bitmap(ops, shared_, {}, width_, height_, scale_);
        // Catches an answer that came during start_bitmap, before there was a waker to call.
        if (auto r = take(*shared_))
            return P::ready(to_bitmap(std::move(*r)));
    }
    shared_->waker.with_mut([&](auto &w) { w = cx.waker(); });
    return P::pending();
}

RenderPdf::RenderPdf(std::vector<zox_spec::PdfPage> pages, zox_spec::PdfInfo info)
    : pages_(std::move(pages)), info_(std::move(info)),
      shared_(std::make_shared<Shared<Bytes, ExportError>>()) {}

zox_async::Poll<PdfResult> RenderPdf::poll(zox_async::Context &cx) {
    using P = zox_async::Poll<PdfResult>;
    if (auto r = take(*shared_))
        return P::ready(std::move(*r));
    if (!started_) {
        started_ = true;
        std::vector<zox_spec::PdfPage> pages = std::move(*pages_);
        pages_.reset();
        // Admission looks at the local list, since pages_ has already been emptied. A refusal ends
        // the future without filing a request.
        if (auto admitted = admit_pdf(pages); !admitted)
            return P::ready(std::unexpected(admitted.error()));
        start_pdf(pages, info_, shared_, {});
        if (auto r = take(*shared_))
            return P::ready(std::move(*r));
    }
    shared_->waker.with_mut([&](auto &w) { w = cx.waker(); });
    return P::pending();
}

RenderBitmap render_bitmap(std::vector<zox_spec::DrawOp> ops, double width, double height, double scale) {
    return RenderBitmap(std::move(ops), width, height, scale);
}
RenderPdf render_pdf(std::vector<zox_spec::PdfPage> pages, zox_spec::PdfInfo info) {
    return RenderPdf(std::move(pages), std::move(info));
}

// Renderings whose future was dropped or which a reset has failed are settled in the shared
// function, just as for decodes.
void resolve_bitmap_render(const zox_spec::Event::BitmapRendered &event) {
    resolve_bitmap_result(group().pending_bitmap, event.request, event.result);
}

void resolve_pdf_render(const zox_spec::Event::PdfRendered &event) {
    std::optional<Waiting<Bytes, ExportError>> entry;
    group().pending_pdf.with_mut([&](auto &map) {
        if (auto it = map.find(event.request); it != map.end()) {
            entry = std::move(it->second);
            map.erase(it);
        }
    });
    // An unknown request is ignored: PDF bytes carry no bitmap id, so a late result needs no
    // orphan record.
    if (entry)
        deliver(std::move(*entry), event.result);
}

} // namespace zox_core::image
