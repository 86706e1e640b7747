/*
 * Blurs coverage masks by repeated averaging: a sigma is turned into three odd box widths, and
 * each width drives one horizontal pass over the rows, then one vertical pass over the columns.
 * The passes write to scratch lines, since the running sum still has to subtract source samples at
 * positions already written.
 */
#include "platform/graphics/blur.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::graphics {

void box_sizes(double sigma, int out[3]) {
    // Three passes of widths wl and wu = wl + 2 with the combined variance of the Gaussian.
    double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
    // Widths are odd so that a box has a centre sample. For sigma 2, ideal is 4.12, wl drops from
    // 4 to 3 and wu is 5; mideal is 1.5, so m is 2 and the widths are 3, 3, 5.
    int wl = int(std::floor(ideal));
    if (wl % 2 == 0)
        --wl;
    int wu = wl + 2;
    double mideal = (12 * sigma * sigma - 3.0 * wl * wl - 4.0 * 3 * wl - 3.0 * 3) / (-4.0 * wl - 4);
    int m = int(std::lround(mideal));
    for (int i = 0; i < 3; ++i)
        out[i] = i < m ? wl : wu;
}

namespace {

// One box pass of radius r over n samples spaced by step, from src into dst.
void box_line(const unsigned char *src, unsigned char *dst, int n, int step, int r) {
    if (r <= 0) {
        for (int i = 0; i < n; ++i)
            dst[i * step] = src[i * step];
        return;
    }
    int width = 2 * r + 1;
    int sum = 0;
    // Samples beyond the ends count as zero while the divisor stays the full width, so coverage
    // fades at the edges: 90, 90, 90 with r = 1 becomes 60, 90, 60.
    for (int i = -r; i <= r; ++i)
        if (i >= 0 && i < n)
            sum += src[i * step];
    for (int i = 0; i < n; ++i) {
        dst[i * step] = static_cast<unsigned char>((sum + width / 2) / width);
        int out = i - r, in = i + r + 1;
        if (out >= 0)
            sum -= src[out * step];
        if (in < n)
            sum += src[in * step];
    }
}

} // namespace

void blur_a8(cairo_surface_t *surface, double sigma) {
    // Written as a negation so that a NaN sigma is turned away too.
    if (!(sigma >= 0.5) || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_A8)
        return;
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    unsigned char *data = cairo_image_surface_get_data(surface);
    int sizes[3];
    box_sizes(sigma, sizes);
    std::vector<unsigned char> line(std::size_t(std::max(w, h)));
    std::vector<unsigned char> col(static_cast<std::size_t>(h));
    for (int pass = 0; pass < 3; ++pass) {
        int r = (sizes[pass] - 1) / 2;
        for (int y = 0; y < h; ++y) {
            unsigned char *row = data + std::size_t(y) * stride;
            box_line(row, line.data(), w, 1, r);
            std::copy_n(line.data(), w, row);
        }
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y)
                col[y] = data[std::size_t(y) * stride + x];
            box_line(col.data(), line.data(), h, 1, r);
            for (int y = 0; y < h; ++y)
                data[std::size_t(y) * stride + x] = line[y];
        }
    }
    cairo_surface_mark_dirty(surface);
}

} // namespace platform::graphics
