// The data keeper's scrolling: where rows are, the programmatic scrolls it
// settles while heights arrive, and the reports of the viewport and of a reader
// leaving the end.
#include "zox_toolkit_appkit/lists/list_data.h"

#include "zox_core/motion/reduce_motion.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace zox_toolkit_appkit::lists {

namespace {

// Settling gives up after this many corrections (heights that never stop).
constexpr int kSettleRounds = 24;

} // namespace

// The binary search relies on spans being in row order, as bound_spans returns them. A row with no
// bound cell gets a place estimated from the row count and content height, so its answer can shift
// once it is bound.
RowSpan ListData::row_rect(std::size_t row, const Spans &spans) {
    auto at =
        std::lower_bound(spans.begin(), spans.end(), row,
                         [](const std::pair<std::size_t, RowSpan> &e, std::size_t r) { return e.first < r; });
    if (at != spans.end() && at->first == row)
        return at->second;
    return estimated_row(row, surface_->rows(), surface_->scroll().upper);
}

// Counts from the first row that overlaps the viewport to the last; a row that merely touches an
// edge is left out. With y 100, page 50 and rows 2 at 60..100, 3 at 100..140 and 4 at 140..180,
// the answer is {3, 2}. When nothing overlaps, length is 0 and first means nothing, so callers
// test length.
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
        // A request that meets the user's own scroll is dropped, not kept for later.
        if (self.live_scroll_)
            return;
        // Held edits go in first, so that the row count and request.row refer to the same rows.
        self.apply_held();
        std::size_t n = self.surface_->rows();
        if (n == 0)
            return;
        // The row count is stored because a request for the end lapses once it changes. The
        // Placement cast holds only while both enums number their positions alike.
        self.settle_ = SettleRequest{request.target == zox_spec::ListScrollRequest::Target::End
                                         ? SettleRequest::Kind::End
                                         : SettleRequest::Kind::Row,
                                     request.row, Placement(std::uint8_t(request.position)), n};
        self.settle_rounds_ = 0;
        if (request.animated && !zox_core::motion::reduce_motion_now()) {
            // Glide to where the row is now, then settle there as heights arrive.
            SettleRequest wanted = self.settle_;
            // The target is read while settle_ still holds the request. The kind is then cleared,
            // so a settling job left from before cannot scroll in the middle of the glide.
            double target = self.settle_target();
            self.settle_.kind = SettleRequest::Kind::None;
            std::weak_ptr<ListData> weak = self.weak_from_this();
            self.surface_->glide_to(target, [weak, wanted, target] {
                std::shared_ptr<ListData> list = weak.lock();
                if (!list || list->released_)
                    return;
                // Settling resumes only if the glide ended where it was aimed; if the position is
                // elsewhere or the user is scrolling, the view stays put.
                if (!list->live_scroll_ && std::abs(list->surface_->scroll().y - target) <= kHeightSlack) {
                    list->settle_ = wanted;
                    list->land_settling();
                }
                list->post_visible_rows();
            });
            self.post_visible_rows();
            return;
        }
        self.land_settling();
        self.post_visible_rows();
    });
}

// For the end this is upper - page: 1000 high with a page of 300 gives 700, and content shorter
// than the page gives 0. A row beyond the last one falls back to the last row.
double ListData::settle_target() {
    ScrollState s = surface_->scroll();
    std::size_t n = surface_->rows();
    double target = std::max(s.upper - s.page, 0.0);
    if (settle_.kind == SettleRequest::Kind::Row && n >= 1)
        target = scroll_target(settle_.placement,
                               row_rect(std::min(settle_.row, n - 1), surface_->bound_spans()), s.y, s.page);
    return std::clamp(target, 0.0, std::max(s.upper - s.page, 0.0));
}

// Takes one step towards the target and posts the next look, so settling goes on turn by turn
// until something clears settle_.kind.
void ListData::land_settling() {
    if (settle_.kind == SettleRequest::Kind::None)
        return;
    std::size_t n = surface_->rows();
    // Only a request for the end is tied to its row count; a row request carries on, with its row
    // capped in settle_target.
    if (settle_.kind == SettleRequest::Kind::End && n != settle_.rows) {
        settle_.kind = SettleRequest::Kind::None;
        return;
    }
    ScrollState s = surface_->scroll();
    double target = settle_target();
    if (std::abs(target - s.y) > kHeightSlack) {
        surface_->scroll_to(target);
        post_visible_rows();
    }
    // Heights of rows coming into view change the target: look again next turn.
    post_settling();
}

void ListData::post_settling() {
    post_once(&ListData::settle_posted_, [](ListData &self) {
        if (self.settle_.kind == SettleRequest::Kind::None)
            return;
        ScrollState before = self.surface_->scroll();
        // The count starts anew in scroll(), so one request gets 24 corrections and the 25th turn
        // ends it.
        if (++self.settle_rounds_ > kSettleRounds) {
            self.settle_.kind = SettleRequest::Kind::None;
            return;
        }
        self.land_settling();
        // Both y and upper are compared, since rows below can grow without moving y. Rounds one
        // and two never end the settling, nor does a round with heights still posted.
        ScrollState after = self.surface_->scroll();
        // Settled: nothing moved and the content stopped growing.
        if (std::abs(after.y - before.y) <= kHeightSlack &&
            std::abs(after.upper - before.upper) <= kHeightSlack && self.settle_rounds_ > 2 &&
            !self.heights_posted_)
            self.settle_.kind = SettleRequest::Kind::None;
    });
}

// An empty list counts as being at its end, so viewport_changed reports no reader leaving it.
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
    // Only movement under the user's hand counts as leaving; rows growing or a programmatic scroll
    // may push the end out of view without a report.
    if ((user_scroll_ || live_scroll_) && !end_visible())
        report_reader_leaving();
    report_viewport();
    update_floating();
}

void ListData::user_scrolled(double dy) {
    if (released_)
        return;
    settle_.kind = SettleRequest::Kind::None;
    // The user takes over from a programmatic glide.
    surface_->stop_glide();
    // A negative dy heads for the top. It is reported at once, even while the last row is still in
    // view, unless the list is already at the top.
    if (dy < 0 && surface_->scroll().y > 0)
        report_reader_leaving();
    // The flag stays up until the posted job runs, so viewport changes before then are put down to
    // the user.
    user_scroll_ = true;
    post([](ListData &self) { self.user_scroll_ = false; });
}

void ListData::live_scrolled(bool began) {
    if (released_)
        return;
    live_scroll_ = began;
    if (!began)
        return;
    // The user's scroll stops a glide and the settling where it is.
    settle_.kind = SettleRequest::Kind::None;
    surface_->stop_glide();
}

void ListData::report_reader_leaving() {
    settle_.kind = SettleRequest::Kind::None;
    // The callback runs on a copy, because it may replace the source while it runs. Nothing
    // remembers an earlier report, so end_left can be called repeatedly during one scroll.
    std::optional<zox_spec::ListSource> source = copy_source();
    if (source && source->end_left && surface_->rows() > 0)
        (*source->end_left)();
}

void ListData::report_viewport() {
    std::optional<zox_spec::ListSource> source = copy_source();
    if (!source)
        return;
    std::size_t c = source_count();
    // While a change is held, the source and the list can differ in row count and an index would
    // name different rows, so nothing is reported.
    if (c == 0 || c != surface_->rows())
        return;
    ScrollState s = surface_->scroll();
    Spans spans = surface_->bound_spans();
    auto [first, length] = visible_span(spans, s);
    if (length == 0)
        return;
    // A source with a viewport callback gets only that one; first_shown serves sources without it.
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
