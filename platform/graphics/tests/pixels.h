/*
 * Gives the drawing tests an owned canvas, reference colours and a pixel comparison that reports
 * both values when it fails.
 */
#pragma once
// Pixel sampling for drawing tests: a few chosen points, each channel within 2.
#include "platform/graphics/bitmap.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <string>

namespace platform::graphics::testing {

// Returns an AssertionResult so that EXPECT_TRUE prints both colours. The tolerance is inclusive
// and applies to alpha as well: with 2, 253 matches 255 and 252 does not.
inline ::testing::AssertionResult near(Rgba8 got, Rgba8 want, int tolerance = 2) {
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
               << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << "," << int(want.a)
               << ")";
    return ::testing::AssertionSuccess();
}

// A surface and a context on it, destroyed together.
struct Canvas {
    // Must stay declared before cr, because members are initialised in declaration order and cr is
    // created from it.
    cairo_surface_t *surface;
    cairo_t *cr;
    Canvas(int w, int h) : surface(new_surface(w, h)), cr(cairo_create(surface)) {}
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Rgba8 at(int x, int y) const { return surface_pixel(surface, x, y); }
};

inline constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kClear{0, 0, 0, 0}, kBlack{0, 0, 0, 255};

} // namespace platform::graphics::testing
