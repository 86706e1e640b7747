// The recording toolkit's native lists: the rows each one shows, kept in step
// with reloads and splices, and the synchronous binding some native lists do.
#include "zox_core/testing/recording_toolkit.h"

#include <string>

namespace zox_core::testing {

using zox_spec::NativeView;
using zox_spec::RowDelta;

// Uses find rather than operator[], so asking about a list that was never loaded gives an empty
// vector without creating a model for it.
std::vector<std::uint64_t> RecordingToolkit::shown_rows(NativeView list) const {
    auto found = list_models_.find(list.raw);
    return found == list_models_.end() ? std::vector<std::uint64_t>{} : found->second.rows;
}

// Can be longer than shown_rows, because cells are kept when the list shrinks.
std::vector<NativeView> RecordingToolkit::list_cells(NativeView list) const {
    auto found = list_models_.find(list.raw);
    return found == list_models_.end() ? std::vector<NativeView>{} : found->second.cells;
}

void RecordingToolkit::bind_shown_rows(NativeView list) {
    const ViewRecord *record = find(list);
    if (!record || !record->list || !record->list->bind)
        return;
    // A copy, since creating cells or running bind may change the view records and leave record
    // pointing at old data.
    zox_spec::ListSource source = *record->list;
    std::size_t shown = list_models_[list.raw].rows.size();
    for (std::size_t p = 0; p < shown; ++p) {
        // Looked up afresh for every row because bind is outside code that may come back into the
        // toolkit and change list_models_.
        ListModel &model = list_models_[list.raw];
        // Cells belong to positions and are reused: going from 5 rows to 3 rebinds the first 3 and
        // keeps all 5, and growing to 6 creates one more.
        while (model.cells.size() <= p)
            model.cells.push_back(NativeView{make_cell().raw});
        NativeView cell = model.cells[p];
        (*source.bind)(p, cell);
    }
}

void RecordingToolkit::list_reloaded(NativeView list) {
    const ViewRecord *record = find(list);
    // Count and key are both required; without them the rows shown so far stay as they are. A
    // missing bind is fine, as bind_shown_rows returns early.
    if (!record || !record->list || !record->list->count || !record->list->key)
        return;
    zox_spec::ListSource source = *record->list;
    std::vector<std::uint64_t> rows;
    for (std::size_t p = 0, n = (*source.count)(); p < n; ++p)
        rows.push_back((*source.key)(p));
    // Must come before the binding, which takes its number of rows from this model.
    list_models_[list.raw].rows = std::move(rows);
    if (answers_.lists_bind_synchronously)
        bind_shown_rows(list);
}

void RecordingToolkit::list_spliced(NativeView list, const std::vector<RowDelta> &deltas) {
    const ViewRecord *record = find(list);
    if (!record || !record->list || !record->list->count || !record->list->key)
        return;
    zox_spec::ListSource source = *record->list;
    // Inserted rows are read from the source once every operation is applied.
    std::vector<std::optional<std::uint64_t>> rows(list_models_[list.raw].rows.begin(),
                                                   list_models_[list.raw].rows.end());
    // Each index refers to the rows as the operations before it left them. From 10, 20, 30, a
    // Remove at 0 and an Insert at 2 give 20, 30 and an empty slot, later filled with key(2).
    for (const RowDelta &d : deltas) {
        std::size_t size = rows.size();
        // An insert may sit one past the last row, which appends; a remove or move needs a row
        // that exists.
        bool fits = d.kind == RowDelta::Kind::Insert   ? d.at <= size
                    : d.kind == RowDelta::Kind::Remove ? d.at < size
                                                       : d.at < size && d.to < size;
        if (!fits) {
            fail("splice: " + describe(list) + " got a row operation at " + std::to_string(d.at) +
                 (d.kind == RowDelta::Kind::Move ? " to " + std::to_string(d.to) : std::string()) +
                 " past its " + std::to_string(size) + " rows");
            // Drops the half-applied rows and reads everything again, so the model matches the
            // source despite the failure.
            list_reloaded(list);
            return;
        }
        if (d.kind == RowDelta::Kind::Insert) {
            rows.insert(rows.begin() + std::ptrdiff_t(d.at), std::nullopt);
        } else if (d.kind == RowDelta::Kind::Remove) {
            rows.erase(rows.begin() + std::ptrdiff_t(d.at));
        } else {
            // The target counts after the removal: moving 0 to 2 in A, B, C, D gives B, C, A, D.
            std::optional<std::uint64_t> moved = rows[d.at];
            rows.erase(rows.begin() + std::ptrdiff_t(d.at));
            rows.insert(rows.begin() + std::ptrdiff_t(d.to), moved);
        }
    }
    // Operations that do not fit the rows the source now has make the list reload.
    if (rows.size() != (*source.count)()) {
        // No failure is recorded on this path, unlike for an operation out of range.
        list_reloaded(list);
        return;
    }
    std::vector<std::uint64_t> shown;
    for (std::size_t p = 0; p < rows.size(); ++p)
        shown.push_back(rows[p] ? *rows[p] : (*source.key)(p));
    list_models_[list.raw].rows = std::move(shown);
    if (answers_.lists_bind_synchronously)
        bind_shown_rows(list);
}

void RecordingToolkit::list_patched(NativeView list, const std::any &patch) {
    // The pointer form gives null for any other type instead of throwing, so foreign patches are
    // ignored.
    const auto *p = std::any_cast<zox_spec::ListPatch>(&patch);
    if (!p)
        return;
    if (std::holds_alternative<zox_spec::ListPatch::Reload>(p->change))
        list_reloaded(list);
    else if (const auto *splice = std::get_if<zox_spec::ListPatch::Splice>(&p->change))
        list_spliced(list, splice->deltas);
}

} // namespace zox_core::testing
