/*
 * Collects a PDF in a byte vector that Cairo fills through a callback. At most one page is open at
 * a time: beginning another, or finishing, closes it first. The bytes are complete only after
 * finish, which hands them over and ends the document.
 */
#include "platform/graphics/pdf.h"

#include <cairo-pdf.h>

#include <cmath>

namespace platform::graphics {

namespace {

// The closure is the document's own bytes_, so the object must stay at one address; its deleted
// copy operations see to that.
cairo_status_t write_bytes(void *closure, const unsigned char *data, unsigned int length) {
    auto *out = static_cast<std::vector<std::uint8_t> *>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Zero, negative, infinite and NaN sides all become 1 point.
double side(double v) {
    return std::isfinite(v) && v > 0 ? v : 1;
}

} // namespace

PdfDocument::PdfDocument(double width, double height, const std::optional<std::string> &title,
                         const std::optional<std::string> &author) {
    surface_ = cairo_pdf_surface_create_for_stream(write_bytes, &bytes_, side(width), side(height));
    if (title)
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title->c_str());
    if (author)
        cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_AUTHOR, author->c_str());
}

PdfDocument::~PdfDocument() {
    if (page_)
        cairo_destroy(page_);
    // Destroying an unfinished surface may still write to bytes_, which outlives this body.
    if (surface_)
        cairo_surface_destroy(surface_);
}

cairo_t *PdfDocument::begin_page(double width, double height) {
    end_page();
    // The size must be set before anything is drawn on the page.
    cairo_pdf_surface_set_size(surface_, side(width), side(height));
    page_ = cairo_create(surface_);
    return page_;
}

void PdfDocument::end_page() {
    if (!page_)
        return;
    cairo_show_page(page_);
    cairo_destroy(page_);
    page_ = nullptr;
}

std::expected<std::vector<std::uint8_t>, std::string> PdfDocument::finish() {
    end_page();
    // Writes the closing parts of the file, so both the status and the bytes are read after it.
    cairo_surface_finish(surface_);
    cairo_status_t status = cairo_surface_status(surface_);
    if (status != CAIRO_STATUS_SUCCESS)
        return std::unexpected(std::string(cairo_status_to_string(status)));
    return std::move(bytes_);
}

} // namespace platform::graphics
