#pragma once
// Toolkit image services. Decoding, encoding and rendering answer later with
// the ImageDecoded, ImageEncoded, BitmapRendered and PdfRendered events.
#include "zox_spec/draw/draw_op.h"
#include "zox_spec/forward.h"
#include "zox_spec/symbol/bitmap_id.h"
#include "zox_spec/toolkit/app_services.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zox_spec {

using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// One page of a PDF document: its drawing and its size in points.
struct PdfPage {
    std::vector<DrawOp> ops;
    double width = 0.0;
    double height = 0.0;

    friend bool operator==(const PdfPage &, const PdfPage &) = default;
};

// The document information of a PDF.
struct PdfInfo {
    std::optional<std::string> title;
    std::optional<std::string> author;

    friend bool operator==(const PdfInfo &, const PdfInfo &) = default;
};

class ToolkitImages {
public:
    virtual ~ToolkitImages() = default;

    // Decodes into the bitmap the core named.
    virtual void decode_image(std::uint64_t request, BitmapId id, SharedBytes bytes) = 0;
    virtual void encode_image(std::uint64_t request, BitmapId id, const EncodeOptions &options) = 0;
    virtual std::optional<BitmapInfo> image_info(BitmapId id) = 0;
    // None when the bitmap is unknown or the backend reads no metadata.
    virtual std::optional<ImageProperties> image_properties(BitmapId /*id*/) { return std::nullopt; }
    virtual void release_image(BitmapId id) = 0;
    // Paints the list into a new bitmap off the main thread.
    virtual void render_bitmap(std::uint64_t request, BitmapId id, const std::vector<DrawOp> &ops,
                               double width, double height, double scale) = 0;
    virtual void render_pdf(std::uint64_t request, std::vector<PdfPage> pages, const PdfInfo &info) = 0;
    virtual std::vector<ImageFormat> encode_formats() = 0;
};

} // namespace zox_spec
