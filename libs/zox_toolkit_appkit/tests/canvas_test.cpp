// Canvases, snapshots, gradient-filled containers and image nodes under Xvfb:
// what GTK shows, read back through the toolkit's own snapshot.
#include "appkit_fixture.h"

#include "zox_toolkit_appkit/buttons/button.h"
#include "zox_toolkit_appkit/canvas/canvas.h"
#include "zox_toolkit_appkit/images/bitmaps.h"
#include "zox_toolkit_appkit/images/native_image.h"
#include "zox_toolkit_appkit/tables/view_tables.h"

#include "platform/appkit/canvas.h"
#include "platform/appkit/render.h"
#include "platform/graphics/codecs.h"
#include "platform/graphics/tests/pixels.h"

#include "zox_spec/props/container_props.h"
#include "zox_spec/props/node_props.h"

#include <cairo.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zox_toolkit_appkit::testing {
namespace {

namespace pg = platform::graphics;
using pg::testing::near;
using zox_spec::DrawOp;
using zox_spec::NativeView;
using zox_spec::Shape;
using C = zox_geometry::Color;

// Adds two helpers: one reads back what a view shows, the other makes a one-colour PNG to feed in
// as an image.
class CanvasTest : public AppKitTest {
protected:
    // The view's area as the window shows it.
    pg::BitmapRef shot(NativeView v) {
        // Settling first lets layout and drawing finish, so the picture shows the latest state.
        pa::settle(widget_of(v));
        auto png = toolkit().snapshot_window_of(v);
        EXPECT_TRUE(png) << (png ? "" : png.error());
        // EXPECT doesn't stop the helper, so a failed snapshot has to leave here. Callers get
        // null, as they do when decoding fails, and should check it before reading pixels.
        if (!png)
            return nullptr;
        auto b = pg::decode(*png);
        return b ? *b : nullptr;
    }
    static std::shared_ptr<const std::vector<std::uint8_t>> png_bytes(C colour, int w, int h) {
        cairo_surface_t *s = pg::new_surface(w, h);
        cairo_t *cr = cairo_create(s);
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, colour.a);
        cairo_paint(cr);
        // The drawing context is finished before the surface is encoded, and the surface itself is
        // destroyed once the bytes exist.
        cairo_destroy(cr);
        auto png = pg::encode_png(s);
        cairo_surface_destroy(s);
        return std::make_shared<const std::vector<std::uint8_t>>(*png);
    }
};

TEST_F(CanvasTest, ACanvasPaintsItsLatestListEveryTime) {
    NativeView v = add("zox.canvas", std::any(), {10, 10, 100, 60});
    pa::Widget *w = widget_of(v);
    EXPECT_EQ(pa::type_name(w), "ZoxCanvas");
    EXPECT_EQ(tables().key_nodes.get(key_of(v)), node_of_last());
    // Drawn before any replay: nothing, and no failure.
    pg::BitmapRef before = shot(v);
    ASSERT_TRUE(before);
    // Until the first replay there is no stored list, and null says so.
    EXPECT_EQ(canvas::stored_ops(w), nullptr);

    // Red fills x from 0 to 50 and blue from 50 to 100. The samples at 20 and 80 lie far from the
    // seam, where blending cannot affect them.
    std::vector<DrawOp> ops = {DrawOp::fill(Shape::rect(0, 0, 50, 60), C{1, 0, 0, 1}),
                               DrawOp::fill(Shape::rect(50, 0, 50, 60), C{0, 0, 1, 1})};
    toolkit().replay(v, ops, 100, 60);
    pg::BitmapRef after = shot(v);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->width(), 100);
    EXPECT_TRUE(near(after->pixel(20, 30), pg::testing::kRed));
    EXPECT_TRUE(near(after->pixel(80, 30), pg::testing::kBlue));

    // The same list again repaints again.
    pa::settle(w);
    // The count is taken after settling, so a paint still pending from before cannot pass for the
    // new one.
    std::uint64_t paints = pa::canvas_paint_count(w);
    toolkit().replay(v, ops, 100, 60);
    pa::settle(w);
    // An unchanged list must not be treated as nothing to do.
    EXPECT_GT(pa::canvas_paint_count(w), paints);
    ASSERT_TRUE(canvas::stored_ops(w));
    EXPECT_EQ(*canvas::stored_ops(w), ops);

    toolkit().remove(view_of(root), v);
    toolkit().release(v);
    // Releasing has to clear the view's key from the per-view tables, not just destroy the widget.
    EXPECT_TRUE(tables_holding(key_of(v)).empty());
    EXPECT_EQ(canvas::stored_ops(w), nullptr);
}

