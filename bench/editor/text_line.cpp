#include "text_line.h"

#include <array>
#include <cstdlib>

namespace editor_bench {

namespace {

// A glyph's stem differs from the background by far more than this; borders,
// selection and hover shades by less.
constexpr int kInk = 96;
// Rows looked at together: part of a glyph's height, so that a band holds
// marks of every letter of the line.
constexpr int kBand = 5;
// Widest gap inside one line (a few spaces), narrowest line (about 48
// characters of a 13 px monospace font), fewest marks along it.
constexpr int kGap = 24;
constexpr int kMinWidth = 400;
constexpr int kMinMarks = 30;
constexpr int kChanged = 40;

int background(const GrayImage &image) {
    std::array<int, 256> counts{};
    for (std::uint8_t p : image.pixels)
        ++counts[p];
    int best = 0;
    for (int v = 1; v < 256; ++v)
        if (counts[v] > counts[best])
            best = v;
    return best;
}

struct Span {
    int left = 0, right = 0, marks = 0;
};

// The widest run of inked columns joined by small gaps, among the columns
// whose count is non-zero.
Span widest_span(const std::vector<int> &inked) {
    Span best, current;
    int last = -kGap - 1;
    bool in_mark = false;
    for (int x = 0; x < static_cast<int>(inked.size()); ++x) {
        if (!inked[x]) {
            in_mark = false;
            continue;
        }
        if (x - last > kGap) {
            if (current.right - current.left > best.right - best.left)
                best = current;
            current = Span{x, x + 1, 0};
        }
        if (!in_mark)
            ++current.marks;
        in_mark = true;
        current.right = x + 1;
        last = x;
    }
    if (current.right - current.left > best.right - best.left)
        best = current;
    return best;
}

} // namespace

std::optional<TextLine> find_text_line(const GrayImage &image) {
    if (image.width <= 0 || image.height < kBand)
        return std::nullopt;
    const int fill = background(image);
    // A column inked nearly all the way down is a frame or the black margin
    // around a window that draws its own shadow, never text: left out, it
    // neither joins a line nor stretches one over the whole height.
    std::vector<bool> frame(static_cast<std::size_t>(image.width));
    for (int x = 0; x < image.width; ++x) {
        int rows = 0;
        for (int y = 0; y < image.height; ++y)
            rows += std::abs(int(image.at(x, y)) - fill) > kInk;
        frame[x] = rows * 10 > image.height * 9;
    }
    auto ink = [&](int x, int y) { return !frame[x] && std::abs(int(image.at(x, y)) - fill) > kInk; };
    std::vector<int> inked(static_cast<std::size_t>(image.width), 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            inked[x] += ink(x, y);
            if (y >= kBand)
                inked[x] -= ink(x, y - kBand);
        }
        if (y + 1 < kBand)
            continue;
        const Span span = widest_span(inked);
        if (span.right - span.left < kMinWidth || span.marks < kMinMarks)
            continue;
        // The band qualifies; the line is the rows around it with ink in its span.
        auto row_inked = [&](int row) {
            for (int x = span.left; x < span.right; ++x)
                if (ink(x, row))
                    return true;
            return false;
        };
        TextLine line{y - kBand + 1, y + 1, span.left, span.right, span.marks};
        // The band reaches above the line's first inked row.
        while (!row_inked(line.top))
            ++line.top;
        while (line.top > 0 && row_inked(line.top - 1))
            --line.top;
        while (line.bottom < image.height && row_inked(line.bottom))
            ++line.bottom;
        return line;
    }
    return std::nullopt;
}

int changed_columns(const GrayImage &a, const GrayImage &b) {
    if (a.width != b.width || a.height != b.height)
        return a.width > b.width ? a.width : b.width;
    int changed = 0;
    for (int x = 0; x < a.width; ++x)
        for (int y = 0; y < a.height; ++y)
            if (std::abs(int(a.at(x, y)) - int(b.at(x, y))) > kChanged) {
                ++changed;
                break;
            }
    return changed;
}

} // namespace editor_bench
