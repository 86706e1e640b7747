// The data keeper's own part: the thread's row passes, jobs posted to a later
// turn, the source read through the rows shown, release, and the selection,
// activation and focus reports.
#include "zox_toolkit_appkit/lists/list_data.h"

#include "zox_toolkit_appkit/views/emit.h"

#include <utility>

namespace zox_toolkit_appkit::lists {

using zox_spec::Event;

namespace {

// Passes nest, so this is a depth and not a flag: a cell bound inside visible_rows_pass takes it
// from 1 to 2 and back to 1.
std::uint32_t &pass_counter() {
    thread_local std::uint32_t depth = 0;
    return depth;
}

} // namespace

std::uint32_t row_pass_depth() {
    return pass_counter();
}
RowPass::RowPass() {
    ++pass_counter();
}
RowPass::~RowPass() {
    // The counter is unsigned, so lowering it at 0 would wrap to a huge depth that reads as a pass
    // still running.
    if (pass_counter() > 0)
        --pass_counter();
}

ListData::ListData(zox_spec::NodeId node, ListFlags flags, std::unique_ptr<ListSurface> surface, Poster post)
    : node_(node), flags_(flags), surface_(std::move(surface)), post_(std::move(post)) {}

void ListData::post(std::function<void(ListData &)> job) {
    // A weak pointer keeps a waiting job from prolonging the list's life. It needs a shared_ptr
    // owner: without one the pointer is empty and the job never runs.
    std::weak_ptr<ListData> weak = weak_from_this();
    post_([weak, job = std::move(job)] {
        // A list released meanwhile ends its jobs quietly.
        if (auto self = weak.lock(); self && !self->released_)
            job(*self);
    });
}

void ListData::post_once(bool ListData::*posted, void (*job)(ListData &)) {
    if (std::exchange(this->*posted, true))
        return;
    post([posted, job](ListData &self) {
        // Cleared before the job runs, so the job may post itself again through the same flag, as
        // update_floating does while the tree is busy.
        self.*posted = false;
        job(self);
    });
}

void ListData::emit(Event event) {
    zox_toolkit_appkit::emit(node_, std::move(event));
}

std::size_t ListData::source_count() const {
    return source_ && source_->count ? (*source_->count)() : 0;
}

std::vector<std::uint64_t> ListData::source_keys() const {
    std::vector<std::uint64_t> keys;
    std::size_t c = source_count();
    keys.reserve(c);
    // Without a key function the row's index is its key, the same rule as key_of in the cells'
    // code.
    for (std::size_t r = 0; r < c; ++r)
        keys.push_back(source_->key ? (*source_->key)(r) : std::uint64_t(r));
    return keys;
}

std::optional<std::size_t> ListData::source_row(std::size_t shown) const {
    // Once every edit reached the list, it shows the source's rows: no map is needed.
    if (!shown_ && splicing_ && splicing_->applied < splicing_->edits->size()) {
        // Built on the first question asked during a splice, then brought up to date by replaying
        // the edits the list already has: with 1 of 3 applied, only the first is replayed.
        shown_ = SpliceRows::build(splicing_->shown, *splicing_->edits);
        for (std::size_t i = 0; i < splicing_->applied; ++i)
            shown_->apply((*splicing_->edits)[i]);
    }
    if (!shown_)
        return shown;
    return shown_->source_row(shown);
}

bool ListData::is_header(std::size_t shown) const {
    std::optional<std::size_t> r = source_row(shown);
    return r && source_ && source_->is_header && (*source_->is_header)(*r);
}

bool ListData::is_supplement(std::size_t shown) const {
    std::optional<std::size_t> r = source_row(shown);
    return r && source_ && source_->is_supplement && (*source_->is_supplement)(*r);
}

void ListData::release() {
    // Set before anything is dropped, since posted jobs and the reports below test it. The surface
    // stays, so surface() remains usable.
    released_ = true;
    floating_row_.reset();
    floating_scan_.reset();
    source_.reset();
    held_.reset();
    shown_.reset();
    cell_keys_.clear();
    pending_cells_.clear();
}

void ListData::selection_changed() {
    if (quiet_selection_ || !flags_.selectable || released_)
        return;
    std::vector<std::size_t> rows = surface_->selected();
    // A multiple list reports its whole selection, empty included. A single one reports row 3 as
    // Select{3}, and a cleared selection as an empty Selection, because Select must name a row.
    if (flags_.multiple) {
        std::vector<std::int64_t> out(rows.begin(), rows.end());
        emit(Event(Event::Selection{std::move(out)}));
    } else if (rows.empty()) {
        emit(Event(Event::Selection{}));
    } else {
        emit(Event(Event::Select{std::int64_t(rows.front())}));
    }
}

void ListData::activated(std::size_t position) {
    if (!released_)
        emit(Event(Event::Activate{position}));
}

void ListData::focused(bool focused) {
    if (!released_)
        emit(Event(Event::Focus{focused}));
}

} // namespace zox_toolkit_appkit::lists