TEST_F(CanvasTest, SnapshotsFailWithTheirReasons) {
    // Realised but never inserted, so it has no window to capture.
    NativeView loose = toolkit().realize("zox.canvas", std::any(), zox_spec::NodeId{1});
    auto r = toolkit().snapshot_window_of(loose);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "view is not in a window");
    toolkit().release(loose);

    NativeView hidden = add("zox.canvas", std::any(), {0, 0, 50, 50});
    // Only the view is hidden, not its window, yet the request is refused with the message about
    // the window.
    pa::set_visible(widget_of(hidden), false);
    pa::settle(widget_of(hidden));
    auto h = toolkit().snapshot_window_of(hidden);
    ASSERT_FALSE(h);
    EXPECT_EQ(h.error(), "window 0 is not on screen");
    // A handle of 0 names no view and gets a reason of its own.
    EXPECT_EQ(toolkit().snapshot_window(NativeView{0}).error(), "no window content");
}

TEST_F(CanvasTest, WindowSnapshotsShowTheContentOrTheWholeWindow) {
    // The canvas covers the full 600 by 400 content, so a content pixel must be green wherever it
    // is sampled.
    NativeView v = add("zox.canvas", std::any(), {0, 0, 600, 400});
    toolkit().replay(v, {DrawOp::fill(Shape::rect(0, 0, 600, 400), C{0, 1, 0, 1})}, 600, 400);
    pa::settle(widget_of(v));
    auto content = toolkit().snapshot_window(view_of(window));
    auto chrome = toolkit().snapshot_window_chrome(view_of(window));
    ASSERT_TRUE(content && chrome);
    auto c = pg::decode(*content), w = pg::decode(*chrome);
    ASSERT_TRUE(c && w);
    EXPECT_EQ((*c)->width(), 600);
    EXPECT_EQ((*c)->height(), 400);
    EXPECT_TRUE(near((*c)->pixel(300, 200), pg::testing::kGreen));
    // The whole window is at least the content (and its title bar, when it draws one).
    EXPECT_GE((*w)->width(), 600);
    EXPECT_GE((*w)->height(), 400);
    // Measured from the bottom edge, because a title bar adds its height at the top and would
    // shift a position counted from there.
    EXPECT_TRUE(near((*w)->pixel(300, (*w)->height() - 10), pg::testing::kGreen));
}

TEST_F(CanvasTest, AnOpenSheetIsCapturedInTheViewsPlace) {
    NativeView behind = add("zox.canvas", std::any(), {0, 0, 600, 400});
    toolkit().replay(behind, {DrawOp::fill(Shape::rect(0, 0, 600, 400), C{0, 1, 0, 1})}, 600, 400);
    NativeView on_sheet = toolkit().realize("zox.canvas", std::any(), zox_spec::NodeId{7});
    // The fill is far larger than the 200 by 150 sheet, so the sheet's content is red whatever
    // size it ends up with.
    toolkit().replay(on_sheet, {DrawOp::fill(Shape::rect(0, 0, 1000, 1000), C{1, 0, 0, 1})}, 1000, 1000);
    pa::Widget *sheet = pa::sheet_new(window, widget_of(on_sheet), 200, 150, [] {});
    pa::window_present(sheet);
    pa::settle(sheet);
    // The request names the view behind, but the picture must be that of the sheet open over its
    // window.
    auto png = toolkit().snapshot_window_of(behind);
    ASSERT_TRUE(png) << png.error();
    auto b = pg::decode(*png);
    ASSERT_TRUE(b);
    EXPECT_TRUE(near((*b)->pixel((*b)->width() / 2, (*b)->height() / 2), pg::testing::kRed));
    // Once the sheet is destroyed and the window has settled, the same request must show the view
    // itself again.
    pa::window_destroy(sheet);
    pa::settle(window);
    auto after = pg::decode(*toolkit().snapshot_window_of(behind));
    EXPECT_TRUE(near((*after)->pixel(300, 200), pg::testing::kGreen));
    // Released only after the sheet that contained it is gone.
    toolkit().release(on_sheet);
}

