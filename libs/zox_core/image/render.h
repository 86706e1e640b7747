/*
 * Declares two futures that carry their drawing input until polled and answer with either the
 * rendered result or an ExportError. The start functions take the same input together with shared
 * state and a callback for the outcome, while the admit functions give a refusal or success and no
 * rendering. The bitmap side shares a Decoded although its future answers with a Bitmap; the PDF
 * side uses Bytes in both places.
 */
#pragma once
// Rendering drawings off screen: into a bitmap the toolkit keeps, or pages
// into PDF bytes. Both check what the toolkit offers and the size limits
// before any request.
#include "zox_core/image/image.h"

#include <expected>
#include <vector>

namespace zox_core::image {

using BitmapResult = std::expected<Bitmap, zox_spec::ExportError>;
using PdfResult = std::expected<Bytes, zox_spec::ExportError>;

// The refusal a rendering with these would meet, or success.
std::expected<void, zox_spec::ExportError> admit_bitmap(double width, double height, double scale);
std::expected<void, zox_spec::ExportError> admit_pdf(const std::vector<zox_spec::PdfPage> &pages);

class RenderBitmap final : public zox_async::Future<BitmapResult> {
public:
    RenderBitmap(std::vector<zox_spec::DrawOp> ops, double width, double height, double scale);
    // Has to be declared because the class declares its own destructor, which suppresses the
    // implicit move. Declaring it also removes copying, so one rendering has one owner. The
    // destructor still runs on a moved-from object, whose shared_ is then null.
    RenderBitmap(RenderBitmap &&) noexcept = default;
    ~RenderBitmap() override;
    zox_async::Poll<BitmapResult> poll(zox_async::Context &cx) override;

private:
    std::optional<std::vector<zox_spec::DrawOp>> ops_;
    double width_, height_, scale_;
    std::shared_ptr<Shared<Decoded, zox_spec::ExportError>> shared_;
    bool started_ = false;
};

class RenderPdf final : public zox_async::Future<PdfResult> {
public:
    RenderPdf(std::vector<zox_spec::PdfPage> pages, zox_spec::PdfInfo info);
    zox_async::Poll<PdfResult> poll(zox_async::Context &cx) override;

private:
    std::optional<std::vector<zox_spec::PdfPage>> pages_;
    zox_spec::PdfInfo info_;
    std::shared_ptr<Shared<Bytes, zox_spec::ExportError>> shared_;
    bool started_ = false;
};

RenderBitmap render_bitmap(std::vector<zox_spec::DrawOp> ops, double width, double height, double scale);
RenderPdf render_pdf(std::vector<zox_spec::PdfPage> pages, zox_spec::PdfInfo info);

// The callback is move-only, so it can own resources and is handed over with the call, whereas the
// operations are only borrowed.
void start_bitmap(const std::vector<zox_spec::DrawOp> &ops,
                  std::shared_ptr<Shared<Decoded, zox_spec::ExportError>> shared,
                  std::move_only_function<void(std::expected<Decoded, zox_spec::ExportError>)> callback,
                  double width, double height, double scale);
void start_pdf(const std::vector<zox_spec::PdfPage> &pages, const zox_spec::PdfInfo &info,
               std::shared_ptr<Shared<Bytes, zox_spec::ExportError>> shared,
               std::move_only_function<void(std::expected<Bytes, zox_spec::ExportError>)> callback);

} // namespace zox_core::image
