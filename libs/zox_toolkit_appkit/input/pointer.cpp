/*
 * Decides which views take the pointer and tracks presses, held taps and disabled subtrees, all in
 * the shared input state, with geometry and window facts asked of world(). A Down opens a press
 * for the press nodes under the point; it ends by leaving its hit area, by Up, by the poll or by
 * release_all. Presses leave the list before their end events go out, so a handler that calls back
 * in can't end them twice. Disabled subtrees live in a ledger of roots, each with a nesting count
 * and its views' earlier states.
 */
#include "zox_toolkit_appkit/input/pointer.h"

#include "zox_toolkit_appkit/input/state.h"
#include "zox_toolkit_appkit/input/world.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/transfer/drag.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "zox_spec/event/event.h"
#include "zox_spec/services/keys/markers.h"

#include <algorithm>

namespace zox_toolkit_appkit::input {
namespace {

using zox_spec::Event;

// A view counts as within itself; the walk stops when a view has no parent.
bool within(pa::ViewKey view, pa::ViewKey root) {
    for (pa::ViewKey v = view; v; v = world().parent_of(v))
        if (v == root)
            return true;
    return false;
}

void end_press(const ActivePress &p, double x, double y) {
    emit(p.node, Event::Press{{x, y}, false});
}

void schedule_poll() {
    InputState &s = state();
    // Keeps one timer at a time. With no presses left the polling stops until another Down starts
    // it.
    if (s.press_poll || s.presses.empty())
        return;
    s.press_poll = true;
    world().after(50, [] { press_poll(); });
}

// The result points into the ledger itself, so use it before a root is added or erased.
LedgerRoot *ledger_root(pa::ViewKey root) {
    auto &ledger = state().ledger;
    auto it = std::find_if(ledger.begin(), ledger.end(), [&](const LedgerRoot &r) { return r.root == root; });
    return it == ledger.end() ? nullptr : &*it;
}

// Looks for the state a view had before some other root disabled it; null when no other root holds
// the view.
const pa::PriorState *recorded(pa::ViewKey view, pa::ViewKey except_root) {
    for (const LedgerRoot &r : state().ledger) {
        if (r.root == except_root)
            continue;
        for (const auto &[v, prior] : r.entries)
            if (v == view)
                return &prior;
    }
    return nullptr;
}

// Expects the root to be out of the ledger already. A view that another root also records stays
// disabled: with roots R and S both holding A, giving back R skips A and giving back S restores
// it.
void give_back(LedgerRoot root) {
    for (const auto &[view, prior] : root.entries)
        if (!recorded(view, root.root))
            world().restore(view, prior);
}

} // namespace

zox_geometry::Rect hit_area(zox_geometry::Size bounds, const zox_geometry::Insets &slop, bool rtl) {
    // With bounds 100 by 40, leading 10, trailing 4, top and bottom 5, the area is x -10, y -5,
    // 114 by 50; right to left, x becomes -4 and the width stays 114. Negative slop larger than
    // the view clamps to a zero size, which contains no point.
    double left = rtl ? slop.trailing : slop.leading, right = rtl ? slop.leading : slop.trailing;
    return zox_geometry::Rect{-left, -slop.top, std::max(0.0, bounds.width + left + right),
                              std::max(0.0, bounds.height + slop.top + slop.bottom)};
}

zox_geometry::Rect hit_area(pa::ViewKey view) {
    return hit_area(world().bounds(view), state().hit_slops.get(view).value_or(zox_geometry::Insets{}),
                    world().right_to_left(view));
}

bool inside(const zox_geometry::Rect &a, double x, double y) {
    return x >= a.x && y >= a.y && x < a.x + a.width && y < a.y + a.height;
}

void set_hit_slop(pa::ViewKey view, const zox_geometry::Insets &slop) {
    // Zero slop is kept as no entry, which hit_area reads back as zero.
    if (slop == zox_geometry::Insets{}) {
        state().hit_slops.remove(view);
        return;
    }
    state().hit_slops.insert(view, slop);
    // Stays set after a slop is removed: it only spares container_takes the lookup while none was
    // ever stored.
    state().any_slop = true;
}

bool takes_pointer(pa::ViewKey view) {
    InputState &s = state();
    // A gesture entry of 0 counts as having no gestures.
    if (s.gestures.get(view).value_or(0) != 0 || s.press_nodes.contains(view) || s.pan_nodes.contains(view) ||
        s.rotate_nodes.contains(view) || s.hover_nodes.contains(view))
        return true;
    ViewTables &t = tables();
    return t.ctx_menu_fns.contains(view) || t.fixed_menus.contains(view) || t.button_menus.contains(view) ||
           world().has_tooltip(view) || world().drag_region(view) ||
           transfer::involved(reinterpret_cast<pa::Widget *>(view));
}

bool container_takes(pa::ViewKey view, double x, double y) {
    // GTK asks every container under a point: the cheap answers go first.
    InputState &s = state();
    if (s.any_slop && s.hit_slops.contains(view)) {
        if (!inside(hit_area(view), x, y))
            return false;
    } else {
        zox_geometry::Size size = world().bounds(view);
        if (!(x >= 0 && y >= 0 && x < size.width && y < size.height))
            return false;
    }
    bool takes = takes_pointer(view);
    if (!takes) {
        // A canvas whose node handles keys takes clicks, to take focus.
        std::optional<zox_spec::NodeId> node = tables().key_nodes.get(view);
        takes = node && zox_spec::keys::handled(*node);
    }
    // A disabled view or ancestor overrules whatever reason the view had to take the point.
    return takes && !subtree_disabled(view);
}

// --- presses ---

void enable_presses(pa::ViewKey view, zox_spec::NodeId node) {
    state().press_nodes.insert(view, node);
}

void track_presses(const pa::PointerRecord &e) {
    using Kind = pa::PointerRecord::Kind;
    InputState &s = state();
    switch (e.kind) {
    case Kind::Down: {
        // Presses still open, as when an Up never arrived, end at their last point before new ones
        // start.
        release_all();
        // Nested press nodes each get their own press, with the point in their own coordinates.
        for (pa::ViewKey view : world().chain_at(e.window, e.x, e.y)) {
            std::optional<zox_spec::NodeId> node = s.press_nodes.get(view);
            if (!node)
                continue;
            zox_geometry::Point at = world().point_in(view, e.window, e.x, e.y);
            emit(*node, Event::Press{at, true});
            s.presses.push_back(ActivePress{view, *node, world().window_of(view), at.x, at.y});
        }
        schedule_poll();
        break;
    }
    case Kind::Dragged: {
        // Collected here and emitted after the erase, since a handler that changed the list during
        // erase_if would corrupt it. A press that leaves its area is over: dragging back in
        // doesn't reopen it. In a view 100 wide without slop, x = 99 keeps the press and x = 100
        // ends it.
        std::vector<ActivePress> ended;
        std::erase_if(s.presses, [&](ActivePress &p) {
            zox_geometry::Point at = world().point_in(p.view, e.window, e.x, e.y);
            if (inside(hit_area(p.view), at.x, at.y)) {
                p.x = at.x;
                p.y = at.y;
                return false;
            }
            ActivePress gone = p;
            gone.x = at.x;
            gone.y = at.y;
            ended.push_back(gone);
            return true;
        });
        for (const ActivePress &p : ended)
            end_press(p, p.x, p.y);
        break;
    }
    case Kind::Up: {
        // Emptying the list first means a handler that calls release_all finds nothing left to
        // end.
        std::vector<ActivePress> ended = std::exchange(s.presses, {});
        for (const ActivePress &p : ended) {
            zox_geometry::Point at = world().point_in(p.view, e.window, e.x, e.y);
            end_press(p, at.x, at.y);
        }
        break;
    }
    default:
        break;
    }
}

void press_poll() {
    InputState &s = state();
    // Cleared first, or schedule_poll below would take the timer as still running and polling
    // would stop.
    s.press_poll = false;
    std::vector<ActivePress> ended;
    std::erase_if(s.presses, [&](const ActivePress &p) {
        pa::ViewKey window = world().window_of(p.view);
        // Catches presses whose Up may not reach the monitor: the button is already up, the view
        // is hidden or changed windows, or the window is no longer active.
        bool gone = !world().primary_button_down(p.window) || !world().shown(p.view) || window != p.window ||
                    !world().window_active(p.window);
        if (gone)
            ended.push_back(p);
        return gone;
    });
    for (const ActivePress &p : ended)
        end_press(p, p.x, p.y);
    schedule_poll();
}

void release_all(const std::function<bool(pa::ViewKey)> &filter) {
    std::vector<ActivePress> ended;
    std::erase_if(state().presses, [&](const ActivePress &p) {
        bool match = !filter || filter(p.view);
        if (match)
            ended.push_back(p);
        return match;
    });
    for (const ActivePress &p : ended)
        end_press(p, p.x, p.y);
}

void drop_presses(pa::ViewKey view) {
    std::erase_if(state().presses, [&](const ActivePress &p) { return p.view == view; });
}

std::size_t active_presses() {
    return state().presses.size();
}

// --- held taps ---

void hold_tap(pa::ViewKey view, zox_spec::NodeId node, double x, double y) {
    InputState &s = state();
    // Each hold takes a new number, so an outdated timer stays silent. If one tap holds 7 and a
    // later tap on the view replaces it with 8, the first timer compares 8 with 7 and returns.
    std::uint64_t generation = ++s.tap_generation;
    s.pending_taps.insert(view, generation);
    unsigned wait = std::min(world().double_click_ms(), 5000u);
    world().after(wait, [view, node, x, y, generation] {
        if (state().pending_taps.get(view) != generation)
            return;
        // Removed before the emit, so a tap the handler holds on the same view keeps its entry.
        state().pending_taps.remove(view);
        emit(node, Event::TapAt{{x, y}});
    });
}

void cancel_held_tap(pa::ViewKey view) {
    state().pending_taps.remove(view);
}

// --- disabled subtrees ---

void set_subtree_enabled(pa::ViewKey root, bool enabled) {
    InputState &s = state();
    if (!enabled) {
        world().drop_focus_inside(root);
        // Presses inside end without events: the subtree no longer takes the pointer.
        std::erase_if(s.presses, [&](const ActivePress &p) { return within(p.view, root); });
        if (LedgerRoot *r = ledger_root(root)) {
            // Repeated disables of one root only count. Two disables bring the count to 2; the
            // first enable leaves 1 and changes nothing, the second reaches 0 and gives the views
            // back.
            ++r->count;
            return;
        }
        LedgerRoot entry{root, 1, {}};
        for (pa::ViewKey view : world().subtree(root)) {
            // A view another root took over keeps the state from before that root.
            if (const pa::PriorState *earlier = recorded(view, root)) {
                // With the earlier state copied, overlapping roots can be enabled in either order
                // and the last one still restores the right state.
                entry.entries.emplace_back(view, *earlier);
                continue;
            }
            std::optional<pa::PriorState> prior = world().prior_of(view);
            // A view that reports no prior state is neither recorded nor disabled.
            if (!prior)
                continue;
            entry.entries.emplace_back(view, *prior);
            world().disable(view, view == root);
        }
        s.ledger.push_back(std::move(entry));
        return;
    }
    LedgerRoot *r = ledger_root(root);
    // An enable without a matching disable does nothing.
    if (!r || --r->count > 0)
        return;
    forget_disabled_root(root);
}

void forget_disabled_root(pa::ViewKey root) {
    auto &ledger = state().ledger;
    auto it = std::find_if(ledger.begin(), ledger.end(), [&](const LedgerRoot &r) { return r.root == root; });
    if (it == ledger.end())
        return;
    // The count isn't consulted, so a released root is given back however many disables are open.
    // It leaves the ledger before the restore, so subtree_disabled no longer counts it by then.
    LedgerRoot taken = std::move(*it);
    ledger.erase(it);
    give_back(std::move(taken));
}

bool subtree_disabled(pa::ViewKey view) {
    if (state().ledger.empty())
        return false;
    // Tests the roots, not the recorded views, so a view added under a root after the disable
    // counts as disabled too.
    for (pa::ViewKey v = view; v; v = world().parent_of(v))
        if (ledger_root(v))
            return true;
    return false;
}

std::size_t disabled_roots() {
    return state().ledger.size();
}

} // namespace zox_toolkit_appkit::input