TEST_F(CanvasTest, WithChromeTheHeaderBarIsInAndTheDecorationMarginOut) {
    NativeView content = toolkit().realize("zox.canvas", std::any(), zox_spec::NodeId{8});
    toolkit().replay(content, {DrawOp::fill(Shape::rect(0, 0, 1000, 1000), C{0, 1, 0, 1})}, 1000, 1000);
    // The test builds its own window because it needs a header bar as title bar, which makes GTK
    // draw the decorations itself.
    GtkWidget *w = gtk_window_new();
    gtk_window_set_titlebar(GTK_WINDOW(w), gtk_header_bar_new());
    gtk_window_set_default_size(GTK_WINDOW(w), 300, 200);
    gtk_window_set_child(GTK_WINDOW(w), widget_of(content));
    gtk_window_present(GTK_WINDOW(w));
    pa::settle(w);
    auto chrome = pg::decode(*toolkit().snapshot_window_chrome(view_of(w)));
    auto inner = pg::decode(*toolkit().snapshot_window_of(content));
    ASSERT_TRUE(chrome && inner);
    // The window's own area: the surface less the decoration margin, the content and
    // its frame, the header bar above the content.
    EXPECT_LE((*chrome)->width(), 300);
    EXPECT_GE((*chrome)->width(), (*inner)->width());
    // The difference in height is the header bar; more than 20 pixels rules out a mere border.
    EXPECT_GT((*chrome)->height(), (*inner)->height() + 20);
    // Sampled halfway down the left and right edges, away from rounded corners, so transparency
    // here could only be leftover margin.
    EXPECT_EQ((*chrome)->pixel(0, (*chrome)->height() / 2).a, 255); // no transparent shadow margin
    EXPECT_EQ((*chrome)->pixel((*chrome)->width() - 1, (*chrome)->height() / 2).a, 255);
    EXPECT_TRUE(near((*chrome)->pixel(150, (*chrome)->height() - 12), pg::testing::kGreen));
    // Row 5 lies in the header bar. The tolerance of 60 makes this check stricter, since even a
    // rough green would fail it.
    EXPECT_FALSE(near((*chrome)->pixel(150, 5), pg::testing::kGreen, 60));
    gtk_window_destroy(GTK_WINDOW(w));
    toolkit().release(content);
}

TEST_F(CanvasTest, AGradientFilledContainerShowsItsGradient) {
    zox_spec::ContainerProps props;
    props.fill = zox_spec::LinearGradient::horizontal(C{1, 0, 0, 1}, C{0, 0, 1, 1});
    props.corner_radius = 20;
    NativeView v = add("zox.container", props, {0, 0, 200, 100});
    pg::BitmapRef b = shot(v);
    ASSERT_TRUE(b);
    // At x = 8 of 200 the blend is about 4 percent of the way to blue, roughly red 245 and blue
    // 10, which the tolerance of 6 accepts.
    EXPECT_TRUE(near(b->pixel(8, 50), {247, 0, 8, 255}, 6));
    EXPECT_TRUE(near(b->pixel(192, 50), {8, 0, 247, 255}, 6));
    // With a radius of 20 the corner's arc is centred on (20, 20), and this pixel is about 26
    // away, so it lies outside the fill. Adding 0 turns the byte into an int, so a failure prints
    // a number.
    EXPECT_GT(b->pixel(1, 1).r + 0, 200); // the window's background shows at the rounded corner
    EXPECT_GT(b->pixel(1, 1).g + 0, 200);

    // A solid background patch replaces the gradient.
    patch(v, "zox.container", zox_spec::ContainerPatch{zox_spec::ContainerPatch::Background{C{0, 1, 0, 1}}});
    b = shot(v);
    EXPECT_TRUE(near(b->pixel(100, 50), pg::testing::kGreen));
    // The gradient is drawn by a painter on the widget, and a solid fill has to remove it as well
    // as set the colour.
    EXPECT_FALSE(pa::flipped_has_painter(widget_of(v)));
}

