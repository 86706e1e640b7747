#include "zox_toolkit_appkit/lists/list_data.h"

#include "zox_toolkit_appkit/views/emit.h"

#include "zox_core/events/event_pump.h"
#include "zox_core/tree/tree_access.h"

#include "zox_process/log/log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zox_toolkit_appkit::lists {

using zox_spec::Event;
using zox_spec::NativeView;

namespace {

std::uint32_t &pass_counter() {
    thread_local std::uint32_t depth = 0;
    return depth;
}

// Restores a flag on every way out, panics included.
class FlagScope {
public:
    FlagScope(bool &flag, bool value) : flag_(flag), old_(flag) { flag = value; }
    ~FlagScope() { flag_ = old_; }
    FlagScope(const FlagScope &) = delete;
    FlagScope &operator=(const FlagScope &) = delete;

private:
    bool &flag_;
    bool old_;
};

// Settling gives up after this many corrections (heights that never stop).
constexpr int kSettleRounds = 24;

} // namespace

std::uint32_t row_pass_depth() {
    return pass_counter();
}
RowPass::RowPass() {
    ++pass_counter();
}
RowPass::~RowPass() {
    if (pass_counter() > 0)
        --pass_counter();
}

ListData::ListData(zox_spec::NodeId node, ListFlags flags, std::unique_ptr<ListSurface> surface, Poster post)
    : node_(node), flags_(flags), surface_(std::move(surface)), post_(std::move(post)) {}

