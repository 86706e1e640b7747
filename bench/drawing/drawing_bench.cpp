// The painter against the same drawing made with direct Cairo and Pango calls,
// our PNG writer against Cairo's, and offscreen renders from request to result.
// Runs under its own Xvfb server (the renders answer through the GTK main loop).
#include "../common/gui_main.h"

#include "zox_toolkit_appkit/appkit.h"
#include "zox_toolkit_appkit/draw/paint.h"
#include "zox_toolkit_appkit/images/bitmaps.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/render.h"
#include "platform/appkit/widget.h"
#include "platform/appkit/window.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/codecs.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <any>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace pa = platform::appkit;
namespace pg = platform::graphics;
using zox_spec::DrawOp;
using zox_spec::Shape;
using C = zox_geometry::Color;

// Built at the first call and shared by the benchmarks here. A sink set on it stays until it is
// replaced, so whoever sets one clears it before returning.
zox_toolkit_appkit::AppKit &toolkit() {
    static zox_toolkit_appkit::AppKit kit;
    return kit;
}

// Repeatable from the index alone: i = 3 gives 111, 18 and 159 of 255 with an alpha of 0.8. Alpha
// stays between 0.5 and 0.9, so shapes are blended, not just copied.
C colour(int i) {
    return C{(i * 37 % 255) / 255.0, (i * 91 % 255) / 255.0, (i * 53 % 255) / 255.0, 0.5 + (i % 5) / 10.0};
}

// The mixed list: 10,000 ops of rects, rounded rects and paths filled and stroked,
// 1,000 texts, 200 gradients, clips inside saves.
std::vector<DrawOp> mixed_ops(int count, double width, double height) {
    std::vector<DrawOp> ops;
    ops.reserve(std::size_t(count));
    int texts = 0, gradients = 0;
    for (int i = 0; ops.size() < std::size_t(count); ++i) {
        // Width must be over 60 and height over 40 by a whole unit for the remainders to work; a
        // 60 × 40 rectangle then stays inside. On 1920 × 1080, i = 100 lands at 9700 % 1860 = 400
        // and 5300 % 1040 = 100.
        double x = (i * 97) % int(width - 60), y = (i * 53) % int(height - 40);
        int kind = i % 10;
        if (kind == 0 && texts < count / 10) {
            DrawOp::Text t;
            t.text = "Label " + std::to_string(i);
            t.size = 12 + i % 8;
            t.position = {x, y};
            t.color = colour(i);
            // i is a multiple of ten here: 10 gives anchors 1 and 2 (centred, on the baseline), 20
            // gives 2 and 0 (right edge, top).
            t.anchor = {std::uint8_t(i % 3), std::uint8_t(i % 4)};
            ops.push_back(t);
            ++texts;
        } else if (kind == 1 && gradients < count / 50) {
            // With a count of 10,000 the 200 gradients are used up at i = 1991; from then on this
            // kind falls through to the plain rectangles below.
            ops.push_back(DrawOp::fill(Shape::rect(x, y, 60, 40),
                                       zox_spec::LinearGradient::horizontal(colour(i), colour(i + 7))));
            ++gradients;
        } else if (kind == 2 && i % 20 == 2 && ops.size() + 3 <= std::size_t(count)) {
            ops.push_back(DrawOp::save());
            ops.push_back(DrawOp::clip(Shape::rect(x, y, 200, 150)));
            ops.push_back(DrawOp::fill(Shape::RoundedRect{6, {x + 10, y + 10, 80, 50}}, colour(i)));
            ops.push_back(DrawOp::restore());
        } else if (kind < 5) {
            ops.push_back(DrawOp::fill(Shape::rect(x, y, 40, 30), colour(i)));
        } else if (kind < 6) {
            ops.push_back(
                DrawOp::stroke(Shape::rect(x, y, 40, 30), zox_spec::StrokeStyle::plain(2), colour(i)));
        } else if (kind < 7) {
            ops.push_back(DrawOp::fill(Shape::RoundedRect{8, {x, y, 50, 30}}, colour(i)));
        } else {
            zox_spec::Path p;
            p.segments = {zox_spec::PathSeg::move_to(x, y), zox_spec::PathSeg::line_to(x + 40, y + 5),
                          zox_spec::PathSeg::cubic_to(x + 50, y + 20, x + 20, y + 40, x, y + 30),
                          zox_spec::PathSeg::close()};
            if (kind < 9)
                ops.push_back(DrawOp::fill(p, colour(i)));
            else
                ops.push_back(DrawOp::stroke(p, zox_spec::StrokeStyle::plain(1.5), colour(i)));
        }
    }
    ops.resize(std::size_t(count));
    return ops;
}

