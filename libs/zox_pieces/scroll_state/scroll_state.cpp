/*
 * Keeps a scroll position in signals and puts it back once content is laid out. User scrolls reach
 * ScrollState::moved through the handler set by install; the first place starts a task that calls
 * restore, which also ends in moved, so edge flags are worked out in one place. install has to run
 * before that task, as restore does nothing without a node. Lists go through RememberRows, which
 * stores a row in the same Location; moved and apply each clear the other's form, so they leave an
 * offset or a row, not both.
 */
#include "zox_pieces/scroll_state/scroll_state.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/present/task.h"
#include "zox_core/tree/tree_access.h"

#include "zox_process/core/panic.h"

#include "zox_async/coro/async.h"

#include <algorithm>
#include <cmath>

namespace zox_pieces {

using namespace zox_core;
using zox_spec::Event;

namespace {

// The clamp's own misuse is a programming error.
double clamp_checked(double v, double lo, double hi) {
    // Written as a negation so that a NaN bound fails too; std::clamp is undefined when hi is
    // below lo.
    if (!(lo <= hi))
        zox_process::panic("min > max, or either was NaN");
    return std::clamp(v, lo, hi);
}

// Tolerance at both ends: with a maximum of 300, positions up to 0.5 are the start and those from
// 299.5 are the end.
constexpr double kEdge = 0.5;

// The weak pointer is taken by value so that it lives in the coroutine across the sleep without
// keeping the wrapper alive.
zox_async::Async<void> restore_later(std::weak_ptr<RememberScroll> weak) {
    co_await present::sleep(0);
    if (std::shared_ptr<RememberScroll> remember = weak.lock())
        remember->restore();
}

} // namespace

double max_offset(const ScrollExtents &extents, bool horizontal) {
    double content = horizontal ? extents.content.width : extents.content.height;
    double viewport = horizontal ? extents.viewport.width : extents.viewport.height;
    double m = content - viewport;
    return m > 0.0 ? m : 0.0;
}

ScrollState::ScrollState()
    : location_(Location{}), at_start_(false), at_end_(false), backward_(false),
      anchors_(std::vector<ScrollAnchor>{}) {}

zox_geometry::Point ScrollState::offset() const {
    return location_.with([](const Location &l) {
        return l.held ? zox_geometry::Point{l.x, l.y} : zox_geometry::Point{};
    });
}

std::optional<FirstRow> ScrollState::first_row() const {
    return location_.with([](const Location &l) { return l.first_row; });
}

std::optional<FirstRow> ScrollState::restore_row() const {
    return location_.with_untracked([](const Location &l) { return l.first_row; });
}

void ScrollState::moved(const ScrollGeometry &g, bool user, double x, double y) const {
    const double m = g.max_offset;
    Location was = location_.get_untracked();
    double p = 0;
    double previous = 0;
    if (g.horizontal) {
        x = clamp_checked(x, 0.0, m);
        y = 0.0;
        // p is the distance from the reading start, while the stored x stays unmirrored: right to
        // left with a maximum of 300, x = 300 gives p = 0.
        p = g.right_to_left ? m - x : x;
        previous = g.right_to_left ? m - was.x : was.x;
    } else {
        y = clamp_checked(y, 0.0, m);
        x = 0.0;
        p = y;
        previous = was.y;
    }
    // Direction needs a user's move and an earlier held offset, so a restore leaves backward_
    // alone.
    if (user && was.held && std::abs(p - previous) > 0x1p-52)
        backward_.set_if_changed(p < previous);
    // With nothing to scroll, m is 0 and both flags become true.
    at_start_.set_if_changed(p <= kEdge);
    at_end_.set_if_changed(p >= m - kEdge);
    if (was.held && was.x == x && was.y == y)
        return;
    location_.update([&](Location &l) {
        l.held = true;
        l.x = x;
        l.y = y;
        l.first_row.reset();
    });
}

std::shared_ptr<RememberScroll>
RememberScroll::make(ScrollState state, std::shared_ptr<const layout::Layout> inner, bool horizontal) {
    // std::make_shared cannot reach the private constructor. self_ has to be set before place
    // hands it to the task.
    std::shared_ptr<RememberScroll> r(new RememberScroll(std::move(state), std::move(inner), horizontal));
    r->self_ = r;
    return r;
}

RememberScroll::RememberScroll(ScrollState state, std::shared_ptr<const layout::Layout> inner,
                               bool horizontal)
    : state_(std::move(state)), inner_(std::move(inner)), horizontal_(horizontal),
      owner_(zox_reactive::Scope::current()) {}

layout::Size RememberScroll::measure(layout::LayoutOps &ops, std::span<const RNode> children,
                                     layout::Proposal proposal) const {
    return inner_->measure(ops, children, proposal);
}

void RememberScroll::place(layout::LayoutOps &ops, std::span<const RNode> children, layout::Rect rect) const {
    inner_->place(ops, children, rect);
    if (placed_)
        return;
    // Later layouts must not pull the user back, so the restore is started once per wrapper.
    placed_ = true;
    present::task(restore_later(self_));
}

void RememberScroll::install(RNode node) {
    node_ = node;
    ScrollState state = state_;
    bool horizontal = horizontal_;
    // The handler holds a copy of the state, not the wrapper. Extents are read afresh for each
    // scroll because the maximum may have changed, and moved runs after with_tree has returned.
    BuildCx(node).on(node, [state, node, horizontal](const Event &e) {
        const auto *s = e.get_if<Event::Scrolled>();
        if (!s)
            return;
        std::optional<ScrollExtents> extents;
        bool rtl = false;
        with_tree([&](TreeOps &tree) {
            extents = tree.scroll_extents(node);
            rtl = horizontal && tree.node_direction(node);
        });
        if (!extents)
            return;
        state.moved({max_offset(*extents, horizontal), horizontal, rtl}, true, s->offset.x, s->offset.y);
    });
}

bool RememberScroll::restore() const {
    if (!owner_.is_alive() || !node_)
        return false;
    RNode node = *node_;
    std::optional<ScrollExtents> extents;
    bool rtl = false;
    std::vector<ScrollAnchor> current;
    with_tree([&](TreeOps &tree) {
        if (!tree.node_exists(node))
            return;
        extents = tree.scroll_extents(node);
        rtl = horizontal_ && tree.node_direction(node);
        if (!horizontal_)
            current = tree.scroll_anchors(node);
    });
    if (!extents)
        return false;
    // Empty content has a maximum of 0; going on would clamp the held offset to 0 and moved would
    // store that, losing the position.
    double content = horizontal_ ? extents->content.width : extents->content.height;
    if (content <= 0.0)
        return false;
    const double t = max_offset(*extents, horizontal_);
    const double start = rtl ? t : 0.0;
    Location loc = state_.location_.get_untracked();
    double x = 0.0;
    double y = 0.0;
    if (horizontal_) {
        x = loc.held ? clamp_checked(loc.x, 0.0, t) : start;
    } else {
        double e = loc.held ? loc.y : 0.0;
        double target = e;
        // Keeps the same content in view when rows above it changed height. With e = 500 and old
        // anchors at 0, 300 and 800, the one at 300 is best; if its id is now at 420, the target
        // is 620. At the very top, or when the id is gone, the plain offset is used.
        if (e > 0.0 && !loc.anchors.empty()) {
            const ScrollAnchor *best = nullptr;
            for (const ScrollAnchor &a : loc.anchors)
                if (a.offset <= e && (!best || a.offset >= best->offset))
                    best = &a;
            if (best) {
                auto now = std::find_if(current.begin(), current.end(),
                                        [&](const ScrollAnchor &a) { return a.id == best->id; });
                if (now != current.end())
                    target = e + (now->offset - best->offset);
            }
        }
        // Saved for the next restore to compare with; the old anchors are still at hand in loc, a
        // copy.
        state_.location_.update([&](Location &l) { l.anchors = current; });
        state_.anchors_.set(current);
        y = clamp_checked(target, 0.0, t);
    }
    // The clamped offset replaces the held one: 620 against a new maximum of 400 is stored as 400.
    state_.moved({t, horizontal_, rtl}, false, x, y);
    // A new native view shows its start.
    if (x == 0.0 && y == 0.0)
        return false;
    ScrollTarget to{ScrollTarget::Offset{{x, y}}};
    return with_tree([&](TreeOps &tree) { return tree.scroll_to_target(node, to, false); });
}

void RememberRows::report(std::uint64_t row_key, std::size_t row_index, bool at_end, double offset) {
    if (report_state_ < 3) {
        pending_ = Pending{row_key, row_index, at_end, offset};
        ++report_state_;
        return;
    }
    if (report_state_ == 3) {
        // In state 3 a report of row 0 is dropped and the state stays at 3, unless it is also at
        // the end with an offset of at most 0.5. The first report of another row makes the list
        // live.
        bool top_report = row_index == 0 && (!at_end || offset > kEdge);
        if (top_report && pending_)
            return;
        report_state_ = 4;
    }
    apply(row_key, row_index, at_end, offset);
}

void RememberRows::apply(std::uint64_t row_key, std::size_t row_index, bool at_end, double offset) {
    std::optional<FirstRow> was = state_.restore_row();
    FirstRow now{row_key, row_index};
    // Both key and index must differ: a row inserted above moves the same key from index 4 to 5,
    // which is no scroll.
    if (was && was->key != row_key && was->index != row_index)
        state_.backward_.set_if_changed(row_index < was->index);
    if (!(was && *was == now)) {
        state_.location_.update([&](Location &l) {
            l.held = false;
            l.x = 0;
            l.y = 0;
            l.first_row = now;
        });
    }
    state_.at_start_.set_if_changed(row_index == 0);
    if (at_end)
        state_.at_end_.set_if_changed(offset <= kEdge);
}

} // namespace zox_pieces
