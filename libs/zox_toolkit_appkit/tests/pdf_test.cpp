// PDF export, read back with poppler for page sizes, document info and pixels.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/pdf/pdf.h"

#include "platform/graphics/tests/pixels.h"

#include <cairo.h>
#include <poppler.h>

namespace zox_toolkit_appkit::testing {
namespace {

namespace pg = platform::graphics;
using pg::testing::near;
using zox_spec::DrawOp;
using zox_spec::Shape;
using C = zox_geometry::Color;

// Owns a PDF opened by poppler, together with the bytes it reads from. `doc` is null when the data
// cannot be parsed, and the other members need it, so tests check `doc` before using them.
struct Document {
    GBytes *bytes;
    PopplerDocument *doc;
    // g_bytes_new copies the data, so the vector may go away while the document is in use.
    explicit Document(const std::vector<std::uint8_t> &data)
        : bytes(g_bytes_new(data.data(), data.size())),
          doc(poppler_document_new_from_bytes(bytes, nullptr, nullptr)) {}
    ~Document() {
        if (doc)
            g_object_unref(doc);
        g_bytes_unref(bytes);
    }
    // Page numbers start at 0 and sizes are in points. poppler hands out a new reference to the
    // page, which has to be released here.
    std::pair<double, double> size(int page) const {
        PopplerPage *p = poppler_document_get_page(doc, page);
        double w, h;
        poppler_page_get_size(p, &w, &h);
        g_object_unref(p);
        return {w, h};
    }
    // Renders the page at one pixel per point, so x and y are points from the top left corner. The
    // canvas is fresh on each call, and places the page does not paint stay clear.
    pg::Rgba8 pixel(int page, int x, int y) const {
        auto [w, h] = size(page);
        pg::testing::Canvas cv{int(w), int(h)};
        PopplerPage *p = poppler_document_get_page(doc, page);
        poppler_page_render(p, cv.cr);
        g_object_unref(p);
        return cv.at(x, y);
    }
    // The poppler getters return a string the caller must free, or null when the field is not set.
    // Null becomes an empty optional, and g_free accepts it.
    std::optional<std::string> text(gchar *(*get)(PopplerDocument *)) const {
        gchar *t = get(doc);
        std::optional<std::string> out = t ? std::optional<std::string>(t) : std::nullopt;
        g_free(t);
        return out;
    }
};

DrawOp fill(double x, double y, double w, double h, C c) {
    return DrawOp::fill(Shape::rect(x, y, w, h), c);
}

using PdfTest = AppKitTest;

TEST_F(PdfTest, PagesKeepTheirSizesAndTheDocumentItsInfo) {
    std::vector<zox_spec::PdfPage> pages = {{{fill(0, 0, 20, 20, C{1, 0, 0, 1})}, 200, 100},
                                            {{fill(280, 380, 20, 20, C{0, 0, 1, 1})}, 300, 400}};
    // The number 7 comes back in the event, which is how an answer is matched to its request. The
    // event is already there when the call returns, as no main loop runs in between.
    toolkit().render_pdf(7, pages, {std::string("Title"), std::string("Author")});
    ASSERT_FALSE(events.empty());
    const auto *e = events.back().second.get_if<zox_spec::Event::PdfRendered>();
    ASSERT_TRUE(e && e->result);
    EXPECT_EQ(e->request, 7u);
    Document d(*e->result);
    ASSERT_TRUE(d.doc);
    ASSERT_EQ(poppler_document_get_n_pages(d.doc), 2);
    EXPECT_EQ(d.size(0), (std::pair<double, double>{200, 100}));
    EXPECT_EQ(d.size(1), (std::pair<double, double>{300, 400}));
    EXPECT_EQ(d.text(poppler_document_get_title), "Title");
    EXPECT_EQ(d.text(poppler_document_get_author), "Author");
    EXPECT_TRUE(near(d.pixel(0, 5, 5), pg::testing::kRed)); // top-left in points
    EXPECT_TRUE(near(d.pixel(0, 5, 95), pg::testing::kClear));
    // The blue square was drawn at 280, 380 on a page of 300 x 400. Finding it in the bottom right
    // corner shows that y runs downwards and that each page keeps its own height.
    EXPECT_TRUE(near(d.pixel(1, 290, 390), pg::testing::kBlue));

    // A page without any drawing is still a page, and info that was not given is left out instead
    // of being written as empty text.
    auto plain = pdf::render({{{}, 10, 10}}, {});
    ASSERT_TRUE(plain);
    Document p(*plain);
    EXPECT_EQ(p.text(poppler_document_get_title), std::nullopt);
    EXPECT_EQ(p.text(poppler_document_get_author), std::nullopt);
}

TEST_F(PdfTest, NoPagesIsAnError) {
    // An empty page list is refused with a message in the result, so the caller gets no file at
    // all.
    auto r = pdf::render({}, {});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "the drawing has no size or the PDF has no pages");
}

TEST_F(PdfTest, ErasingSectionsAreLeftOut) {
    // The erasing blend is set between save and restore, so it covers the black fill alone. The
    // green fill comes after the restore, with the earlier mode back in force.
    std::vector<DrawOp> ops = {fill(0, 0, 20, 20, C{1, 0, 0, 1}),
                               DrawOp::save(),
                               DrawOp(DrawOp::Blend{7}),
                               fill(0, 0, 10, 10, C{0, 0, 0, 1}),
                               DrawOp::clip(Shape::rect(0, 0, 100, 100)),
                               DrawOp::restore(),
                               fill(30, 0, 10, 10, C{0, 1, 0, 1})};
    EXPECT_TRUE(pdf::erases(ops));
    std::vector<DrawOp> kept = pdf::without_erased(ops);
    ASSERT_EQ(kept.size(), ops.size() - 1); // only the erasing fill goes; Blend and Clip stay
    // Dropping the fill at index 3 moves the clip up into its place. State operations have to
    // stay, because later drawing depends on them.
    EXPECT_TRUE(kept[2].as<DrawOp::Blend>());
    EXPECT_TRUE(kept[3].as<DrawOp::Clip>());
    // A Restore with nothing saved leaves the mode.
    std::vector<DrawOp> unsaved = {DrawOp(DrawOp::Blend{7}), DrawOp::restore(), fill(0, 0, 1, 1, C{})};
    // The restore has no saved state to return to, so the erasing blend is still in force and the
    // fill after it goes: three operations become two.
    EXPECT_EQ(pdf::without_erased(unsaved).size(), 2u);

    auto bytes = pdf::render({{ops, 50, 20}}, {});
    ASSERT_TRUE(bytes);
    Document d(*bytes);
    EXPECT_TRUE(near(d.pixel(0, 5, 5), pg::testing::kRed));    // drawn before, not erased
    EXPECT_TRUE(near(d.pixel(0, 35, 5), pg::testing::kGreen)); // drawn after
    // Setting a blend mode is not enough to count as erasing; mode 1 does not.
    EXPECT_FALSE(pdf::erases({fill(0, 0, 1, 1, C{}), DrawOp(DrawOp::Blend{1})}));
}

} // namespace
} // namespace zox_toolkit_appkit::testing
