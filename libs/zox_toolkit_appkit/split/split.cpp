/*
 * Builds two-pane splits and side-panel inspectors and keeps their state in tables keyed by the
 * outer widget. A pane is a page tagged with its side when it is realized, and insert reads that
 * tag to choose the slot, so the tag must be there first. Layouts and divider moves both end in
 * laid_out, which lets the Divider decide whether to place the divider or to report a new value to
 * the node.
 */
#include "zox_toolkit_appkit/split/split.h"

#include "zox_toolkit_appkit/nav/pages.h"
#include "zox_toolkit_appkit/split/split_rules.h"
#include "zox_toolkit_appkit/tables/view_tables.h"
#include "zox_toolkit_appkit/views/emit.h"

#include "platform/appkit/fill.h"
#include "platform/appkit/main_queue.h"
#include "platform/appkit/panes.h"

#include <cmath>
#include <memory>

namespace zox_toolkit_appkit::split {
namespace pa = platform::appkit;

namespace {

// The state of one split. The table key is the host around paned, not paned itself; node is where
// value events are sent.
struct SplitState {
    zox_spec::NodeId node;
    pa::Widget *paned = nullptr;
    Divider divider;
};

// Two empty containers inside the side panel, which insert fills; the side panel widget is the
// key.
struct InspectorState {
    pa::Widget *content = nullptr;
    pa::Widget *panel = nullptr;
};

struct Tables {
    SideTable<std::shared_ptr<SplitState>> splits = SideTable<std::shared_ptr<SplitState>>::build();
    SideTable<std::shared_ptr<InspectorState>> inspectors =
        SideTable<std::shared_ptr<InspectorState>>::build();
    SideTable<bool> split_panes = SideTable<bool>::build();     // true: the second pane
    SideTable<bool> inspector_panes = SideTable<bool>::build(); // true: the panel
};
// Each thread would get its own tables, so a split must be built, filled and updated on one
// thread, the main one that post_main returns to.
Tables &tables_() {
    thread_local Tables t;
    return t;
}
Key key(pa::Widget *w) {
    return key_of(view_of(w));
}

void place(SplitState &s, double position) {
    // placing is up while the position changes, which marks the move as the code's own and not the
    // user's, should the position callback lead back into laid_out. The position is rounded to
    // whole pixels: 149.6 becomes 150.
    s.divider.placing = true;
    {
        pa::Quiet quiet(s.paned);
        pa::paned_set_position(s.paned, int(std::lround(position)));
    }
    s.divider.placing = false;
}

// After every layout and every divider move: the first one with room places
// the divider, later ones report where the user put it.
void laid_out(pa::Widget *host) {
    // This can run a turn after the layout, so the split may have left the table. The shared_ptr
    // copy in found also keeps s valid through the emit below, even if a handler removes the
    // entry.
    std::optional<std::shared_ptr<SplitState>> found = tables_().splits.get(key(host));
    if (!found)
        return;
    SplitState &s = **found;
    double extent = pa::paned_extent(s.paned), divider = pa::paned_divider(s.paned);
    double u = usable(extent, divider);
    // GTK keeps the minimum at its next layout; what is reported keeps it already.
    double first = pa::paned_position(s.paned);
    // Without a minimum the position is used just as it was read.
    if (s.divider.minimum > 0)
        first = constrain(first, extent, divider, s.divider.minimum);
    Divider::Step step = s.divider.resized(u, first);
    // Placing and reporting are separate optional results, so a step may also do neither.
    if (step.place)
        place(s, *step.place);
    if (step.report)
        emit(s.node, zox_spec::Event::ValueChanging{*step.report});
}

} // namespace

pa::Widget *realize_split(zox_spec::NodeId node, const zox_spec::SplitProps *props) {
    // Without props the split is side by side, shared half and half, with the default minimum.
    zox_spec::SplitProps p =
        props ? *props : zox_spec::SplitProps{zox_spec::SplitAxis::SideBySide, 0.5, kDefaultMinimum};
    auto state = std::make_shared<SplitState>();
    state->node = node;
    state->divider.fraction = clamp_fraction(p.share);
    // Pane lengths are whole pixels within int's range.
    state->divider.minimum = std::isfinite(p.min_pane) && p.min_pane > 0 ? std::min(p.min_pane, 1e6) : 0.0;
    state->paned = pa::paned_new(p.axis == zox_spec::SplitAxis::SideBySide, pa::fill_new(), pa::fill_new());
    // Rounded up, so the whole-pixel minimum is not below the one asked for: 100.2 becomes 101.
    if (state->divider.minimum > 0)
        pa::paned_set_minimum(state->paned, int(std::ceil(state->divider.minimum)));
    pa::Widget *host = pa::fill_new();
    pa::fill_add(host, state->paned);
    // Entered before the callbacks are connected, because laid_out finds the state through host
    // and does nothing without it.
    tables_().splits.insert(key(host), state);
    // A layout may place the divider, which GTK must not see inside its own layout: next turn.
    pa::fill_on_size(host, [host](int, int) {
        // The posted job runs after this callback has returned, so host is held until laid_out is
        // done with it.
        pa::hold(host);
        pa::post_main([host] {
            laid_out(host);
            pa::unhold(host);
        });
    });
    // A divider move is handled at once, without the extra turn a layout needs.
    pa::paned_on_position(state->paned, [host] { laid_out(host); });
    return host;
}

pa::Widget *realize_split_pane(zox_spec::NodeId node, const zox_spec::SplitPaneProps *props) {
    pa::Widget *page = nav::make_page(node, std::nullopt);
    // Index 0 or missing props means the first pane; any other index means the second.
    tables_().split_panes.insert(key(page), props && props->index != 0);
    return page;
}

pa::Widget *realize_inspector(zox_spec::NodeId, const zox_spec::InspectorProps *props) {
    zox_spec::InspectorProps p = props ? *props : zox_spec::InspectorProps{};
    auto state = std::make_shared<InspectorState>();
    state->content = pa::fill_new();
    state->panel = pa::fill_new();
    pa::Widget *box = pa::side_panel_new(state->content, state->panel, p.width, p.leading, p.shown);
    // The node is not stored, since nothing here emits events for an inspector.
    tables_().inspectors.insert(key(box), state);
    return box;
}

pa::Widget *realize_inspector_pane(zox_spec::NodeId node, const zox_spec::InspectorPaneProps *props) {
    pa::Widget *page = nav::make_page(node, std::nullopt);
    tables_().inspector_panes.insert(key(page), props && props->index != 0);
    return page;
}

// Tries the parent as a split, then as an inspector. False means it is neither and the child was
// not added, so the caller still has to place it.
bool insert(pa::Widget *parent, pa::Widget *child) {
    if (std::optional<std::shared_ptr<SplitState>> s = tables_().splits.get(key(parent))) {
        // A child without a tag counts as the first pane.
        bool second = tables_().split_panes.get(key(child)).value_or(false);
        pa::fill_add(second ? pa::paned_end((*s)->paned) : pa::paned_start((*s)->paned), child);
        return true;
    }
    if (std::optional<std::shared_ptr<InspectorState>> s = tables_().inspectors.get(key(parent))) {
        bool panel = tables_().inspector_panes.get(key(child)).value_or(false);
        pa::fill_add(panel ? (*s)->panel : (*s)->content, child);
        return true;
    }
    return false;
}

void update_split(pa::Widget *view, const std::any &patch) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a patch
    // meant for something else is ignored.
    const auto *p = std::any_cast<zox_spec::SplitPatch>(&patch);
    std::optional<std::shared_ptr<SplitState>> found = tables_().splits.get(key(view));
    if (!p || !found)
        return;
    SplitState &s = **found;
    if (const auto *share = std::get_if<zox_spec::SplitPatch::Share>(&p->change)) {
        s.divider.fraction = clamp_fraction(share->share);
        // Before the first placement only the fraction is stored, and the layout that places the
        // divider uses it. Later the divider moves at once, unless placement finds no position for
        // the present size.
        if (s.divider.placed)
            if (auto at = placement(usable(pa::paned_extent(s.paned), pa::paned_divider(s.paned)),
                                    s.divider.fraction))
                place(s, *at);
    } else if (const auto *axis = std::get_if<zox_spec::SplitPatch::Axis>(&p->change)) {
        pa::Quiet quiet(s.paned);
        pa::paned_set_side_by_side(s.paned, axis->axis == zox_spec::SplitAxis::SideBySide);
        // Set once more after the turn, so that the minimum holds along the new axis.
        if (s.divider.minimum > 0)
            pa::paned_set_minimum(s.paned, int(std::ceil(s.divider.minimum)));
        // The extent along the new axis is known at the next layout: place there.
        s.divider.placed = false;
    }
}

void update_inspector(pa::Widget *view, const std::any &patch) {
    const auto *p = std::any_cast<zox_spec::InspectorPatch>(&patch);
    // The table is checked first, so side_panel_set_shown only gets widgets made by
    // realize_inspector.
    if (p && tables_().inspectors.contains(key(view)))
        pa::side_panel_set_shown(view, p->shown);
}

bool is_split(pa::Widget *w) {
    // Null is answered with false before a key is made from it.
    return w && tables_().splits.contains(key(w));
}
bool is_inspector(pa::Widget *w) {
    return w && tables_().inspectors.contains(key(w));
}

double fraction(pa::Widget *split) {
    std::optional<std::shared_ptr<SplitState>> s = tables_().splits.get(key(split));
    // 0.0 also stands for a widget that is no split; is_split tells the two apart.
    return s ? (*s)->divider.fraction : 0.0;
}

pa::Widget *paned_of(pa::Widget *split) {
    std::optional<std::shared_ptr<SplitState>> s = tables_().splits.get(key(split));
    // Gives the inner paned widget for a host, or null when the widget is no split.
    return s ? (*s)->paned : nullptr;
}

} // namespace zox_toolkit_appkit::split
