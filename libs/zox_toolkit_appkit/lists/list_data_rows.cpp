// The data keeper's rows: installing a source, reloads and splices (held while
// the list produces rows or changes, and applied on a later turn), the row keys
// that follow them, and the selection kept by key.
#include "zox_toolkit_appkit/lists/list_data.h"

#include "zox_toolkit_appkit/lists/detail/flag_scope.h"

#include "zox_process/log/log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zox_toolkit_appkit::lists {

using detail::FlagScope;

void ListData::attach(const zox_spec::ListSource &source) {
    source_ = source;
    held_.reset();
    shown_.reset();
    // Heights belong to the rows of one source; a new source measures afresh.
    heights_.clear();
    cell_keys_.clear();
    hide_floating();
    floating_row_.reset();
    floating_scan_.reset();
    reload_rows();
    post_visible_rows();
}

void ListData::reload() {
    apply_held();
    change_rows(std::nullopt);
    post_visible_rows();
}

void ListData::splice(const std::vector<RowDelta> &edits) {
    apply_held();
    change_rows(edits);
    post_visible_rows();
}

void ListData::change_rows(const std::optional<std::vector<RowDelta>> &edits) {
    if (row_pass_depth() == 0 && !busy_) {
        if (edits)
            splice_rows(*edits);
        else
            reload_rows();
        return;
    }
    if (!held_)
        held_ = HeldRows{};
    held_->hold(edits);
    if (!busy_)
        map_held();
    post_held();
}

void ListData::post_held() {
    post_once(&ListData::held_posted_, [](ListData &self) {
        if (row_pass_depth() > 0 || self.busy_)
            self.post_held();
        else
            self.apply_held();
    });
}

void ListData::apply_held() {
    if (row_pass_depth() > 0 || busy_ || !held_)
        return;
    HeldRows held = std::move(*held_);
    held_.reset();
    shown_.reset();
    if (!held.edits)
        reload_rows();
    else
        splice_rows(*held.edits);
    if (held.selection)
        select_rows(rows_with_keys(source_keys(), *held.selection));
    post_visible_rows();
}

void ListData::map_held() {
    if (held_ && held_->edits)
        shown_ = SpliceRows::build(surface_->rows(), *held_->edits);
    else
        shown_.reset();
}

void ListData::splice_rows(const std::vector<RowDelta> &edits) {
    std::size_t shown = surface_->rows();
    std::size_t c = source_count();
    if (!splice_fits(shown, edits, c)) {
        ZOX_LOG_AT(zox_process::log::Level::Warn, "zox_toolkit_appkit",
                   "zox-toolkit-appkit: a list splice of " + std::to_string(edits.size()) +
                       " rows does not fit the " + std::to_string(shown) + " rows shown; reloading");
        reload_in_place();
        return;
    }
    // The map is built only if the list asks for a row midway (it costs the whole row count).
    shown_.reset();
    std::unordered_set<std::uintptr_t> refill; // cells of rows replaced in place
    splicing_ = Splicing{&edits, shown, 0};
    {
        FlagScope busy(busy_, true);
        FlagScope quiet(quiet_selection_, true);
        struct EndSplice {
            std::optional<Splicing> &s;
            ~EndSplice() { s.reset(); }
        } end{splicing_};
        for (std::size_t i = 0; i < edits.size();) {
            const RowDelta &e = edits[i];
            if (e.kind == RowDelta::Kind::Move) {
                if (shown_)
                    shown_->apply(e);
                ++splicing_->applied;
                surface_->move(e.at, e.to);
                ++i;
                continue;
            }
            // Rows removed side by side, then rows inserted where they were,
            // reach the list as one replacement: in view, new rows take the
            // place of the old ones instead of the view following the rows
            // that stay. As many rows as were removed and inserted keep their
            // places (GTK rebuilds no row widget for them): unselected, their
            // cells bind again to the new rows once the splice is through.
            RowRun run = row_run(edits, i);
            for (std::size_t k = i; k < i + run.edits; ++k) {
                if (shown_)
                    shown_->apply(edits[k]);
                ++splicing_->applied;
            }
            std::size_t kept = std::min(run.removed, run.added);
            if (kept > 0) {
                auto replaced = [&](std::size_t row) { return row >= run.at && row < run.at + kept; };
                for (const auto &[position, cell] : surface_->bound_cells())
                    if (replaced(position))
                        refill.insert(cell.raw);
                std::vector<std::size_t> selected = surface_->selected();
                if (std::erase_if(selected, replaced) > 0)
                    surface_->select(selected);
            }
            if (run.removed != kept || run.added != kept)
                surface_->replace(run.at + kept, run.removed - kept, run.added - kept);
            i += run.edits;
        }
    }
    shown_.reset();
    refresh_keys_after(edits);
    if (!refill.empty())
        for (const auto &[position, cell] : surface_->bound_cells())
            if (refill.contains(cell.raw))
                surface_->bind_again(cell);
    refresh_lines();
    floating_row_.reset();
    floating_scan_.reset();
    map_held();
}