// The anchor: the same drawing with direct Cairo and Pango calls, one reused
// layout for every text.
struct Direct {
    // Made by the first draw() that finds it null and kept for later ones. There is no destructor:
    // whoever owns the Direct unrefs it.
    PangoLayout *layout = nullptr;
    // Four quarter arcs, clockwise from the top right corner; cairo_arc itself draws the straight
    // edge from the previous arc's end. A 50 × 30 rectangle with radius 8 has its first centre at
    // x + 42, y + 8. The radius is not limited here, so it must not be over half the shorter side.
    void rounded(cairo_t *cr, const zox_geometry::Rect &r, double rad) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, r.x + r.width - rad, r.y + rad, rad, -M_PI / 2, 0);
        cairo_arc(cr, r.x + r.width - rad, r.y + r.height - rad, rad, 0, M_PI / 2);
        cairo_arc(cr, r.x + rad, r.y + r.height - rad, rad, M_PI / 2, M_PI);
        cairo_arc(cr, r.x + rad, r.y + rad, rad, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
    }
    // Replays the segments in order into the current path; a kind of segment other than these four
    // would be passed over without a word.
    void path(cairo_t *cr, const zox_spec::Path &p) {
        for (const auto &s : p.segments)
            std::visit(
                [&](const auto &g) {
                    using G = std::decay_t<decltype(g)>;
                    if constexpr (std::is_same_v<G, zox_spec::PathSeg::MoveTo>)
                        cairo_move_to(cr, g.to.x, g.to.y);
                    else if constexpr (std::is_same_v<G, zox_spec::PathSeg::LineTo>)
                        cairo_line_to(cr, g.to.x, g.to.y);
                    else if constexpr (std::is_same_v<G, zox_spec::PathSeg::CubicTo>)
                        cairo_curve_to(cr, g.control1.x, g.control1.y, g.control2.x, g.control2.y, g.to.x,
                                       g.to.y);
                    else if constexpr (std::is_same_v<G, zox_spec::PathSeg::Close>)
                        cairo_close_path(cr);
                },
                s.seg);
    }
    void shape(cairo_t *cr, const Shape &s) {
        // Clears what came before, such as the current point a text leaves behind.
        cairo_new_path(cr);
        if (const auto *r = s.as<Shape::Rect>())
            cairo_rectangle(cr, r->rect.x, r->rect.y, r->rect.width, r->rect.height);
        else if (const auto *rr = s.as<Shape::RoundedRect>())
            rounded(cr, rr->rect, rr->radius);
        else if (const auto *p = s.as<Shape::Path>())
            path(cr, p->path);
    }
    void source(cairo_t *cr, const zox_spec::Paint &paint, const zox_geometry::Rect &b) {
        if (const auto *ink = paint.solid()) {
            // Only fixed inks and linear gradients are handled; std::get throws for anything else,
            // so draw() takes only lists that keep to these.
            C c = std::get<zox_spec::Ink::Fixed>(ink->value()).color;
            cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
            return;
        }
        const auto &g = std::get<zox_spec::LinearGradient>(paint.value());
        // Gradient ends are fractions of the shape's bounds: from 0 to 1 across a box at x = 400
        // and 60 wide, the line runs from 400 to 460.
        cairo_pattern_t *p =
            cairo_pattern_create_linear(b.x + b.width * g.start.x, b.y + b.height * g.start.y,
                                        b.x + b.width * g.end.x, b.y + b.height * g.end.y);
        for (const auto &s : g.stops) {
            C c = std::get<zox_spec::Ink::Fixed>(s.ink.value()).color;
            cairo_pattern_add_color_stop_rgba(p, s.offset, c.r, c.g, c.b, c.a);
        }
        cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        cairo_set_source(cr, p);
        // The context holds its own reference by now, so this gives up only the local one.
        cairo_pattern_destroy(p);
    }
    void draw(cairo_t *cr, const std::vector<DrawOp> &ops) {
        if (!layout) {
            layout = pango_cairo_create_layout(cr);
            cairo_font_options_t *o = cairo_font_options_create();
            // Without hinting, text is measured and placed in fractions of a pixel. The options
            // stay with the layout's context, so setting them once is enough.
            cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
            pango_cairo_context_set_font_options(pango_layout_get_context(layout), o);
            cairo_font_options_destroy(o);
        }
        for (const DrawOp &op : ops) {
            if (const auto *f = op.as<DrawOp::Fill>()) {
                shape(cr, f->shape);
                source(cr, f->paint, f->shape.bounds());
                cairo_fill(cr);
            } else if (const auto *s = op.as<DrawOp::Stroke>()) {
                shape(cr, s->shape);
                source(cr, s->paint, s->shape.bounds());
                cairo_set_line_width(cr, s->style.width);
                cairo_stroke(cr);
            } else if (const auto *t = op.as<DrawOp::Text>()) {
                // The layout outlives the context it was made with, as each round has a new one,
                // so it is matched to the present context first.
                pango_cairo_update_layout(cr, layout);
                PangoFontDescription *d = pango_font_description_from_string("sans-serif");
                // Absolute sizes are in Pango units, 1024 to the pixel: size 12 becomes 12,288.
                // The point-based setter would scale with the font resolution.
                pango_font_description_set_absolute_size(d, t->size * PANGO_SCALE);
                pango_layout_set_font_description(layout, d);
                pango_font_description_free(d);
                pango_layout_set_text(layout, t->text.data(), int(t->text.size()));
                double x = t->position.x, y = t->position.y;
                // Pango places text by its top left corner, so other anchors move that corner: a
                // text 48 wide centred on x = 400 starts at 376. Anchors 0 and 0 need no measuring
                // and skip it.
                if (t->anchor.horizontal || t->anchor.vertical) {
                    PangoRectangle logical;
                    pango_layout_get_extents(layout, nullptr, &logical);
                    double w = double(logical.width) / PANGO_SCALE, h = double(logical.height) / PANGO_SCALE;
                    x -= t->anchor.horizontal == 1 ? w / 2 : t->anchor.horizontal == 2 ? w : 0;
                    y -= t->anchor.vertical == 1   ? h / 2
                         : t->anchor.vertical == 2 ? double(pango_layout_get_baseline(layout)) / PANGO_SCALE
                         : t->anchor.vertical == 3 ? h
                                                   : 0;
                }
                cairo_set_source_rgba(cr, t->color.r, t->color.g, t->color.b, t->color.a);
                cairo_move_to(cr, x, y);
                pango_cairo_show_layout(cr, layout);
            } else if (const auto *c = op.as<DrawOp::Clip>()) {
                shape(cr, c->shape);
                // Narrows the clip already in force; only a restore widens it again.
                cairo_clip(cr);
            } else if (op.as<DrawOp::Save>()) {
                cairo_save(cr);
            } else if (op.as<DrawOp::Restore>()) {
                cairo_restore(cr);
            }
        }
    }
};

