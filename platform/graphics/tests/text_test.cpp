/*
 * Checks font lookup, text measuring and drawing against DejaVu Sans, which has to be installed
 * for these tests to pass. Expectations are mostly ratios and bounds, since exact extents depend
 * on the font's version.
 */
#include "platform/graphics/tests/pixels.h"
#include "platform/graphics/text.h"

#include <cairo.h>

#include <thread>

namespace platform::graphics {
namespace {
using testing::Canvas;

TEST(Text, FamiliesComeFromTheFontMap) {
    EXPECT_TRUE(family_available("DejaVu Sans"));
    EXPECT_TRUE(family_available("dejavu sans"));
    EXPECT_FALSE(family_available("No Such Family Anywhere"));
    EXPECT_FALSE(font_families().empty());
}

TEST(Text, AbsoluteSizeScalesExtentsAndTheBaselineSitsInTheBox) {
    Canvas cv(10, 10);
    FontRequest f{std::string("DejaVu Sans"), false, 400, 20};
    TextBox a = measure_text(cv.cr, "Hello", f);
    f.size = 40;
    TextBox b = measure_text(cv.cr, "Hello", f);
    EXPECT_GT(a.width, 20);
    // Doubling the size can only double the width this closely because metrics are not rounded to
    // whole pixels.
    EXPECT_NEAR(b.width / a.width, 2.0, 0.05);
    EXPECT_NEAR(b.height / a.height, 2.0, 0.05);
    EXPECT_GT(a.baseline, a.height / 2);
    EXPECT_LT(a.baseline, a.height);
    // One point is one unit whatever the context's scale.
    cairo_scale(cv.cr, 3, 3);
    TextBox c = measure_text(cv.cr, "Hello", FontRequest{std::string("DejaVu Sans"), false, 400, 20});
    // Extents are in the context's own units, so a scale of 3 must not change them.
    EXPECT_NEAR(c.width, a.width, 0.5);
}

TEST(Text, BolderWeightsAreWider) {
    Canvas cv(10, 10);
    TextBox regular = measure_text(cv.cr, "Wide words", {std::string("DejaVu Sans"), false, 400, 20});
    TextBox bold = measure_text(cv.cr, "Wide words", {std::string("DejaVu Sans"), false, 700, 20});
    EXPECT_GT(bold.width, regular.width);
}

TEST(Text, DrawsInkInsideTheBoxFromTheTopLeft) {
    Canvas cv(100, 40);
    cairo_set_source_rgb(cv.cr, 0, 0, 0);
    FontRequest f{std::string("DejaVu Sans"), false, 900, 30};
    draw_text(cv.cr, "\u2588", f, 10, 0); // a full block fills its cell
    TextBox box = measure_text(cv.cr, "\u2588", f);
    // Four units above the baseline at half the width is well inside the block glyph. x = 5 is
    // left of the drawing origin at 10 and must stay empty.
    int x = int(10 + box.width / 2), y = int(box.baseline - 4);
    EXPECT_TRUE(testing::near(cv.at(x, y), testing::kBlack));
    EXPECT_TRUE(testing::near(cv.at(5, y), testing::kClear));
}

TEST(Text, EachThreadHasItsOwnFontMap) {
    double main_width = 0, other_width = 0;
    {
        Canvas cv(4, 4);
        main_width = measure_text(cv.cr, "abc", {std::nullopt, false, 400, 16}).width;
    }
    std::thread t([&] {
        Canvas cv(4, 4);
        other_width = measure_text(cv.cr, "abc", {std::nullopt, false, 400, 16}).width;
    });
    // Joining before the comparison makes the other thread's write visible, and by then that
    // thread's font state has been torn down.
    t.join();
    EXPECT_GT(main_width, 0);
    EXPECT_DOUBLE_EQ(main_width, other_width);
}

} // namespace
} // namespace platform::graphics