TEST_F(CanvasTest, ImageNodesShowTheirPixelsFitted) {
    zox_spec::ImageProps props;
    props.source = zox_spec::ImageSource(zox_spec::ImageSource::Bytes{png_bytes(C{0, 1, 0, 1}, 20, 10)});
    NativeView v = add("zox.image", props, {0, 0, 100, 100});
    pg::BitmapRef b = shot(v);
    ASSERT_TRUE(b);
    // 20 × 10 fitted into 100 × 100: 100 × 50, centred.
    EXPECT_TRUE(near(b->pixel(50, 50), pg::testing::kGreen));
    // The fitted image covers y from 25 to 75, so row 10 must still show the background.
    EXPECT_FALSE(near(b->pixel(50, 10), pg::testing::kGreen, 40));

    // A held bitmap, then a patch to another one.
    toolkit().decode_image(1, 900, png_bytes(C{0, 0, 1, 1}, 10, 10));
    patch(v, "zox.image",
          zox_spec::ImagePatch{zox_spec::ImagePatch::Source{zox_spec::ImageSource::decoded(900)}});
    b = shot(v);
    // The new image is square and fills the whole view, so row 10, empty before, is now blue.
    EXPECT_TRUE(near(b->pixel(50, 10), pg::testing::kBlue));
    // Released: the node shows nothing.
    toolkit().release_image(900);
    // The node still names bitmap 900. The forced redraw makes it look the bitmap up again and
    // find nothing.
    pa::queue_draw(widget_of(v));
    b = shot(v);
    EXPECT_FALSE(near(b->pixel(50, 10), pg::testing::kBlue, 40));
}

TEST_F(CanvasTest, SymbolsAreTemplatesTintedWhenDrawn) {
    zox_spec::ImageProps props;
    props.source = zox_spec::ImageSource::named(zox_spec::image_name(zox_spec::Symbol::Add));
    props.tint = zox_spec::Ink(C{1, 0, 0, 1});
    NativeView v = add("zox.image", props, {0, 0, 48, 48});
    pg::BitmapRef b = shot(v);
    ASSERT_TRUE(b);
    // The symbol's exact shape depends on the icon theme, so the test counts pixels by colour
    // instead of checking fixed positions.
    int red = 0, other = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            pg::Rgba8 p = b->pixel(x, y);
            // Solid tint is strongly red with little green. Edge pixels blend red with the light
            // background, and the darker ones among them count as other.
            if (p.r > 200 && p.g < 60 && p.b < 60)
                ++red;
            else if (p.g < 150)
                ++other; // neither the tint nor the light background
        }
    EXPECT_GT(red, 20);
    // Allows for blended edges in proportion to the symbol: 100 red pixels permit fewer than 60
    // others. A symbol drawn in its own dark colour would exceed that.
    EXPECT_LT(other, red / 2 + 10);

    auto image = images::symbol_image(zox_spec::image_name(zox_spec::Symbol::Add), 24);
    ASSERT_TRUE(image);
    // The template flag says that only the shape matters and the colour is supplied when drawing.
    EXPECT_TRUE(image->template_image);
    EXPECT_EQ(image->bitmap->width(), 24);
    // The built-in outline stands in where the theme has none.
    auto filter = images::symbol_image(zox_spec::image_name(zox_spec::Symbol::Filter), 24);
    ASSERT_TRUE(filter);
    EXPECT_TRUE(filter->template_image);
    EXPECT_FALSE(images::symbol_image("not_a_symbol", 24));
}