const std::vector<DrawOp> &replay_ops() {
    // One list for both replays, so that they draw the same operations; built at the first call,
    // which each makes before its timed loop.
    static std::vector<DrawOp> ops = mixed_ops(10'000, 1920, 1080);
    return ops;
}

void replay_10k(benchmark::State &state) {
    cairo_surface_t *s = pg::new_surface(1920, 1080);
    const auto &ops = replay_ops();
    for (auto _ : state) {
        // A new context for each round drops any clip or state of the last one. The surface stays,
        // so rounds draw over one another.
        cairo_t *cr = cairo_create(s);
        zox_toolkit_appkit::draw::paint_flipped(cr, ops, 1080, 1);
        cairo_destroy(cr);
        cairo_surface_flush(s);
    }
    state.counters["ops"] = double(ops.size());
    cairo_surface_destroy(s);
}

void replay_10k_direct_cairo(benchmark::State &state) {
    cairo_surface_t *s = pg::new_surface(1920, 1080);
    const auto &ops = replay_ops();
    Direct direct;
    for (auto _ : state) {
        cairo_t *cr = cairo_create(s);
        direct.draw(cr, ops);
        cairo_destroy(cr);
        cairo_surface_flush(s);
    }
    if (direct.layout)
        g_object_unref(direct.layout);
    cairo_surface_destroy(s);
}

// A 3840 × 2160 picture that does not compress to nothing: gradients and noise-like stripes.
pg::BitmapRef picture_4k() {
    static pg::BitmapRef b = [] {
        cairo_surface_t *s = pg::new_surface(3840, 2160);
        cairo_t *cr = cairo_create(s);
        zox_toolkit_appkit::draw::paint_flipped(cr, mixed_ops(4000, 3840, 2160), 2160, 1);
        cairo_destroy(cr);
        // The bitmap takes the surface over, which is why it is not destroyed here.
        return pg::Bitmap::adopt(s, 1, true);
    }();
    return b;
}

constexpr zox_spec::BitmapId kPicture = 1;

void png_encode_4k(benchmark::State &state) {
    zox_toolkit_appkit::images::insert_bitmap(kPicture, picture_4k());
    std::size_t bytes = 0;
    // The sink writes to a local, so it is removed before the function returns. A failed encoding
    // leaves bytes as it was.
    toolkit().set_event_sink([&](zox_spec::NodeId, zox_spec::Event e) {
        if (const auto *enc = e.get_if<zox_spec::Event::ImageEncoded>(); enc && enc->result)
            bytes = enc->result->size();
    });
    for (auto _ : state)
        toolkit().encode_image(1, kPicture, {zox_spec::ImageFormat::Png, std::nullopt, std::nullopt});
    toolkit().set_event_sink(nullptr);
    state.counters["bytes"] = double(bytes);
}

void png_encode_4k_cairo_writer(benchmark::State &state) {
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        out.clear();
        cairo_surface_write_to_png_stream(
            picture_4k()->surface(),
            [](void *closure, const unsigned char *data, unsigned int n) {
                // Cairo hands the file over in pieces; any status but success would stop the
                // writing.
                auto *o = static_cast<std::vector<std::uint8_t> *>(closure);
                o->insert(o->end(), data, data + n);
                return CAIRO_STATUS_SUCCESS;
            },
            &out);
    }
    state.counters["bytes"] = double(out.size());
}

