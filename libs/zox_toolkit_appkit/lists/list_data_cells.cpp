// The data keeper's cells: binding, recycling and releasing them, the lines
// between rows, the floating section header, the pass over the rows in view,
// and the measured heights of rows.
#include "zox_toolkit_appkit/lists/list_data.h"

#include "zox_core/tree/tree_access.h"

#include <algorithm>
#include <cmath>

namespace zox_toolkit_appkit::lists {

using zox_spec::NativeView;

namespace {

bool tree_free_now() {
    // The callback does nothing: only the answer whether the tree could be entered matters.
    return zox_core::with_tree_if_free([](zox_core::TreeOps &) {});
}

// Delivers pending native events and runs deferred jobs before a cell is bound.
void settle_tree() {
    zox_core::try_with_tree([](zox_core::TreeOps &) {});
}

// A shown row as the source has it.
struct SourceRow {
    // Index in the source, which differs from the list's position while a splice is partly
    // applied.
    std::size_t row = 0;
    bool header = false;
    bool supplement = false;
};

std::optional<SourceRow> source_row_of(const ListData &data, const zox_spec::ListSource &source,
                                       std::size_t position) {
    std::optional<std::size_t> row = data.source_row(position);
    // A position without a source row yields nothing, so callers must not ask the source about it.
    if (!row)
        return std::nullopt;
    return SourceRow{*row, source.is_header && (*source.is_header)(*row),
                     source.is_supplement && (*source.is_supplement)(*row)};
}

std::uint64_t key_of(const zox_spec::ListSource &source, std::size_t row) {
    // Heights are stored under this key. With a key function they follow a row that moves; without
    // one they belong to the index.
    return source.key ? (*source.key)(row) : std::uint64_t(row);
}

} // namespace

void ListData::bind_cell(NativeView cell, std::size_t position) {
    if (released_)
        return;
    RowPass pass;
    // A local copy, because release() resets source_ and the source's functions called below may
    // lead back into this object.
    std::optional<zox_spec::ListSource> source = copy_source();
    if (!source || !source->bind)
        return;
    std::optional<SourceRow> shown = source_row_of(*this, *source, position);
    if (!shown)
        return;
    auto [row, header, supplement] = *shown;
    surface_->set_cell_selectable(cell, !header && !supplement);
    surface_->set_cell_line_below(cell, !supplement && line_below(row));
    // Headers and supplements take the other branch even in a fixed-height list. Before anything
    // is measured a header gets 28 and a supplement 44, the starting values of the two estimates.
    if (!flags_.variable_heights && !header && !supplement) {
        surface_->set_cell_height(cell, flags_.row_height);
    } else {
        // The row's measured height when known, else the estimate, until its content is measured.
        auto known = heights_.find(key_of(*source, row));
        surface_->set_cell_height(cell, known != heights_.end() ? known->second
                                        : header                ? header_height_
                                                                : row_estimate_);
    }
    // The source is asked to bind either way. With the tree free, pending work is settled first
    // and the height measured at once; with the tree in use, the cell is marked pending and
    // visible_rows_pass binds and measures it later.
    bool free = tree_free_now();
    if (free)
        settle_tree();
    (*source->bind)(row, cell);
    if (free) {
        pending_cells_.erase(cell.raw);
        note_row_height(position, cell);
    } else {
        // GTK binds on its own layout, not only after our changes: ask for the pass that binds it again.
        pending_cells_.insert(cell.raw);
        post_visible_rows();
    }
}

void ListData::unbind_cell(NativeView cell) {
    if (released_)
        return;
    // Recycling waits for a later turn, so a cell that is unbound and bound again at once keeps
    // its content and its key.
    post([cell](ListData &self) {
        // Bound again meanwhile: GTK kept it on screen. (The cell itself may be gone: only compared.)
        for (const auto &[row, bound] : self.surface_->bound_cells())
            if (bound == cell)
                return;
        self.cell_keys_.erase(cell.raw);
        self.pending_cells_.erase(cell.raw);
        std::optional<zox_spec::ListSource> source = self.copy_source();
        if (source && source->recycle)
            (*source->recycle)(cell);
    });
}

void ListData::teardown_cell(NativeView cell) {
    // Forgotten right away, unlike in unbind_cell, and before the source releases the cell: its
    // raw value must not stay behind as a key for something that no longer exists.
    cell_keys_.erase(cell.raw);
    pending_cells_.erase(cell.raw);
    if (released_)
        return;
    std::optional<zox_spec::ListSource> source = copy_source();
    if (source && source->release)
        (*source->release)(cell);
}

bool ListData::line_below(std::size_t row) const {
    if (!source_ || !source_->is_supplement)
        return true;
    const auto &supplement = *source_->is_supplement;
    // With four rows and a supplement at 2, rows 0 and 3 have a line, 1 and 2 do not. The count is
    // checked first so the source is never asked about a row past its end.
    return !supplement(row) && !(row + 1 < source_count() && supplement(row + 1));
}

// Rows already shown keep their lines right when a supplement arrives or leaves beside them.
void ListData::refresh_lines() {
    // While a splice map exists, list positions are not source rows, and line_below expects source
    // rows.
    if (!source_ || !source_->is_supplement || shown_)
        return;
    std::size_t c = source_count();
    for (const auto &[row, cell] : surface_->bound_cells())
        if (row < c)
            surface_->set_cell_line_below(cell, line_below(row));
}

void ListData::hide_floating() {
    // The surface is told only on the change from shown to hidden. floating_row_ is kept, so
    // showing the same header again needs no new bind.
    if (std::exchange(floating_shown_, false))
        surface_->show_floating(false, 0, 0);
}

void ListData::update_floating() {
    if (!flags_.floats_groups || released_)
        return;
    std::optional<zox_spec::ListSource> source = copy_source();
    zox_spec::NativeView cell = surface_->floating_cell();
    std::size_t c = source_count();
    // The searches below use list positions as source rows, which holds only when both counts
    // agree and no splice map is in place.
    if (!source || !source->is_header || cell.is_null() || c == 0 || c != surface_->rows() || shown_)
        return hide_floating();
    ScrollState s = surface_->scroll();
    Spans spans = surface_->bound_spans();
    auto [first, length] = visible_span(spans, s);
    if (length == 0 || first >= c)
        return hide_floating();
    const auto &is_header = *source->is_header;
    // The header above the top, searched upwards; scrolling down searches only
    // the rows the top passed since the last search.
    std::optional<std::size_t> header;
    std::size_t stop = 0;
    // If the last search had its top at 10 and found header 4, a top now at 13 checks only 13, 12
    // and 11, and keeps 4 when none is a header. After scrolling up, the old result may lie below
    // the top, so the search runs down to row 0.
    if (floating_scan_ && floating_scan_->first <= first) {
        header = floating_scan_->header;
        stop = floating_scan_->first + 1;
    }
    for (std::size_t r = first + 1; r-- > stop;)
        if (is_header(r)) {
            header = r;
            break;
        }
    floating_scan_ = FloatingScan{first, header};
    std::optional<std::size_t> next;
    // Looks one row past those in view, within the count: a top of 10 with 5 rows in view checks
    // 11 to 15. This is the header that can push the floating one.
    for (std::size_t r = first + 1; r < std::min(c, first + length + 1); ++r)
        if (is_header(r)) {
            next = r;
            break;
        }
    // Content is bound only when the header changes; plain scrolling within a section just
    // recomputes the offset.
    if (header != floating_row_ && header) {
        // Its content is built by the core: only while the tree is free, else on a later turn.
        bool busy_tree = zox_core::has_tree() && !tree_free_now();
        if (busy_tree) {
            post_once(&ListData::floating_posted_, [](ListData &self) { self.update_floating(); });
            return;
        }
        if (zox_core::has_tree())
            settle_tree();
        const auto &bind = source->bind_pinned ? source->bind_pinned : source->bind;
        if (!bind)
            return hide_floating();
        (*bind)(*header, cell);
        // Recorded only after the bind. If the bind was put off or there is no bind function, the
        // next update still sees a different header and tries again.
        floating_row_ = header;
        std::optional<double> h = source->height ? (*source->height)(cell) : std::nullopt;
        floating_height_ = h && usable_height(*h) ? *h : header_height_;
    }
    std::optional<FloatingHeader> f = floating_header(header, next, s.y, floating_height_,
                                                      [&](std::size_t r) { return row_rect(r, spans); });
    if (!f)
        return hide_floating();
    floating_shown_ = true;
    surface_->show_floating(true, f->offset, floating_height_);
}

void ListData::post_visible_rows() {
    post_once(&ListData::visible_posted_, [](ListData &self) { self.visible_rows_pass(); });
}

void ListData::visible_rows_pass() {
    // Held changes go in first, so the positions read from the surface below belong to the rows
    // after them.
    apply_held();
    {
        RowPass pass;
        std::optional<zox_spec::ListSource> source = copy_source();
        for (const auto &[position, cell] : surface_->bound_cells()) {
            // Removed before the checks, so a cell whose row is gone does not stay pending. Cells
            // that were not pending are left as they are.
            bool was_pending = pending_cells_.erase(cell.raw) > 0;
            if (!was_pending || !source || !source->bind)
                continue;
            std::optional<std::size_t> row = source_row(position);
            if (!row)
                continue;
            (*source->bind)(*row, cell);
            note_row_height(position, cell);
        }
    }
    report_viewport();
    update_floating();
    if (zox_core::has_tree())
        zox_core::try_with_tree([](zox_core::TreeOps &) {});
    // The settle request lives on while a height or settle job still waits, since that job may
    // move the rows it aims at; otherwise it ends here.
    if (!heights_posted_ && !settle_posted_)
        settle_.kind = SettleRequest::Kind::None;
}

void ListData::note_row_height(std::size_t position, NativeView cell) {
    std::optional<zox_spec::ListSource> source = copy_source();
    if (!source || !source->height)
        return;
    std::optional<SourceRow> shown = source_row_of(*this, *source, position);
    if (!shown)
        return;
    auto [row, header, supplement] = *shown;
    // Plain rows of a fixed-height list keep flags_.row_height, but its headers and supplements
    // are still measured.
    if (!flags_.variable_heights && !header && !supplement)
        return;
    std::optional<double> h = (*source->height)(cell);
    if (!h || !usable_height(*h))
        return;
    std::uint64_t key = key_of(*source, row);
    cell_keys_[cell.raw] = key;
    heights_[key] = *h;
    // The latest measured header and plain row become the estimates for rows not measured yet.
    // Supplements are left out so that they do not distort the plain rows' estimate.
    if (header)
        header_height_ = *h;
    else if (!supplement)
        row_estimate_ = *h;
    if (height_changed(surface_->cell_height(cell), *h)) {
        surface_->set_cell_height(cell, *h);
        post_row_heights();
    }
}

void ListData::row_resized(NativeView cell, double height) {
    // The floating header's content changed height: it shows at the new one.
    if (floating_row_ && !cell.is_null() && cell == surface_->floating_cell()) {
        if (usable_height(height) && std::abs(height - floating_height_) > kHeightSlack) {
            floating_height_ = height;
            if (floating_shown_)
                update_floating();
        }
        // Returns even when nothing changed: the floating cell is not a row's cell, and its height
        // must not enter heights_.
        return;
    }
    auto found = cell_keys_.find(cell.raw);
    if (found == cell_keys_.end() || !usable_height(height))
        return;
    // Only stored here; the surface gets it in apply_row_heights, so several cells resized in one
    // turn share a single pass.
    heights_[found->second] = height;
    post_row_heights();
}

void ListData::post_row_heights() {
    post_once(&ListData::heights_posted_, [](ListData &self) { self.apply_row_heights(); });
}

void ListData::apply_row_heights() {
    apply_held();
    std::optional<zox_spec::ListSource> source = copy_source();
    if (!source)
        return;
    std::vector<std::pair<std::size_t, NativeView>> cells = surface_->bound_cells();
    auto [first, length] = visible_span(surface_->bound_spans(), surface_->scroll());
    // Bound cells outside this range are skipped, though their heights stay in heights_ for a
    // later pass or bind.
    RowRange range = height_check_range(first, length, surface_->rows(), source_count());
    bool changed = false;
    for (const auto &[row, cell] : cells) {
        if (row < range.begin || row >= range.end)
            continue;
        auto key = cell_keys_.find(cell.raw);
        if (key == cell_keys_.end())
            continue;
        auto h = heights_.find(key->second);
        if (h != heights_.end() && height_changed(surface_->cell_height(cell), h->second)) {
            surface_->set_cell_height(cell, h->second);
            changed = true;
        }
    }
    // New heights shift the rows, so a pending programmatic scroll is landed again before the
    // viewport is reported. With no change and no settle job waiting, the request is finished.
    if (changed) {
        land_settling();
        report_viewport();
    } else if (!settle_posted_) {
        settle_.kind = SettleRequest::Kind::None;
    }
}

} // namespace zox_toolkit_appkit::lists