TEST_F(CanvasTest, ImageSourcesAndTheTemplateFlag) {
    // Three ways to have no image: a handle that was never decoded, a name that nothing matches,
    // and bytes that are no picture. Each gives an empty result.
    EXPECT_FALSE(images::image_for(zox_spec::ImageSource::decoded(12345), 24));
    EXPECT_FALSE(images::image_for(zox_spec::ImageSource::named("no-such-image-anywhere"), 24));
    EXPECT_FALSE(images::image_for(zox_spec::ImageSource::from({1, 2, 3}), 24));
    auto img = images::image_for(
        zox_spec::ImageSource(zox_spec::ImageSource::Bytes{png_bytes(C{1, 0, 0, 1}, 4, 4)}), 24);
    ASSERT_TRUE(img);
    EXPECT_FALSE(img->template_image);
    images::NativeImage same = images::image_rendered(*img, false);
    // The same pointer shows that the pixels are shared and not copied.
    EXPECT_EQ(same.bitmap.get(), img->bitmap.get());
    images::NativeImage tmpl = images::image_rendered(*img, true);
    EXPECT_TRUE(tmpl.template_image);
    // Asking for a template returns a changed value and leaves the original's flag alone, so other
    // users of the image are unaffected.
    EXPECT_FALSE(img->template_image);
    // A wide image in a square, filled: its centre, cut left and right.
    pg::Rect fill = images::fit_rect(200, 100, 50, 50, true);
    // Filling uses the larger scale, 50/100 = 0.5, which gives 100 by 50. Centring it puts x at
    // (50 - 100) / 2 = -25.
    EXPECT_EQ(fill.width, 100);
    EXPECT_EQ(fill.x, -25);
    pg::Rect fit = images::fit_rect(200, 100, 50, 50, false);
    // Fitting uses the smaller scale, 50/200 = 0.25, which gives 50 by 25 and y at (50 - 25) / 2 =
    // 12.5.
    EXPECT_EQ(fit.height, 25);
    EXPECT_EQ(fit.y, 12.5);
}

TEST_F(CanvasTest, NamedFilesLoadAndSymbolsWinOverFilesOfTheirName) {
    const char *scratch = std::getenv("ZOX_TEST_SCRATCH");
    // This local root is a directory and hides the fixture's root widget for the rest of the test.
    std::filesystem::path root = std::filesystem::path(scratch ? scratch : "/tmp") / "vectors";
    std::filesystem::create_directories(root);
    std::string red = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                      "<rect width='10' height='10' fill='#ff0000'/></svg>";
    // The second file deliberately takes a symbol's name, so the lookup has a real choice between
    // the two.
    for (const char *name : {"badge.svg", "zox_symbol_add.svg"})
        std::ofstream(root / name) << red;
    setenv("ZOX_VECTOR_SVG_ROOT", root.c_str(), 1);
    auto badge = images::image_for(zox_spec::ImageSource::named("badge"), 40);
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->template_image);
    EXPECT_EQ(badge->bitmap->width(), 40); // a vector renders at the size needed
    EXPECT_TRUE(near(badge->bitmap->pixel(20, 20), pg::testing::kRed));
    auto add = images::image_for(zox_spec::ImageSource::named("zox_symbol_add"), 40);
    ASSERT_TRUE(add);
    EXPECT_TRUE(add->template_image); // the symbol, not the file
    // A button's vector icon joins the theme as a template.
    EXPECT_EQ(images::vector_icon_name("badge"), "zox_vector_badge-symbolic");
    // Checked after vector_icon_name has run, because asking for the name is what adds the icon to
    // the theme.
    EXPECT_TRUE(pa::theme_has_icon("zox_vector_badge-symbolic"));
    // With no file of that name, the name comes back unchanged.
    EXPECT_EQ(images::vector_icon_name("not-there"), "not-there");
    // Later lookups in this process must not find the files written here.
    unsetenv("ZOX_VECTOR_SVG_ROOT");
}

TEST_F(CanvasTest, ButtonSymbolsUseTheThemeOrOurOutline) {
    EXPECT_EQ(images::symbol_icon_name(zox_spec::Symbol::Add), "list-add-symbolic");
    // Filter gets the toolkit's own outline under its image name plus "-symbolic", while Add above
    // maps to an icon name from the theme.
    std::string own = images::symbol_icon_name(zox_spec::Symbol::Filter);
    EXPECT_EQ(own, zox_spec::image_name(zox_spec::Symbol::Filter) + "-symbolic");
    EXPECT_TRUE(pa::theme_has_icon(own));
    zox_spec::ButtonProps props;
    props.content.icon = zox_spec::Icon(zox_spec::Symbol::Filter);
    NativeView b = add("zox.button", props, {0, 0, 40, 40});
    // The table records the icon name the button was given, which shows that realising a button
    // takes the same route as the direct call.
    EXPECT_EQ(tables().button_images.get(key_of(b))->icon_name, own);
}

} // namespace
} // namespace zox_toolkit_appkit::testing