// From the call to the BitmapRendered event on the main loop: one render, or eight at once.
void render_bitmap_2x(benchmark::State &state) {
    static std::vector<DrawOp> ops = mixed_ops(1000, 800, 600);
    int at_once = int(state.range(0));
    int landed = 0;
    toolkit().set_event_sink([&](zox_spec::NodeId, zox_spec::Event e) {
        if (e.get_if<zox_spec::Event::BitmapRendered>())
            ++landed;
    });
    std::uint64_t request = 0;
    for (auto _ : state) {
        landed = 0;
        // Request numbers go on rising through the rounds, while image ids start again at 100 each
        // time, clear of kPicture: eight at once use 100 to 107.
        for (int i = 0; i < at_once; ++i)
            toolkit().render_bitmap(++request, 100 + i, ops, 800, 600, 2);
        while (landed < at_once) {
            pa::drain_main_loop();
            // Checked again after the drain, so that the last arrival is not followed by a
            // needless pause.
            if (landed < at_once)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    }
    toolkit().set_event_sink(nullptr);
    for (int i = 0; i < at_once; ++i)
        toolkit().release_image(100 + i);
}

// A 1136 × 756 window showing a canvas of 2,000 ops: GTK's render of it alone,
// and the whole snapshot with its PNG encoding.
struct ShownCanvas {
    pa::Widget *window = nullptr;
    zox_spec::NativeView canvas{};
    // The canvas is filled before the window is shown, and the window settles here, so that its
    // first drawing is not part of a timed round.
    ShownCanvas() {
        canvas = toolkit().realize("zox.canvas", std::any(), zox_spec::NodeId{1});
        toolkit().replay(canvas, mixed_ops(2000, 1136, 756), 1136, 756);
        window = pa::window_new(1136, 756);
        pa::window_set_content(window, zox_toolkit_appkit::widget_of(canvas));
        pa::window_present(window);
        pa::settle(window);
    }
};

ShownCanvas &shown_canvas() {
    static ShownCanvas shown;
    return shown;
}

void snapshot_render_1136x756(benchmark::State &state) {
    ShownCanvas &s = shown_canvas();
    for (auto _ : state) {
        auto surface = pa::render_widget(zox_toolkit_appkit::widget_of(s.canvas), false);
        // The caller owns the surface and destroys it inside the round; a render that gives none
        // is passed over.
        if (surface)
            cairo_surface_destroy(*surface);
    }
}

void snapshot_png_1136x756(benchmark::State &state) {
    ShownCanvas &s = shown_canvas();
    std::size_t bytes = 0;
    // A snapshot that fails counts as 0 bytes.
    for (auto _ : state)
        bytes = toolkit().snapshot_window_of(s.canvas).value_or(std::vector<std::uint8_t>{}).size();
    state.counters["bytes"] = double(bytes);
}

BENCHMARK(replay_10k)->Unit(benchmark::kMillisecond);
BENCHMARK(replay_10k_direct_cairo)->Unit(benchmark::kMillisecond);
BENCHMARK(png_encode_4k)->Unit(benchmark::kMillisecond);
BENCHMARK(png_encode_4k_cairo_writer)->Unit(benchmark::kMillisecond);
BENCHMARK(snapshot_render_1136x756)->Unit(benchmark::kMillisecond);
BENCHMARK(snapshot_png_1136x756)->Unit(benchmark::kMillisecond);
// Real time, because the loop sleeps while it waits for renders, and CPU time would leave those
// pauses out.
BENCHMARK(render_bitmap_2x)->Unit(benchmark::kMillisecond)->Arg(1)->Arg(8)->ArgName("at_once")->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    return zox_bench::gui_main(argc, argv, [] { toolkit(); });
}
