/*
 * Holds the arithmetic and decisions of navigation apart from any widget: each function works from
 * its arguments and keeps no state. A sidebar menu is a list of rows in which section headers
 * stand between items, so row numbers and item numbers differ and must be converted through the
 * same row list. The other functions size pages, menus and rings, check orders and indices, and
 * turn a drag position into a drop.
 */
#include "zox_toolkit_appkit/nav/nav_rules.h"

#include "zox_spec/support/nav_drag.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zox_toolkit_appkit::nav {

// A header row carries no item number. Titles A, B, C with section X on the second give the rows
// A, X, B, C, so item 1 is at row 2. `sections` may be shorter than `titles`.
std::vector<Row> rebuild_rows(std::span<const std::string> titles,
                              std::span<const std::optional<std::string>> sections) {
    std::vector<Row> rows;
    rows.reserve(titles.size());
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (i < sections.size() && sections[i])
            rows.push_back(Row{std::nullopt, *sections[i]});
        rows.push_back(Row{i, titles[i]});
    }
    return rows;
}

// A negative row, a row past the end and a header all give none.
std::optional<std::size_t> item_of_row(std::span<const Row> rows, long row) {
    if (row < 0 || std::size_t(row) >= rows.size())
        return std::nullopt;
    return rows[std::size_t(row)].item;
}

std::optional<std::size_t> row_of_item(std::span<const Row> rows, std::size_t item) {
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r].item == item)
            return r;
    return std::nullopt;
}

zox_geometry::Size menu_natural_size(std::size_t items, std::optional<double> width,
                                     std::optional<double> height) {
    // Five items without a set size make 220 by 172, from 32 * 5 + 12.
    return {width.value_or(220.0), height.value_or(32.0 * double(items) + 12.0)};
}

zox_geometry::Rect page_frame(double width, double height, bool header_showing) {
    double t = header_showing ? kHeaderHeight : 0.0;
    return {0.0, t, width, std::max(height - t, 0.0)};
}

zox_geometry::Size page_reported(double width, double height, double top_inset) {
    return {width, std::max(height - top_inset, 0.0)};
}

bool is_permutation(std::span<const std::size_t> order, std::size_t count) {
    if (order.size() != count)
        return false;
    // With equal lengths, no repeats and no entry out of range, each index must occur exactly
    // once. The range test comes first because it guards the read of `seen`.
    std::vector<bool> seen(count, false);
    for (std::size_t i : order) {
        if (i >= count || seen[i])
            return false;
        seen[i] = true;
    }
    return true;
}

std::optional<std::size_t> tab_to_select(std::size_t top, std::size_t tabs) {
    // Also keeps `tabs - 1` from wrapping round.
    if (tabs == 0)
        return std::nullopt;
    return std::min(top, tabs - 1);
}

double badge_point_size(double title_points) {
    return std::max(title_points - 2.0, 9.0);
}

// The first entry for the item that has a state wins. An entry of None counts the same as no
// entry.
std::optional<zox_spec::NavProgress> progress_of(std::span<const zox_spec::NavProgress> list,
                                                 std::size_t item) {
    for (const auto &p : list)
        if (p.item == item && p.state != zox_spec::NavProgress::State::None)
            return p;
    return std::nullopt;
}

bool same_progress(const std::optional<zox_spec::NavProgress> &a,
                   const std::optional<zox_spec::NavProgress> &b) {
    if (!a || !b)
        return !a && !b;
    if (a->state != b->state)
        return false;
    // The fraction matters in the Fraction state alone, so a leftover value in another state makes
    // no difference.
    return a->state != zox_spec::NavProgress::State::Fraction || a->fraction == b->fraction;
}

