/*
 * Renders a list of draw operations per page into one PDF and sends the result as an event. Each
 * page is first scanned for a destination-out blend; if it has one, a filtered copy of its
 * operations is painted instead. A failure travels in the same result as the bytes would.
 */
#include "zox_toolkit_appkit/pdf/pdf.h"

#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/draw/paint.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/graphics/pdf.h"

#include "zox_spec/symbol/export_error.h"

namespace zox_toolkit_appkit::pdf {

using zox_spec::DrawOp;

namespace {
constexpr std::uint8_t kDestinationOut = 7;
}

bool erases(const std::vector<DrawOp> &ops) {
    for (const DrawOp &op : ops)
        if (const auto *b = op.as<DrawOp::Blend>(); b && b->mode == kDestinationOut)
            return true;
    return false;
}

// Walks the operations while tracking the blend mode in force, which Save and Restore nest. For
// Save, Blend 7, Fill, Restore, Fill the first Fill is dropped and the second kept, because
// Restore brings back mode 0.
std::vector<DrawOp> without_erased(const std::vector<DrawOp> &ops) {
    std::vector<DrawOp> out;
    std::vector<std::uint8_t> stack;
    std::uint8_t mode = 0;
    for (const DrawOp &op : ops) {
        if (const auto *b = op.as<DrawOp::Blend>())
            mode = b->mode;
        else if (op.as<DrawOp::Save>())
            stack.push_back(mode);
        else if (op.as<DrawOp::Restore>()) {
            // A Restore without a matching Save leaves the mode alone, as there is nothing to pop.
            if (!stack.empty()) {
                mode = stack.back();
                stack.pop_back();
            }
        } else if (mode == kDestinationOut &&
                   (op.as<DrawOp::Fill>() || op.as<DrawOp::Stroke>() || op.as<DrawOp::Text>() ||
                    op.as<DrawOp::Path>() || op.as<DrawOp::Image>()))
            continue;
        // Blend, Save and Restore are copied too, so the output keeps the nesting of the input.
        out.push_back(op);
    }
    return out;
}

std::expected<std::vector<std::uint8_t>, zox_spec::ExportError>
render(const std::vector<zox_spec::PdfPage> &pages, const zox_spec::PdfInfo &info) {
    // Must precede the document's construction, which reads the first page's size.
    if (pages.empty())
        return std::unexpected(zox_spec::ExportError::empty());
    platform::graphics::PdfDocument doc(pages.front().width, pages.front().height, info.title, info.author);
    for (const zox_spec::PdfPage &page : pages) {
        cairo_t *cr = doc.begin_page(page.width, page.height);
        if (erases(page.ops))
            draw::paint_flipped(cr, without_erased(page.ops), page.height, 1.0);
        else
            draw::paint_flipped(cr, page.ops, page.height, 1.0);
        doc.end_page();
    }
    auto bytes = doc.finish();
    if (!bytes)
        return std::unexpected(zox_spec::ExportError::failed("CGPDFContextCreate refused the document"));
    return std::move(*bytes);
}

} // namespace zox_toolkit_appkit::pdf

namespace zox_toolkit_appkit {

void AppKit::render_pdf(std::uint64_t request, std::vector<zox_spec::PdfPage> pages,
                        const zox_spec::PdfInfo &info) {
    // The request number is passed back unchanged, so the receiver can match the answer to its
    // call.
    emit(zox_spec::NodeId::application(), zox_spec::Event::PdfRendered{request, pdf::render(pages, info)});
}

} // namespace zox_toolkit_appkit
