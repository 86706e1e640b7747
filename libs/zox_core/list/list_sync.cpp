/*
 * Brings a native list in line with changed data and points its live cells at the new positions of
 * their rows. list_sync computes the display identities of both snapshots, diffs them and splices
 * or reloads, then refreshes the live cells, since a row that kept its identity may have a new
 * index. Keys and rebinds are called after the access that fetched the driver has closed.
 */
#include "zox_core/list/list_sync.h"

#include "zox_core/list/row_diff.h"
#include "zox_core/list/section_map.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/batch.h"

#include <unordered_map>

namespace zox_core::list {

namespace {

// Solves the layout from the snapshot alone instead of the live section map, so the old and new
// rows go through the same rules. Headers and supplements get tokens too, which makes the diff
// count display positions.
std::vector<std::uint64_t> display_tokens(const Snapshot &s, const SupplementFlags &flags) {
    std::function<std::uint64_t(std::size_t)> section_key;
    // Rows beyond a shorter list of section keys fall under key 0 instead of reading past its end.
    if (s.section_keys)
        section_key = [&](std::size_t i) { return i < s.section_keys->size() ? (*s.section_keys)[i] : 0; };
    DisplayLayout layout =
        DisplayLayout::solve(s.keys.size(), s.section_keys ? &section_key : nullptr, flags);
    return layout.tokens([&](std::size_t i) { return s.keys[i]; });
}

} // namespace

SyncOutcome list_sync(RNode node, const Snapshot &old_rows, const Snapshot &new_rows) {
    SharedDriver driver = with_tree([&](TreeOps &tree) { return tree.list_driver(node); });
    if (!driver)
        return SyncOutcome{};
    SupplementFlags flags = supplement_flags(driver->supplements);
    std::vector<std::uint64_t> before = display_tokens(old_rows, flags);
    std::vector<std::uint64_t> after = display_tokens(new_rows, flags);
    std::optional<std::vector<zox_spec::RowDelta>> ops = diff_rows(before, after);
    // No usable diff, for instance because of duplicate keys: the list reloads and the refresh
    // below is skipped.
    if (!ops) {
        list_reload(node);
        return SyncOutcome{SyncOutcome::Kind::Reloaded, 0};
    }
    SyncOutcome outcome;
    if (!ops->empty()) {
        // The size is read here because the deltas are moved away below.
        outcome = SyncOutcome{SyncOutcome::Kind::Spliced, ops->size()};
        // The diff speaks display positions: they go to the native list as they
        // are. Lists the tree would reload rather than splice still reload.
        bool reloads = driver->sections || bool(driver->supplements.empty);
        with_tree([&](TreeOps &tree) {
            if (reloads)
                tree.list_reload(node);
            else
                tree.list_splice_rows(node, std::move(*ops));
        });
    }
    // Runs even when the diff is empty: equal identities say nothing about whether the content
    // changed.
    list_refresh_rows(node);
    return outcome;
}

// Finds the row of each live cell by identity, not by position, and rebinds it to the current
// index. If a row is inserted above a section that began at data index 3, its header is rebound to
// 4.
void list_refresh_rows(RNode node) {
    SharedDriver driver;
    std::vector<LiveCell> live;
    with_tree([&](TreeOps &tree) {
        driver = tree.list_driver(node);
        if (driver)
            live = tree.list_live_cells(node);
    });
    if (!driver || live.empty())
        return;
    // Several live cells may carry the same identity, and each gets the target; if several rows
    // share one identity, the last one visited wins.
    std::unordered_multimap<std::uint64_t, std::size_t> by_identity;
    for (std::size_t k = 0; k < live.size(); ++k)
        by_identity.emplace(live[k].row, k);
    std::vector<std::optional<std::size_t>> target(live.size());
    auto give = [&](std::uint64_t identity, std::size_t value) {
        auto [from, to] = by_identity.equal_range(identity);
        for (auto it = from; it != to; ++it)
            target[it->second] = value;
    };
    if (SharedSectionMap map = section_map(node.node_id())) {
        for (std::size_t p = 0, n = map->len(); p < n; ++p) {
            DisplayRow row = *map->row(p);
            switch (row.kind) {
            case DisplayRow::Kind::Row:
                give(driver->row_key(row.value), row.value);
                break;
            case DisplayRow::Kind::Header:
                give(map->header_token_at(p).value_or(driver->row_key(row.value)), row.value);
                break;
            case DisplayRow::Kind::Supplement:
                give(supplement_identity(CellKind(row.value)), 0);
                break;
            }
        }
    } else {
        for (std::size_t i = 0, n = driver->row_count(); i < n; ++i)
            give(driver->row_key(i), i);
    }
    std::vector<zox_spec::NativeView> touched;
    for (std::size_t k = 0; k < live.size(); ++k) {
        // The cell's row is gone from the data, so the cell is neither rebound nor laid out.
        if (!target[k])
            continue;
        if ((live[k].kind == CellKind::Row || live[k].kind == CellKind::SectionHeader) && live[k].rebind)
            (*live[k].rebind)(*target[k]);
        touched.push_back(live[k].cell);
    }
    // One flush serves all rebinds and must precede the layouts, which would otherwise measure
    // earlier content.
    zox_reactive::flush_sync();
    with_tree([&](TreeOps &tree) {
        for (zox_spec::NativeView cell : touched)
            tree.list_layout_cell(node, cell);
    });
}

void list_splice(RNode node, std::vector<zox_spec::RowDelta> deltas) {
    with_tree([&](TreeOps &tree) { tree.list_splice(node, std::move(deltas)); });
}

void list_reload(RNode node) {
    with_tree([&](TreeOps &tree) { tree.list_reload(node); });
}

} // namespace zox_core::list
