/*
 * Checks a proposed drop position against the sidebar's rows and answers with the gap to use, or
 * nothing when the drop is refused. A gap is an index between rows: gap i lies before row i, and
 * rows.size() lies after the last.
 */
#include "zox_spec/support/nav_drag.h"

#include <algorithm>

namespace zox_spec::nav_drag {

namespace {

// A key beyond the flags counts as not set.
bool flag_set(Flags flags, ItemKey key) {
    return key < flags.size() && (flags[key] & 1) != 0;
}

bool movable_item(std::span<const Row> rows, Flags flags, std::size_t index) {
    return index < rows.size() && !rows[index].header && flag_set(flags, rows[index].item);
}

} // namespace

std::optional<ReorderGap> reorder_gap(std::span<const Row> rows, Flags flags, std::size_t dragged,
                                      std::size_t proposed_gap, bool side) {
    if (!movable_item(rows, flags, dragged))
        return std::nullopt;
    std::size_t start = dragged;
    while (start > 0 && movable_item(rows, flags, start - 1))
        --start;
    // The bounds test in movable_item ends this loop at the last row.
    std::size_t end = dragged + 1;
    while (movable_item(rows, flags, end))
        ++end;

    std::size_t gap = std::clamp(proposed_gap, start, end);
    // Gaps are counted with the dragged row still in place: row 2 dropped at gap 5 ends at row 4,
    // while gaps 2 and 3 both leave it at row 2.
    std::size_t destination = gap > dragged ? gap - 1 : gap;
    ReorderGap answer{rows[dragged].item, gap, std::nullopt, gap == proposed_gap ? side : true};
    if (destination != dragged && destination < rows.size() && !rows[destination].header)
        answer.destination = rows[destination].item;
    return answer;
}

std::optional<RegroupGap> regroup_gap(std::span<const Row> rows, Flags flags, Flags pinned,
                                      std::size_t dragged, std::size_t proposed_gap, bool side) {
    if (!movable_item(rows, flags, dragged))
        return std::nullopt;
    std::size_t gap = std::min(proposed_gap, rows.size());
    // With side set, a gap just before a header moves past it, into the group below.
    if (side && proposed_gap < rows.size() && rows[proposed_gap].header)
        gap = proposed_gap + 1;

    // The target group begins after the nearest header above the gap.
    std::size_t start = 0;
    bool found_header = false;
    for (std::size_t i = gap; i > 0; --i) {
        if (rows[i - 1].header) {
            start = i;
            found_header = true;
            break;
        }
    }
    // Items above the first header form a group of their own.
    if (!found_header && (rows.empty() || rows[0].header))
        return std::nullopt;
    std::size_t end = start;
    while (end < rows.size() && !rows[end].header)
        ++end;
    if (start == end)
        return std::nullopt; // the group's first row is not an item
    // One item that may not be moved closes the whole group to drops.
    for (std::size_t i = start; i < end; ++i)
        if (!flag_set(flags, rows[i].item))
            return std::nullopt;

    RegroupGap answer{rows[dragged].item, rows[start].item, gap, std::nullopt,
                      gap == proposed_gap ? side : true};
    bool own_group = dragged >= start && dragged < end;
    if (own_group) {
        if (flag_set(pinned, rows[dragged].item))
            return std::nullopt;
        if (gap == dragged || gap == dragged + 1)
            return answer; // a move in place
    }
    if (gap < rows.size() && !rows[gap].header)
        answer.following = rows[gap].item;
    return answer;
}

} // namespace zox_spec::nav_drag
