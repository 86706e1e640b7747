#pragma once
// The sidebar's and the navigation host's rules, apart from the widgets: the
// shown rows of a sidebar, its natural size, page frames under the header bar,
// page reorders, tab labels, icon fill factors and the progress ring's shape.
#include "zox_geometry/space/rect.h"
#include "zox_geometry/space/size.h"
#include "zox_spec/props/node_props.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zox_toolkit_appkit::nav {

// One shown row: an item row holds its item, a section header none.
struct Row {
    std::optional<std::size_t> item;
    std::string label;
    friend bool operator==(const Row &, const Row &) = default;
};

// A header before each item whose section text is present, then the item.
std::vector<Row> rebuild_rows(std::span<const std::string> titles,
                              std::span<const std::optional<std::string>> sections);
// Nothing for a header, a negative or an out-of-range row.
std::optional<std::size_t> item_of_row(std::span<const Row> rows, long row);
std::optional<std::size_t> row_of_item(std::span<const Row> rows, std::size_t item);

// A list entry, absent past the list's end.
template <class T> std::optional<T> entry(const std::vector<std::optional<T>> &list, std::size_t i) {
    return i < list.size() ? list[i] : std::nullopt;
}
inline bool flag(const std::vector<bool> &list, std::size_t i) {
    return i < list.size() && list[i];
}

// 220 wide, 32 per item plus 12 high, where nothing is proposed; headers are not counted.
zox_geometry::Size menu_natural_size(std::size_t items, std::optional<double> width,
                                     std::optional<double> height);

// The header bar over stacked pages, and the frame of a page below it.
constexpr double kHeaderHeight = 34.0;
zox_geometry::Rect page_frame(double width, double height, bool header_showing);
// The size a page reports: its height less its top inset.
zox_geometry::Size page_reported(double width, double height, double top_inset);

// Whether `order` names every index below `count` exactly once.
bool is_permutation(std::span<const std::size_t> order, std::size_t count);

// The tab that shows after labelling: the top index, kept within the tabs.
std::optional<std::size_t> tab_to_select(std::size_t top, std::size_t tabs);

// A badge's point size: the title's less 2, never below 9.
double badge_point_size(double title_points);

// Two progress states are equal in kind; fractions only when exactly equal.
bool same_progress(const std::optional<zox_spec::NavProgress> &a,
                   const std::optional<zox_spec::NavProgress> &b);
std::optional<zox_spec::NavProgress> progress_of(std::span<const zox_spec::NavProgress> list,
                                                 std::size_t item);

// Where a dragged row may land: refused, no change (back where it is), a
// reorder within its run of movable items, or (in regroup mode) a move into
// another section; `gap` is the row the drop goes before.
struct Drop {
    enum class Kind : std::uint8_t { Refused, NoChange, Reorder, Regroup };
    Kind kind = Kind::Refused;
    std::size_t gap = 0;
    std::size_t dragged = 0;              // items, not rows
    std::size_t target = 0;               // a reorder: the item now at the destination
    std::optional<std::size_t> following; // a regroup: the item after the drop, none at the end
    std::size_t section_first = 0;        // a regroup: the target section's first item
    friend bool operator==(const Drop &, const Drop &) = default;
};
// `onto`: the proposal is onto the row at `proposed` rather than before it.
Drop evaluate_drop(std::span<const Row> rows, const std::vector<bool> &movable,
                   const std::vector<bool> &regroup_only, bool regroup, std::size_t dragged_row,
                   std::size_t proposed, bool onto);

// An unsigned decimal, optionally after a "+"; nothing for a sign alone,
// other characters or overflow.
std::optional<std::size_t> parse_row(std::string_view text);

// How much of its canvas an icon's artwork fills: the opaque pixels' box (alpha
// 25 or more; alpha at byte 3 of each 4-byte pixel) over the canvas, by the
// larger side, in 0.25..1. An empty or fully transparent image fills it all.
constexpr std::uint8_t kOpaqueAlpha = 25;
double fill_factor(std::span<const std::uint8_t> pixels, int width, int height, int stride, double points_w,
                   double points_h);

// The progress ring over an icon of a host size: a centred square, its
// ellipse inset 1.5 points (or half the side).
struct RingShape {
    double side = 0;
    double centre_x = 0, centre_y = 0;
    zox_geometry::Rect ellipse; // within the square
    friend bool operator==(const RingShape &, const RingShape &) = default;
};
RingShape ring_shape(double width, double height);
constexpr double kRingTurnSeconds = 0.9;
constexpr double kRingIndeterminateEnd = 0.25;
// The stroke end a progress state draws: the fraction within 0..1, a quarter while indeterminate.
double ring_stroke_end(const zox_spec::NavProgress &p);

} // namespace zox_toolkit_appkit::nav
