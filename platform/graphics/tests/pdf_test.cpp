/*
 * Writes PDFs through PdfDocument into memory and reads them back with Poppler to check page
 * sizes, title, author and where the drawing landed. Each begin_page call yields the cairo context
 * for the page that follows, and finish hands over the bytes once the drawing is done.
 */
#include "platform/graphics/pdf.h"
#include "platform/graphics/tests/pixels.h"

#include <cairo.h>
#include <poppler.h>

namespace platform::graphics {
namespace {

struct Pdf {
    PopplerDocument *doc = nullptr;
    GBytes *bytes = nullptr;
    explicit Pdf(const std::vector<std::uint8_t> &data) {
        bytes = g_bytes_new(data.data(), data.size());
        // Left null when Poppler can't parse the data, so tests check doc before using it and the
        // destructor allows for it.
        doc = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
    }
    ~Pdf() {
        if (doc)
            g_object_unref(doc);
        g_bytes_unref(bytes);
    }
    // The page rendered at one pixel a point.
    Rgba8 pixel(int page, int x, int y) const {
        PopplerPage *p = poppler_document_get_page(doc, page);
        double w, h;
        poppler_page_get_size(p, &w, &h);
        testing::Canvas cv{int(w), int(h)};
        // Poppler paints no paper colour, so untouched parts of a page read as clear, not white.
        // Page numbers start at 0.
        poppler_page_render(p, cv.cr);
        g_object_unref(p);
        return cv.at(x, y);
    }
};

TEST(Pdf, PagesKeepTheirOwnSizeAndTheInfoIsWritten) {
    PdfDocument d(200, 100, std::string("The title"), std::string("An author"));
    cairo_t *cr = d.begin_page(200, 100);
    cairo_rectangle(cr, 0, 0, 50, 50);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_fill(cr);
    cr = d.begin_page(300, 400);
    // This square lies wholly outside a 200 × 100 page, so it can only show if the second page
    // really has its own size.
    cairo_rectangle(cr, 250, 350, 50, 50);
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_fill(cr);
    auto bytes = d.finish();
    ASSERT_TRUE(bytes);
    Pdf pdf(*bytes);
    ASSERT_TRUE(pdf.doc);
    ASSERT_EQ(poppler_document_get_n_pages(pdf.doc), 2);
    double w, h;
    PopplerPage *second = poppler_document_get_page(pdf.doc, 1);
    poppler_page_get_size(second, &w, &h);
    g_object_unref(second);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 400);
    g_autofree char *title = poppler_document_get_title(pdf.doc);
    g_autofree char *author = poppler_document_get_author(pdf.doc);
    EXPECT_STREQ(title, "The title");
    EXPECT_STREQ(author, "An author");
    // Top-left origin on both pages.
    EXPECT_TRUE(testing::near(pdf.pixel(0, 10, 10), testing::kRed));
    // PDF's own origin is at the bottom left. An unflipped page would have the red square at y 50
    // to 100 and fail here.
    EXPECT_TRUE(testing::near(pdf.pixel(0, 10, 90), testing::kClear));
    EXPECT_TRUE(testing::near(pdf.pixel(1, 280, 380), testing::kBlue));
}

TEST(Pdf, NoInfoLeavesTitleAndAuthorEmpty) {
    PdfDocument d(10, 10, std::nullopt, std::nullopt);
    d.begin_page(10, 10);
    auto bytes = d.finish();
    ASSERT_TRUE(bytes);
    Pdf pdf(*bytes);
    g_autofree char *title = poppler_document_get_title(pdf.doc);
    g_autofree char *author = poppler_document_get_author(pdf.doc);
    // Poppler returns null for an absent entry, which tells it apart from an entry written as an
    // empty string.
    EXPECT_EQ(title, nullptr);
    EXPECT_EQ(author, nullptr);
}

} // namespace
} // namespace platform::graphics
