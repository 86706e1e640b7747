/*
 * Builds the callbacks through which a native list counts, identifies, binds, measures and edits
 * its display rows. They share one driver, section map and table of cell requests; positions
 * coming from the native list are display positions, which the map, if there is one, turns into
 * data indices for the driver. A bind prepares the cell in one tree access, builds or rebinds the
 * content outside it, and flushes before laying out in another. Binds, recycles and relayouts that
 * meet a busy tree are queued with the cell's request number and skipped if a newer request has
 * come.
 */
#include "zox_core/list/list_source.h"

#include "zox_core/events/event_pump.h"
#include "zox_core/list/detail/cell_requests.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/batch.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace zox_core::list {

using zox_spec::NativeView;

namespace {

// Holding the function behind a shared pointer lets copies of the source share one closure instead
// of copying its captures.
template <class F> zox_spec::SharedFn<F> shared(std::function<F> f) {
    return std::make_shared<const std::function<F>>(std::move(f));
}

// What every callback of one source shares.
struct SourceCx {
    RNode node;
    SharedDriver driver;
    SharedSectionMap map;
    // Copies of the context point at the same table, so a number bumped by one callback outdates
    // work queued by another.
    std::shared_ptr<detail::CellRequests> requests = std::make_shared<detail::CellRequests>();
};

// Names what a display row shows independently of its position. list_refresh_rows repeats these
// choices to find the live cells again, so a change here has to be made there too.
std::uint64_t identity_at(const SourceCx &cx, std::size_t p) {
    if (!cx.map)
        return cx.driver->row_key(p);
    // A position the map does not know is treated as a data index, here and in classify.
    std::optional<DisplayRow> row = cx.map->row(p);
    if (!row)
        return cx.driver->row_key(p);
    switch (row->kind) {
    case DisplayRow::Kind::Row:
        return cx.driver->row_key(row->value);
    case DisplayRow::Kind::Header:
        if (std::optional<std::uint64_t> token = cx.map->header_token_at(p))
            return *token;
        return cx.driver->row_key(row->value);
    case DisplayRow::Kind::Supplement:
        break;
    }
    return supplement_identity(CellKind(row->value));
}

// The second value is what builders and rebinds receive: the data index for a row, the first data
// index of the section for a header, and 0 for a supplement, whose builder takes no index. For a
// supplement the map's value is itself the CellKind number.
std::pair<CellKind, std::size_t> classify(const SourceCx &cx, std::size_t p) {
    if (!cx.map)
        return {CellKind::Row, p};
    std::optional<DisplayRow> row = cx.map->row(p);
    if (!row)
        return {CellKind::Row, p};
    switch (row->kind) {
    case DisplayRow::Kind::Row:
        return {CellKind::Row, row->value};
    case DisplayRow::Kind::Header:
        return {CellKind::SectionHeader, row->value};
    case DisplayRow::Kind::Supplement:
        break;
    }
    return {CellKind(row->value), 0};
}

// Binds the cell to the display row. A native list may ask while the tree is
// busy (a list that binds inside a reload): the bind then runs right after that
// access, unless the cell was bound again, recycled or released meanwhile, and
// reports the height the list could not be told when it asked.
void bind(const SourceCx &cx, std::size_t p, NativeView cell, bool pin, std::uint64_t number, bool waited) {
    // A queued bind may run after the cell was given to another row; going on would overwrite the
    // newer content.
    if (!cx.requests->is_latest(cell, number))
        return;
    auto [kind, value] = classify(cx, p);
    std::uint64_t identity = identity_at(cx, p);
    // The outer optional is empty when the tree could not be entered, the inner one when the tree
    // was entered but gave no step to carry out.
    std::optional<std::optional<CellStep>> step =
        try_with_tree([&](TreeOps &tree) { return tree.list_prepare_cell(cx.node, cell, kind, identity); });
    if (!step) {
        // Without a tree the bind is dropped, since there is nothing to wait for. A queued bind
        // keeps its number and pin, but classifies the position anew when it runs.
        if (has_tree())
            run_posted_or_defer([cx, p, cell, pin, number] { bind(cx, p, cell, pin, number, true); });
        return;
    }
    if (!*step)
        return;
    // A cell that already has content is only pointed at its new index; supplements depend on no
    // index and stay as they are.
    if ((*step)->rebind) {
        if (kind == CellKind::Row || kind == CellKind::SectionHeader)
            (*(*step)->rebind)(value);
    } else {
        RNode host = (*step)->host;
        const ListDriver &d = *cx.driver;
        // The builder runs inside the scope the tree handed out, so that scopes it creates become
        // children of it, and after the prepare access has closed, so it may open the tree to add
        // nodes under the host.
        BuiltRow built = (*step)->scope.enter([&]() -> BuiltRow {
            if (kind == CellKind::Row)
                return d.build ? d.build(value, host) : BuiltRow::empty();
            if (kind == CellKind::SectionHeader)
                return d.sections && d.sections->header ? d.sections->header(value, host) : BuiltRow::empty();
            return d.supplements.build(kind, host);
        });
        with_tree([&](TreeOps &tree) {
            tree.list_store_cell(cx.node, cell, host, std::move(built), kind, identity);
        });
    }
    // Changes caused by the build or rebind must reach the tree before the layout, or the cell
    // would be measured with its earlier content.
    zox_reactive::flush_sync();
    with_tree([&](TreeOps &tree) {
        tree.list_layout_cell(cx.node, cell);
        if (pin)
            tree.list_pin_cell(cx.node, cell);
        if (waited)
            tree.list_report_cell_height(cx.node, cell);
    });
}

// Works with the cell's current number instead of bumping it: a relayout does not cancel a waiting
// bind, while a later bind, recycle or release cancels a waiting relayout.
void relayout(const SourceCx &cx, NativeView cell, double width, std::uint64_t number) {
    if (!cx.requests->is_latest(cell, number))
        return;
    bool ran = try_with_tree([&](TreeOps &tree) { tree.list_layout_cell_width(cx.node, cell, width); });
    if (ran || !has_tree())
        return;
    // The list could not get the new height when it asked, so the delayed path reports it after
    // the layout; the direct path does not need to.
    run_posted_or_defer([cx, cell, width, number] {
        if (!cx.requests->is_latest(cell, number))
            return;
        try_with_tree([&](TreeOps &tree) {
            tree.list_layout_cell_width(cx.node, cell, width);
            tree.list_report_cell_height(cx.node, cell);
        });
    });
}

// Waits under its original number, so a bind that follows cancels it; otherwise the late recycle
// would hit a cell already showing another row.
void recycle(const SourceCx &cx, NativeView cell, std::uint64_t number) {
    if (!cx.requests->is_latest(cell, number))
        return;
    bool ran = try_with_tree([&](TreeOps &tree) { tree.list_recycle_cell(cx.node, cell); });
    if (!ran && has_tree())
        run_posted_or_defer([cx, cell, number] { recycle(cx, cell, number); });
}

// Releases are never dropped: a release that meets a busy tree waits again.
void release(const SourceCx &cx, NativeView cell) {
    // Even the first try goes through the queue, and no request number is checked, so a newer
    // request does not cancel a release. The waiting ends once there is no tree.
    run_posted_or_defer([cx, cell] {
        bool ran = try_with_tree([&](TreeOps &tree) { tree.list_release_cell(cx.node, cell); });
        if (!ran && has_tree())
            release(cx, cell);
    });
}

// The last report of one list, kept to suppress repeats.
struct ViewportState {
    bool reported = false;
    std::size_t first = 0;
    std::size_t end = 0;
    // Compared as bits, so equality is exact; empty when the report carried no distance.
    std::optional<std::uint64_t> distance_bits;
    std::size_t count = 0;
};

// Turns the display positions a to b, both included, into a half-open range of data rows and
// queues an event if anything differs from the last report. The row count takes part in the
// comparison, so an unchanged range is reported again after rows were added or removed.
void report_viewport(const SourceCx &cx, ViewportState &state, std::size_t a, std::optional<std::size_t> b,
                     std::optional<double> distance) {
    std::size_t n = cx.driver->row_count();
    std::size_t first = 0;
    std::size_t end = 0;
    if (cx.map) {
        // With a header at 0, rows at 1 to 3, a header at 4 and rows at 5 and 6, showing 4 to 6
        // gives 3 rows before position 4 and 5 before position 7, so the range is 3 to 5. Without
        // b, one row is assumed.
        first = cx.map->rows_before(a);
        end = b ? cx.map->rows_before(*b == SIZE_MAX ? *b : *b + 1) : std::min(first + 1, n);
    } else {
        first = std::min(a, n);
        // The SIZE_MAX tests keep the added 1 from wrapping to 0. With 10 rows, a of 2 and b of 12
        // give the range 2 to 10.
        end = b ? std::min(*b == SIZE_MAX ? n : *b + 1, n) : std::min(a == SIZE_MAX ? n : a + 1, n);
    }
    end = std::max(first, end);
    std::optional<std::uint64_t> bits;
    if (distance)
        bits = std::bit_cast<std::uint64_t>(*distance);
    bool same = state.reported && state.first == first && state.end == end && state.count == n &&
                state.distance_bits == bits;
    state = ViewportState{true, first, end, bits, n};
    if (same)
        return;
    enqueue_event(cx.node.node_id(), zox_spec::Event(zox_spec::Event::Viewport{first, end, distance}));
}

} // namespace

