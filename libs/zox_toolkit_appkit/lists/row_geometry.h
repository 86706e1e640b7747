#pragma once
// The arithmetic of list rows on screen: which rows are fully visible, where a
// programmatic scroll lands, which rows a height pass checks, where a dragged
// row may drop, and the estimate of a row not on screen.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace zox_toolkit_appkit::lists {

// A row's top and bottom in content coordinates.
struct RowSpan {
    double min_y = 0;
    double max_y = 0;
};

// Heights closer than this are the same height.
inline constexpr double kHeightSlack = 0.5;
// Rows above and below the visible ones that a height pass also checks.
inline constexpr std::size_t kHeightMargin = 8;
// How far a row may reach over a viewport edge and still count as outside it.
inline constexpr double kEdgeTolerance = 0.001;

struct VisibleRows {
    std::size_t first = 0;
    std::size_t last = 0;
    double distance_below = 0; // from the viewport's bottom to the end of the content
    friend bool operator==(const VisibleRows &, const VisibleRows &) = default;
};

using RowRectFn = std::function<RowSpan(std::size_t row)>;

// The fully visible span of the rows [first, first + length) of `count`, for
// a viewport from `top` to `bottom`; none when no row is in it.
std::optional<VisibleRows> fully_visible(std::size_t first, std::size_t length, std::size_t count, double top,
                                         double bottom, const RowRectFn &rect);

enum class Placement : std::uint8_t { Nearest = 0, Top = 1, Centre = 2, Bottom = 3 };

// The offset that shows the row as asked, from offset `y` with a viewport `h` high.
double scroll_target(Placement placement, RowSpan row, double y, double h);

// The rows [begin, end) a height pass checks around the visible ones.
struct RowRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const RowRange &, const RowRange &) = default;
};
RowRange height_check_range(std::size_t first, std::size_t length, std::size_t rows, std::size_t count);

// A measured height worth telling the list: positive, finite and more than the slack away.
bool height_changed(double current, double measured);
bool usable_height(double h);

// Dragging the row `from` of `count` to the gap `gap` (0 before the first row,
// count after the last) asks for this final index.
std::size_t requested_final_index(std::ptrdiff_t gap, std::size_t from, std::size_t count);
// The gap that shows a final index.
std::size_t gap_for_final_index(std::size_t from, std::size_t final_index);

// A floating section header: the header row of the section at the top of the
// viewport, shown pinned there while its own row has scrolled above the top,
// pushed up by the next header as that one arrives under it.
struct FloatingHeader {
    std::size_t row = 0;
    double offset = 0; // from the viewport's top; negative while pushed up
    friend bool operator==(const FloatingHeader &, const FloatingHeader &) = default;
};
// `header` is the header row at or above `first` (the first row in view), if
// any; `next` the next header row in view after it, if any. `height` is the
// floating header's height.
std::optional<FloatingHeader> floating_header(std::optional<std::size_t> header,
                                              std::optional<std::size_t> next, double top, double height,
                                              const RowRectFn &rect);

// Where a row not on screen is estimated to be: rows of equal height filling `upper`.
RowSpan estimated_row(std::size_t row, std::size_t rows, double upper);

} // namespace zox_toolkit_appkit::lists