// The keys follow the edits; only the rows they brought in ask the source
// (marked by a stand-in key; a real key equal to it is merely asked again).
void ListData::refresh_keys_after(const std::vector<RowDelta> &edits) {
    constexpr std::uint64_t kAsk = ~std::uint64_t(0);
    std::size_t c = source_count();
    std::vector<std::uint64_t> &keys = shown_keys_;
    for (const RowDelta &e : edits) {
        switch (e.kind) {
        case RowDelta::Kind::Insert:
            if (e.at <= keys.size())
                keys.insert(keys.begin() + std::ptrdiff_t(e.at), kAsk);
            break;
        case RowDelta::Kind::Remove:
            if (e.at < keys.size())
                keys.erase(keys.begin() + std::ptrdiff_t(e.at));
            break;
        case RowDelta::Kind::Move:
            if (e.at < keys.size() && e.to < keys.size()) {
                std::uint64_t k = keys[e.at];
                keys.erase(keys.begin() + std::ptrdiff_t(e.at));
                keys.insert(keys.begin() + std::ptrdiff_t(e.to), k);
            }
            break;
        }
    }
    if (keys.size() != c || !source_->key) {
        keys = source_keys();
        return;
    }
    for (std::size_t r = 0; r < c; ++r)
        if (keys[r] == kAsk)
            keys[r] = (*source_->key)(r);
}

// A splice that does not fit: everything again, keeping the selection by key and the scroll position.
void ListData::reload_in_place() {
    std::vector<std::uint64_t> selected;
    for (std::size_t r : surface_->selected())
        if (r < shown_keys_.size())
            selected.push_back(shown_keys_[r]);
    double y = surface_->scroll().y;
    {
        FlagScope busy(busy_, true);
        FlagScope quiet(quiet_selection_, true);
        shown_.reset();
        surface_->reset(source_count());
        shown_keys_ = source_keys();
        surface_->select(rows_with_keys(shown_keys_, selected));
        if (std::abs(surface_->scroll().y - y) > kHeightSlack)
            surface_->scroll_to(y);
    }
    refresh_lines();
    floating_row_.reset();
    floating_scan_.reset();
    map_held();
}

void ListData::reload_rows() {
    std::vector<std::uint64_t> selected;
    for (std::size_t r : surface_->selected())
        if (r < shown_keys_.size())
            selected.push_back(shown_keys_[r]);
    bool rebind = false;
    {
        FlagScope quiet(quiet_selection_, true);
        {
            FlagScope busy(busy_, true);
            std::vector<std::uint64_t> old = shown_keys_;
            if (!source_) {
                shown_keys_.clear();
                surface_->reset(0);
            } else {
                shown_keys_ = source_keys();
                const std::vector<std::uint64_t> &now = shown_keys_;
                // Heights of rows that left the source go with them.
                if (!heights_.empty()) {
                    std::unordered_set<std::uint64_t> present;
                    for (std::uint64_t key : now)
                        if (heights_.contains(key))
                            present.insert(key);
                    std::erase_if(heights_,
                                  [&](const auto &entry) { return !present.contains(entry.first); });
                }
                bool permuted = !now.empty() && now.size() == old.size() && now.size() == surface_->rows() &&
                                now != old && is_permutation_of(now, old);
                bool realised = permuted;
                if (permuted) {
                    std::unordered_set<std::size_t> bound;
                    for (const auto &[row, cell] : surface_->bound_cells())
                        bound.insert(row);
                    for (std::size_t p = 0; p < now.size() && realised; ++p)
                        realised = now[p] == old[p] || bound.contains(p);
                }
                if (realised) {
                    // Row widgets keep their state: the rows move instead of reloading.
                    for (auto [from, to] : permutation_moves(old, now))
                        surface_->move(from, to);
                } else if (!now.empty() && now.size() == surface_->rows()) {
                    // As many rows as shown: the list keeps its row widgets and
                    // every bound cell binds again to the row at its place. A
                    // reset would make GTK drop and rebuild each of them.
                    rebind = true;
                } else {
                    surface_->reset(now.size());
                }
            }
        }
        if (rebind) {
            shown_.reset();
            for (const auto &[position, cell] : surface_->bound_cells())
                surface_->bind_again(cell);
        }
        surface_->select(rows_with_keys(shown_keys_, selected));
    }
    refresh_lines();
    floating_row_.reset();
    floating_scan_.reset();
    map_held();
}

void ListData::select(const std::vector<std::size_t> &rows) {
    apply_held();
    if (!held_) {
        select_rows(rows);
        return;
    }
    std::vector<std::uint64_t> keys;
    std::size_t c = source_count();
    for (std::size_t r : rows)
        if (r < c)
            keys.push_back(source_->key ? (*source_->key)(r) : std::uint64_t(r));
    held_->selection = std::move(keys);
}

void ListData::select_rows(const std::vector<std::size_t> &rows) {
    FlagScope quiet(quiet_selection_, true);
    surface_->select(rows);
}

} // namespace zox_toolkit_appkit::lists