// Runs inside the tree's installing access, so it only creates closures and does not open the tree
// itself. Optional callbacks are set only for rules the driver has; they then use those rules
// without testing for them again, which holds because the driver is const.
zox_spec::ListSource make_source(RNode node, SharedDriver driver, SharedSectionMap map) {
    SourceCx cx{node, driver, map};
    // Captured by value below, so each callback keeps the driver, map and request table alive.
    zox_spec::ListSource s;
    s.count = shared<std::size_t()>([cx] { return cx.map ? cx.map->len() : cx.driver->row_count(); });
    s.key = shared<std::uint64_t(std::size_t)>([cx](std::size_t p) { return identity_at(cx, p); });
    s.bind = shared<void(std::size_t, NativeView)>(
        [cx](std::size_t p, NativeView cell) { bind(cx, p, cell, false, cx.requests->bump(cell), false); });
    s.bind_pinned = shared<void(std::size_t, NativeView)>(
        [cx](std::size_t p, NativeView cell) { bind(cx, p, cell, true, cx.requests->bump(cell), false); });
    s.recycle =
        shared<void(NativeView)>([cx](NativeView cell) { recycle(cx, cell, cx.requests->bump(cell)); });
    // The bump outdates binds, recycles and relayouts still waiting for this cell before the
    // release is queued.
    s.release = shared<void(NativeView)>([cx](NativeView cell) {
        cx.requests->bump(cell);
        release(cx, cell);
    });
    s.relayout = shared<void(NativeView, double)>(
        [cx](NativeView cell, double width) { relayout(cx, cell, width, cx.requests->latest(cell)); });
    // Answers no height when the tree is busy instead of waiting; delayed binds and relayouts
    // report theirs later.
    s.height = shared<std::optional<double>(NativeView)>([cx](NativeView cell) -> std::optional<double> {
        std::optional<std::optional<double>> h =
            try_with_tree([&](TreeOps &tree) { return tree.list_cell_height(cx.node, cell); });
        return h ? *h : std::nullopt;
    });

    if (driver->reports_viewport || driver->reports_end_leaving) {
        auto state = std::make_shared<ViewportState>();
        if (driver->reports_viewport) {
            s.first_shown = shared<void(std::size_t)>(
                [cx, state](std::size_t p) { report_viewport(cx, *state, p, std::nullopt, std::nullopt); });
            s.viewport =
                shared<void(const zox_spec::ListViewport &)>([cx, state](const zox_spec::ListViewport &v) {
                    // NaN needs its own test because std::max would return it unchanged; a
                    // negative remainder, such as -12, becomes 0.
                    double distance = std::isnan(v.remaining) ? 0.0 : std::max(v.remaining, 0.0);
                    report_viewport(cx, *state, v.first, std::max(v.first, v.last), distance);
                });
        }
        // Clearing the shared state makes the next viewport report go out even if its range equals
        // the last one.
        if (driver->reports_end_leaving)
            s.end_left = shared<void()>([cx, state] {
                *state = ViewportState{};
                enqueue_event(cx.node.node_id(), zox_spec::Event(zox_spec::Event::ListNotify{}));
            });
    }

    bool any_supplement = false;
    for (bool flag : supplement_flags(driver->supplements))
        any_supplement = any_supplement || flag;
    // The callback reads the map without a null test, so it is installed only when there is one;
    // the same goes for is_header.
    if (map && any_supplement)
        s.is_supplement = shared<bool(std::size_t)>([cx](std::size_t p) {
            std::optional<DisplayRow> row = cx.map->row(p);
            return row && row->kind == DisplayRow::Kind::Supplement;
        });
    if (map && driver->sections)
        s.is_header = shared<bool(std::size_t)>([cx](std::size_t p) {
            std::optional<DisplayRow> row = cx.map->row(p);
            return row && row->kind == DisplayRow::Kind::Header;
        });

    if (driver->reorder) {
        zox_spec::ListReorder reorder;
        // Takes and returns display positions, while the rule works in data indices. With a span
        // of 5 to 6 and offset 2, moving 6 to 3 clamps the target to 5 and asks the rule about 4
        // to 3; an answer of 3 comes back as 5. A row without a span is refused with -1.
        reorder.guard = shared<std::ptrdiff_t(std::size_t, std::size_t)>(
            [cx](std::size_t f, std::size_t t) -> std::ptrdiff_t {
                const ListReorderRule &rule = *cx.driver->reorder;
                if (!cx.map)
                    return rule.guard ? rule.guard(f, t) : std::ptrdiff_t(t);
                std::optional<SectionMap::Span> span = cx.map->span(f);
                if (!span)
                    return -1;
                std::size_t to = std::clamp(t, span->first, span->last);
                std::ptrdiff_t answer = rule.guard ? rule.guard(f - span->offset, to - span->offset)
                                                   : std::ptrdiff_t(to - span->offset);
                if (answer < 0)
                    return -1;
                std::size_t back = std::size_t(answer) + span->offset;
                // The rule's answer may point outside the section even though the target was
                // clamped; such a move is refused.
                if (back < span->first || back > span->last)
                    return -1;
                return std::ptrdiff_t(back);
            });
        reorder.apply = shared<void(std::size_t, std::size_t)>([cx](std::size_t f, std::size_t t) {
            const ListReorderRule &rule = *cx.driver->reorder;
            if (!cx.map) {
                if (rule.apply)
                    rule.apply(f, t);
                return;
            }
            std::optional<SectionMap::Span> span = cx.map->span(f);
            if (!span)
                return;
            // Clamped again, because apply gets its target from the native list and not from the
            // guard above.
            std::size_t to = std::clamp(t, span->first, span->last);
            if (rule.apply)
                rule.apply(f - span->offset, to - span->offset);
            // The rule has changed the data beneath the map, so the mark comes after it; the span
            // was read before and belongs to the old order.
            cx.map->mark_stale();
        });
        s.reorder = std::move(reorder);
    }

    // Lists with sections get no native delete, though list_try_delete still serves them.
    if (driver->delete_ && !driver->sections) {
        // Headers and supplements have no data index, so the guard answers false for them and
        // apply does nothing.
        auto data_index = [cx](std::size_t p) -> std::optional<std::size_t> {
            if (!cx.map)
                return p;
            std::optional<DisplayRow> row = cx.map->row(p);
            if (!row || row->kind != DisplayRow::Kind::Row)
                return std::nullopt;
            return row->value;
        };
        zox_spec::ListDelete del;
        del.guard = shared<bool(std::size_t)>([cx, data_index](std::size_t p) {
            std::optional<std::size_t> i = data_index(p);
            return i && cx.driver->delete_->guard && cx.driver->delete_->guard(*i);
        });
        del.apply = shared<void(std::size_t)>([cx, data_index](std::size_t p) {
            std::optional<std::size_t> i = data_index(p);
            if (i && cx.driver->delete_->apply)
                cx.driver->delete_->apply(*i);
        });
        s.delete_ = std::move(del);
    }

    // Unlike delete, swiping is also set up for lists with sections; headers and supplements offer
    // no actions.
    if (driver->swipe) {
        auto data_index = [cx](std::size_t p) -> std::optional<std::size_t> {
            if (!cx.map)
                return p;
            std::optional<DisplayRow> row = cx.map->row(p);
            if (!row || row->kind != DisplayRow::Kind::Row)
                return std::nullopt;
            return row->value;
        };
        zox_spec::ListSwipe swipe;
        swipe.actions = shared<std::vector<zox_spec::ListSwipeAction>(std::size_t, zox_spec::SwipeEdge)>(
            [cx, data_index](std::size_t p, zox_spec::SwipeEdge edge) {
                std::optional<std::size_t> i = data_index(p);
                if (!i || !cx.driver->swipe->actions)
                    return std::vector<zox_spec::ListSwipeAction>{};
                return cx.driver->swipe->actions(*i, edge);
            });
        swipe.perform = shared<void(std::size_t, zox_spec::SwipeEdge, std::size_t)>(
            [cx, data_index](std::size_t p, zox_spec::SwipeEdge edge, std::size_t action) {
                std::optional<std::size_t> i = data_index(p);
                if (i && cx.driver->swipe->perform)
                    cx.driver->swipe->perform(*i, edge, action);
            });
        s.swipe = std::move(swipe);
    }
    return s;
}

void install_list(RNode node, SharedDriver driver) {
    with_tree([&](TreeOps &tree) { tree.install_list(node, std::move(driver)); });
}

} // namespace zox_core::list
