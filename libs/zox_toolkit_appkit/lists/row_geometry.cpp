/*
 * Works out list row positions from plain numbers and a row-rectangle callback, with no widget and
 * no kept state. Positions share one content coordinate space that grows downwards, and unsigned
 * indices are compared before they are subtracted. The two gap functions are counterparts: one
 * reads a drop gap as a final index, the other turns an index back into a gap.
 */
#include "zox_toolkit_appkit/lists/row_geometry.h"

#include <algorithm>
#include <cmath>

namespace zox_toolkit_appkit::lists {

std::optional<VisibleRows> fully_visible(std::size_t first, std::size_t length, std::size_t count, double top,
                                         double bottom, const RowRectFn &rect) {
    // The test on first keeps count - first from wrapping; first 8, length 5 and count 10 leave 2
    // rows.
    std::size_t n = first >= count ? 0 : std::min(length, count - first);
    if (n == 0)
        return std::nullopt;
    std::size_t last = first + n - 1;
    std::size_t a = first;
    while (a < last && rect(a).max_y <= top + kEdgeTolerance)
        ++a;
    std::size_t b = last;
    while (b > a && rect(b).min_y >= bottom - kEdgeTolerance)
        --b;
    double below = std::max(rect(count - 1).max_y - bottom, 0.0);
    return VisibleRows{a, b, below};
}

double scroll_target(Placement placement, RowSpan r, double y, double h) {
    switch (placement) {
    case Placement::Nearest: {
        // A row taller than the viewport swaps the two bounds, and std::clamp needs them in order.
        // For a row from 100 to 120 and h 50 they are 70 and 100: y 0 becomes 70, y 80 stays.
        double lo = std::min(r.min_y, r.max_y - h);
        double hi = std::max(r.min_y, r.max_y - h);
        return std::clamp(y, lo, hi);
    }
    case Placement::Top:
        return r.min_y;
    case Placement::Centre:
        return (r.min_y + r.max_y) / 2 - h / 2;
    case Placement::Bottom:
        return r.max_y - h;
    }
    return y;
}

RowRange height_check_range(std::size_t first, std::size_t length, std::size_t rows, std::size_t count) {
    std::size_t begin = first > kHeightMargin ? first - kHeightMargin : 0;
    std::size_t end = std::min({first + length + kHeightMargin, rows, count});
    // With first 20 and rows 5, begin is 12 and end is 5, so the range becomes the empty 12 to 12.
    return RowRange{begin, std::max(begin, end)};
}

bool usable_height(double h) {
    return std::isfinite(h) && h > 0;
}

bool height_changed(double current, double measured) {
    return usable_height(measured) && std::abs(current - measured) > kHeightSlack;
}

std::size_t requested_final_index(std::ptrdiff_t gap, std::size_t from, std::size_t count) {
    std::size_t t = std::min(std::size_t(std::max<std::ptrdiff_t>(gap, 0)), count);
    // Taking the row out shifts the later gaps: from 1 with gap 3 ends at index 2, while gaps 1
    // and 2 both leave it at 1.
    if (from < t)
        --t;
    return count == 0 ? 0 : std::min(t, count - 1);
}

std::size_t gap_for_final_index(std::size_t from, std::size_t final_index) {
    return from < final_index ? final_index + 1 : final_index;
}

RowSpan estimated_row(std::size_t row, std::size_t rows, double upper) {
    double each = rows == 0 ? 0.0 : upper / double(rows);
    return RowSpan{each * double(row), each * double(row + 1)};
}

std::optional<FloatingHeader> floating_header(std::optional<std::size_t> header,
                                              std::optional<std::size_t> next, double top, double height,
                                              const RowRectFn &rect) {
    // No section above the top, or its header still shows in its own row.
    if (!header || rect(*header).min_y >= top - kHeightSlack)
        return std::nullopt;
    // With top 100, height 20 and the next header at 110 the offset is -10; from 120 on it is 0.
    double offset = 0;
    if (next)
        offset = std::min(0.0, rect(*next).min_y - top - height);
    return FloatingHeader{*header, offset};
}

} // namespace zox_toolkit_appkit::lists
