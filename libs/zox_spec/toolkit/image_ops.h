#pragma once
// Toolkit image services. Decoding, encoding and rendering answer later with
// the ImageDecoded, ImageEncoded, BitmapRendered and PdfRendered events.
#include "zox_spec/draw/draw_op.h"
#include "zox_spec/forward.h"
#include "zox_spec/symbol/bitmap_id.h"
#include "zox_spec/toolkit/app_services.h"
#include "zox_spec/toolkit/operation_list.h"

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

// The operations, each listed once (operation_list.h says how).
#define ZOX_TOOLKIT_IMAGES(PURE, HOOK)                                                                       \
    /* Decodes into the bitmap the core named. */                                                            \
    PURE((void), decode_image, (std::uint64_t request, BitmapId id, SharedBytes bytes))                      \
    PURE((void), encode_image, (std::uint64_t request, BitmapId id, const EncodeOptions &options))           \
    PURE((std::optional<BitmapInfo>), image_info, (BitmapId id))                                             \
    /* None when the bitmap is unknown or the backend reads no metadata. */                                  \
    HOOK((std::optional<ImageProperties>), image_properties, (BitmapId /*id*/), (return std::nullopt;))      \
    PURE((void), release_image, (BitmapId id))                                                               \
    /* Paints the list into a new bitmap off the main thread. */                                             \
    PURE((void), render_bitmap,                                                                              \
         (std::uint64_t request, BitmapId id, const std::vector<DrawOp> &ops, double width, double height,   \
          double scale))                                                                                     \
    PURE((void), render_pdf, (std::uint64_t request, std::vector<PdfPage> pages, const PdfInfo &info))       \
    PURE((std::vector<ImageFormat>), encode_formats, ())

class ToolkitImages {
public:
    virtual ~ToolkitImages() = default;

    ZOX_TOOLKIT_IMAGES(ZOX_TOOLKIT_DECLARE_PURE, ZOX_TOOLKIT_DECLARE_HOOK)
};

} // namespace zox_spec