std::optional<std::size_t> parse_row(std::string_view text) {
    // std::from_chars does not accept a plus sign, so one is removed first. "+7" gives 7, while
    // "+", "-1", "7a" and a number too large for size_t give none.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::size_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Measures how much of its box an icon's opaque pixels fill, from the alpha in each pixel's fourth
// byte. For a 100 by 100 image with an opaque area of 50 by 40, shown at 20 by 20 points, the
// larger side is 10 of 20, so 0.5. Unusable sizes give 1.
double fill_factor(std::span<const std::uint8_t> pixels, int width, int height, int stride, double points_w,
                   double points_h) {
    if (width <= 0 || height <= 0 || stride < 4 * width ||
        pixels.size() < std::size_t(stride) * std::size_t(height))
        return 1.0;
    // The bounds start inside out, so an image with no opaque pixel is caught below. `right` and
    // `bottom` lie one past the last pixel.
    int left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t *row = pixels.data() + std::size_t(y) * std::size_t(stride);
        for (int x = 0; x < width; ++x)
            if (row[4 * x + 3] >= kOpaqueAlpha) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    }
    if (right <= left || bottom <= top)
        return 1.0;
    double w = std::max(points_w, 1.0), h = std::max(points_h, 1.0);
    double box = std::max(double(right - left) / width * w, double(bottom - top) / height * h);
    return std::clamp(box / std::max(w, h), 0.25, 1.0);
}

RingShape ring_shape(double width, double height) {
    RingShape r;
    r.side = std::max(std::min(width, height), 0.0);
    r.centre_x = width / 2;
    r.centre_y = height / 2;
    // The inset is at most half the side, so the ellipse cannot get a negative size. A side of 16
    // gives 13 across, a side of 2 gives 0.
    double inset = std::min(r.side / 2, 1.5);
    r.ellipse = {inset, inset, r.side - 2 * inset, r.side - 2 * inset};
    return r;
}

double ring_stroke_end(const zox_spec::NavProgress &p) {
    if (p.state == zox_spec::NavProgress::State::Indeterminate)
        return kRingIndeterminateEnd;
    if (p.state == zox_spec::NavProgress::State::None)
        return 0.0;
    // std::fmax passes over NaN, so a NaN fraction gives 0, which std::clamp would not ensure.
    return std::fmin(std::fmax(p.fraction, 0.0), 1.0);
}

// Decides what dropping the dragged row at the proposed place would do. A Drop left at its
// defaults means that the gap search found no place.
Drop evaluate_drop(std::span<const Row> rows, const std::vector<bool> &movable,
                   const std::vector<bool> &regroup_only, bool regroup, std::size_t dragged_row,
                   std::size_t proposed, bool onto) {
    namespace nd = zox_spec::nav_drag;
    std::vector<nd::Row> shown;
    shown.reserve(rows.size());
    for (const Row &r : rows)
        shown.push_back(r.item ? nd::Row::item_row(*r.item) : nd::Row::group_header());
    // std::vector<bool> packs its bits and offers no plain array, so the flags are copied into
    // bytes.
    std::vector<std::uint8_t> flags(movable.size()), pinned(regroup_only.size());
    for (std::size_t i = 0; i < movable.size(); ++i)
        flags[i] = movable[i] ? 1 : 0;
    for (std::size_t i = 0; i < regroup_only.size(); ++i)
        pinned[i] = regroup_only[i] ? 1 : 0;
    Drop d;
    if (!regroup) {
        std::optional<nd::ReorderGap> g = nd::reorder_gap(shown, flags, dragged_row, proposed, onto);
        if (!g)
            return d;
        d.gap = g->gap;
        d.dragged = g->dragged;
        // A gap without a destination still reports where the row would go, but as no change.
        if (g->destination) {
            d.kind = Drop::Kind::Reorder;
            d.target = *g->destination;
        } else {
            d.kind = Drop::Kind::NoChange;
        }
        return d;
    }
    std::optional<nd::RegroupGap> g = nd::regroup_gap(shown, flags, pinned, dragged_row, proposed, onto);
    if (!g)
        return d;
    d.gap = g->gap;
    d.dragged = g->dragged;
    // The gaps just before and just after a row both leave it where it is: 3 and 4 for row 3. Such
    // a drop still regroups if `following` is set.
    bool in_place = g->gap == dragged_row || g->gap == dragged_row + 1;
    if (in_place && !g->following) {
        d.kind = Drop::Kind::NoChange;
        return d;
    }
    d.kind = Drop::Kind::Regroup;
    d.following = g->following ? std::optional<std::size_t>(g->following) : std::nullopt;
    d.section_first = g->group_first;
    return d;
}

} // namespace zox_toolkit_appkit::nav