void ListData::post(std::function<void(ListData &)> job) {
    std::weak_ptr<ListData> weak = weak_from_this();
    post_([weak, job = std::move(job)] {
        // A list released meanwhile ends its jobs quietly.
        if (auto self = weak.lock(); self && !self->released_)
            job(*self);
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
    for (std::size_t r = 0; r < c; ++r)
        keys.push_back(source_->key ? (*source_->key)(r) : std::uint64_t(r));
    return keys;
}

std::optional<std::size_t> ListData::source_row(std::size_t shown) const {
    if (!shown_ && splicing_) {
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

// --- installing and changing rows ---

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
    if (std::exchange(held_posted_, true))
        return;
    post([](ListData &self) {
        self.held_posted_ = false;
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
    splicing_ = Splicing{&edits, shown, 0};
    {
        FlagScope busy(busy_, true);
        FlagScope quiet(quiet_selection_, true);
        struct EndSplice {
            std::optional<Splicing> &s;
            ~EndSplice() { s.reset(); }
        } end{splicing_};
        for (const RowDelta &e : edits) {
            if (shown_)
                shown_->apply(e);
            ++splicing_->applied;
            switch (e.kind) {
            case RowDelta::Kind::Insert:
                surface_->insert(e.at);
                break;
            case RowDelta::Kind::Remove:
                surface_->remove(e.at);
                break;
            case RowDelta::Kind::Move:
                surface_->move(e.at, e.to);
                break;
            }
        }
    }
    shown_.reset();
    refresh_keys_after(edits);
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
                std::unordered_set<std::uint64_t> present(now.begin(), now.end());
                std::erase_if(heights_, [&](const auto &entry) { return !present.contains(entry.first); });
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
                } else {
                    surface_->reset(now.size());
                }
            }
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

void ListData::release() {
    released_ = true;
    floating_row_.reset();
    floating_scan_.reset();
    source_.reset();
    held_.reset();
    shown_.reset();
    cell_keys_.clear();
    pending_cells_.clear();
}

// --- cells ---

namespace {

bool tree_free_now() {
    return zox_core::with_tree_if_free([](zox_core::TreeOps &) {});
}

// Delivers pending native events and runs deferred jobs before a cell is bound.
void settle_tree() {
    zox_core::try_with_tree([](zox_core::TreeOps &) {});
}

} // namespace

void ListData::bind_cell(NativeView cell, std::size_t position) {
    if (released_)
        return;
    RowPass pass;
    std::optional<zox_spec::ListSource> source = copy_source();
    if (!source || !source->bind)
        return;
    std::optional<std::size_t> row = source_row(position);
    if (!row)
        return;
    bool header = source->is_header && (*source->is_header)(*row);
    bool supplement = source->is_supplement && (*source->is_supplement)(*row);
    surface_->set_cell_selectable(cell, !header && !supplement);
    surface_->set_cell_line_below(cell, !supplement && line_below(*row));
    if (!flags_.variable_heights && !header && !supplement) {
        surface_->set_cell_height(cell, flags_.row_height);
    } else {
        // The row's measured height when known, else the estimate, until its content is measured.
        std::uint64_t key = source->key ? (*source->key)(*row) : std::uint64_t(*row);
        auto known = heights_.find(key);
        surface_->set_cell_height(cell, known != heights_.end() ? known->second
                                        : header                ? header_height_
                                                                : row_estimate_);
    }
    bool free = tree_free_now();
    if (free)
        settle_tree();
    (*source->bind)(*row, cell);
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
    return !supplement(row) && !(row + 1 < source_count() && supplement(row + 1));
}

// Rows already shown keep their lines right when a supplement arrives or leaves beside them.
void ListData::refresh_lines() {
    if (!source_ || !source_->is_supplement || shown_)
        return;
    std::size_t c = source_count();
    for (const auto &[row, cell] : surface_->bound_cells())
        if (row < c)
            surface_->set_cell_line_below(cell, line_below(row));
}

void ListData::hide_floating() {
    if (std::exchange(floating_shown_, false))
        surface_->show_floating(false, 0, 0);
}

void ListData::update_floating() {
    if (!flags_.floats_groups || released_)
        return;
    std::optional<zox_spec::ListSource> source = copy_source();
    zox_spec::NativeView cell = surface_->floating_cell();
    std::size_t c = source_count();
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
    for (std::size_t r = first + 1; r < std::min(c, first + length + 1); ++r)
        if (is_header(r)) {
            next = r;
            break;
        }
    if (header != floating_row_ && header) {
        // Its content is built by the core: only while the tree is free, else on a later turn.
        bool busy_tree = zox_core::has_tree() && !tree_free_now();
        if (busy_tree) {
            if (!std::exchange(floating_posted_, true))
                post([](ListData &self) {
                    self.floating_posted_ = false;
                    self.update_floating();
                });
            return;
        }
        if (zox_core::has_tree())
            settle_tree();
        const auto &bind = source->bind_pinned ? source->bind_pinned : source->bind;
        if (!bind)
            return hide_floating();
        (*bind)(*header, cell);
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
    if (std::exchange(visible_posted_, true))
        return;
    post([](ListData &self) {
        self.visible_posted_ = false;
        self.visible_rows_pass();
    });
}

void ListData::visible_rows_pass() {
    apply_held();
    {
        RowPass pass;
        std::optional<zox_spec::ListSource> source = copy_source();
        for (const auto &[position, cell] : surface_->bound_cells()) {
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
    if (!heights_posted_ && !settle_posted_)
        settle_.kind = SettleRequest::Kind::None;
}

// --- heights ---

void ListData::note_row_height(std::size_t position, NativeView cell) {
    std::optional<zox_spec::ListSource> source = copy_source();
    if (!source || !source->height)
        return;
    std::optional<std::size_t> row = source_row(position);
    if (!row)
        return;
    bool header = source->is_header && (*source->is_header)(*row);
    bool supplement = source->is_supplement && (*source->is_supplement)(*row);
    if (!flags_.variable_heights && !header && !supplement)
        return;
    std::optional<double> h = (*source->height)(cell);
    if (!h || !usable_height(*h))
        return;
    std::uint64_t key = source->key ? (*source->key)(*row) : std::uint64_t(*row);
    cell_keys_[cell.raw] = key;
    heights_[key] = *h;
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
        return;
    }
    auto found = cell_keys_.find(cell.raw);
    if (found == cell_keys_.end() || !usable_height(height))
        return;
    heights_[found->second] = height;
    post_row_heights();
}

void ListData::post_row_heights() {
    if (std::exchange(heights_posted_, true))
        return;
    post([](ListData &self) {
        self.heights_posted_ = false;
        self.apply_row_heights();
    });
}

void ListData::apply_row_heights() {
    apply_held();
    std::optional<zox_spec::ListSource> source = copy_source();
    if (!source)
        return;
    std::vector<std::pair<std::size_t, NativeView>> cells = surface_->bound_cells();
    auto [first, length] = visible_span(surface_->bound_spans(), surface_->scroll());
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
    if (changed) {
        land_settling();
        report_viewport();
    } else if (!settle_posted_) {
        settle_.kind = SettleRequest::Kind::None;
    }
}

// --- scrolling ---

RowSpan ListData::row_rect(std::size_t row, const Spans &spans) {
    auto at =
        std::lower_bound(spans.begin(), spans.end(), row,
                         [](const std::pair<std::size_t, RowSpan> &e, std::size_t r) { return e.first < r; });
    if (at != spans.end() && at->first == row)
        return at->second;
    return estimated_row(row, surface_->rows(), surface_->scroll().upper);
}

std::pair<std::size_t, std::size_t> ListData::visible_span(const Spans &spans, const ScrollState &s) {
    std::size_t first = spans.empty() ? 0 : spans.front().first, length = 0;
    for (const auto &[row, span] : spans) {
        if (span.max_y <= s.y || span.min_y >= s.y + s.page)
            continue;
        if (length == 0)
            first = row;
        length = row - first + 1;
    }
    return {first, length};
}

void ListData::scroll(const zox_spec::ListScrollRequest &request) {
    post([request](ListData &self) {
        self.apply_held();
        std::size_t n = self.surface_->rows();
        if (n == 0)
            return;
        self.settle_ = SettleRequest{request.target == zox_spec::ListScrollRequest::Target::End
                                         ? SettleRequest::Kind::End
                                         : SettleRequest::Kind::Row,
                                     request.row, Placement(std::uint8_t(request.position)), n};
        self.settle_rounds_ = 0;
        self.land_settling();
        self.post_visible_rows();
    });
}

void ListData::land_settling() {
    if (settle_.kind == SettleRequest::Kind::None)
        return;
    std::size_t n = surface_->rows();
    if (settle_.kind == SettleRequest::Kind::End && n != settle_.rows) {
        settle_.kind = SettleRequest::Kind::None;
        return;
    }
    ScrollState s = surface_->scroll();
    double target = std::max(s.upper - s.page, 0.0);
    if (settle_.kind == SettleRequest::Kind::Row && n >= 1)
        target = scroll_target(settle_.placement,
                               row_rect(std::min(settle_.row, n - 1), surface_->bound_spans()), s.y, s.page);
    target = std::clamp(target, 0.0, std::max(s.upper - s.page, 0.0));
    if (std::abs(target - s.y) > kHeightSlack) {
        surface_->scroll_to(target);
        post_visible_rows();
    }
    // Heights of rows coming into view change the target: look again next turn.
    post_settling();
}

void ListData::post_settling() {
    if (std::exchange(settle_posted_, true))
        return;
    post([](ListData &self) {
        self.settle_posted_ = false;
        if (self.settle_.kind == SettleRequest::Kind::None)
            return;
        ScrollState before = self.surface_->scroll();
        if (++self.settle_rounds_ > kSettleRounds) {
            self.settle_.kind = SettleRequest::Kind::None;
            return;
        }
        self.land_settling();
        ScrollState after = self.surface_->scroll();
        // Settled: nothing moved and the content stopped growing.
        if (std::abs(after.y - before.y) <= kHeightSlack &&
            std::abs(after.upper - before.upper) <= kHeightSlack && self.settle_rounds_ > 2 &&
            !self.heights_posted_)
            self.settle_.kind = SettleRequest::Kind::None;
    });
}

// --- reordering by drag ---

bool ListData::can_drag(std::size_t row) const {
    return !released_ && flags_.reorderable && source_ && source_->reorder && source_->reorder->guard &&
           row < source_count() && !is_header(row) && !is_supplement(row);
}

std::optional<std::size_t> ListData::allowed_final_index(std::size_t from, std::size_t gap) {
    std::size_t c = source_count();
    if (released_ || !flags_.reorderable || !source_ || !source_->reorder || !source_->reorder->guard ||
        from >= c)
        return std::nullopt;
    std::size_t t = requested_final_index(std::ptrdiff_t(gap), from, c);
    std::ptrdiff_t answer = (*source_->reorder->guard)(from, t);
    if (answer < 0)
        return std::nullopt;
    return std::min(std::size_t(answer), c - 1);
}

std::optional<std::size_t> ListData::drop_gap(std::size_t from, std::size_t gap) {
    std::optional<std::size_t> a = allowed_final_index(from, gap);
    if (!a)
        return std::nullopt;
    // The source may answer another place: the gap moves there.
    return gap_for_final_index(from, *a);
}

bool ListData::accept_drop(std::size_t from, std::size_t gap) {
    std::optional<std::size_t> a = allowed_final_index(from, gap);
    if (!a)
        return false;
    if (*a == from)
        return true;
    std::optional<zox_spec::ListSource> source = copy_source();
    if (source->reorder->apply)
        (*source->reorder->apply)(from, *a);
    if (from < shown_keys_.size() && *a < shown_keys_.size()) {
        std::uint64_t key = shown_keys_[from];
        shown_keys_.erase(shown_keys_.begin() + std::ptrdiff_t(from));
        shown_keys_.insert(shown_keys_.begin() + std::ptrdiff_t(*a), key);
    }
    {
        FlagScope quiet(quiet_selection_, true);
        surface_->move(from, *a);
    }
    post([](ListData &self) { self.settle_after_drop(); });
    return true;
}

// After the core moved the row in its model: the rows again, with the selection
// on the same rows and the scroll position where it was.
void ListData::settle_after_drop() {
    if (zox_core::has_tree())
        zox_core::try_with_tree([](zox_core::TreeOps &) {});
    apply_held();
    double y = surface_->scroll().y;
    std::vector<std::size_t> selected = surface_->selected();
    {
        FlagScope quiet(quiet_selection_, true);
        FlagScope busy(busy_, true);
        std::size_t c = source_count();
        surface_->reset(c);
        shown_keys_ = source_keys();
        std::erase_if(selected, [c](std::size_t r) { return r >= c; });
        surface_->select(selected);
        surface_->scroll_to(y);
    }
    post_visible_rows();
}

// --- reports ---

void ListData::selection_changed() {
    if (quiet_selection_ || !flags_.selectable || released_)
        return;
    std::vector<std::size_t> rows = surface_->selected();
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

bool ListData::end_visible() {
    std::size_t n = surface_->rows();
    if (n == 0)
        return true;
    ScrollState s = surface_->scroll();
    return row_rect(n - 1, surface_->bound_spans()).max_y <= s.y + s.page + kEdgeTolerance;
}

void ListData::viewport_changed() {
    if (released_)
        return;
    if (user_scroll_ && !end_visible())
        report_reader_leaving();
    report_viewport();
    update_floating();
}

void ListData::user_scrolled(double dy) {
    if (released_)
        return;
    settle_.kind = SettleRequest::Kind::None;
    if (dy < 0 && surface_->scroll().y > 0)
        report_reader_leaving();
    user_scroll_ = true;
    post([](ListData &self) { self.user_scroll_ = false; });
}

void ListData::report_reader_leaving() {
    settle_.kind = SettleRequest::Kind::None;
    std::optional<zox_spec::ListSource> source = copy_source();
    if (source && source->end_left && surface_->rows() > 0)
        (*source->end_left)();
}

void ListData::report_viewport() {
    std::optional<zox_spec::ListSource> source = copy_source();
    if (!source)
        return;
    std::size_t c = source_count();
    if (c == 0 || c != surface_->rows())
        return;
    ScrollState s = surface_->scroll();
    Spans spans = surface_->bound_spans();
    auto [first, length] = visible_span(spans, s);
    if (length == 0)
        return;
    if (source->viewport) {
        std::optional<VisibleRows> v = fully_visible(first, length, c, s.y, s.y + s.page,
                                                     [&](std::size_t r) { return row_rect(r, spans); });
        if (v)
            (*source->viewport)(zox_spec::ListViewport{v->first, v->last, v->distance_below});
    } else if (source->first_shown) {
        (*source->first_shown)(std::min(first, c - 1));
    }
}

} // namespace zox_toolkit_appkit::lists
