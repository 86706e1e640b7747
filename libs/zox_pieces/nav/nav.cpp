/*
 * Supplies the plumbing under navigation pages: thin calls into the core router, per-thread stacks
 * of hosts and page gates, back handlers, and the layout of a split view. The stacks describe what
 * is current at the moment of a call, so code that lives longer copies what it needs, as a back
 * handler does with the gates. Registrations and counts end with the scope they were made in.
 * Gates are read tracked to keep the system's back state in step, and by the core when it asks a
 * handler.
 */
#include "zox_pieces/nav/nav.h"

#include "zox_core/ambient/ambient.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/nav/nav.h"
#include "zox_core/tree/tree_access.h"

#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"

#include "zox_process/core/panic.h"

#include <algorithm>
#include <ostream>

namespace zox_pieces::nav {

using namespace zox_core;
using zox_spec::Event;

namespace {

// Per-thread state, so matching pushes, pops and counts have to happen on one thread. An empty
// optional among the hosts is a real entry: it adds to the depth and hides the hosts below it.
struct NavSlots {
    std::vector<std::optional<NavHostCx>> hosts;
    std::vector<Gate> gates;
    // Live registrations, keyed by the host depth at which they were made.
    std::unordered_map<std::size_t, std::size_t> routed;
    // Starts at 1 because 0 stands for a closed cover or for no cover at all.
    std::uint64_t next_cover_layer = 1;
};

NavSlots &slots() {
    thread_local NavSlots s;
    return s;
}

// True for an empty list. Stops at the first false gate, so a tracked caller subscribes only to
// the gates read so far; that is enough, as the result cannot change before one of those does.
bool all_true(const std::vector<Gate> &gates) {
    for (const Gate &g : gates)
        if (!(*g)())
            return false;
    return true;
}

} // namespace

std::string RoutePath::to_route() const {
    return zox_core::nav::encode_route(segments, query);
}
bool RoutePath::navigate() const {
    return zox_core::nav::navigate(to_route());
}
std::ostream &operator<<(std::ostream &out, const RoutePath &path) {
    return out << path.to_route();
}

bool navigate(std::string_view route) {
    return zox_core::nav::navigate(route);
}
bool nav_back() {
    return zox_core::nav::nav_back();
}
std::optional<std::string> current_route() {
    return zox_core::nav::current_route();
}
std::optional<std::string> route_param(std::string_view key) {
    return zox_core::nav::route_param(key);
}
std::shared_ptr<const zox_core::nav::RouteParams> route_params() {
    return zox_core::nav::route_params();
}

// Looks at the context of the current scope, so the answer depends on where it is called.
bool participates_in_app_route() {
    return !zox_reactive::use_context<LocalNavigation>().has_value();
}

// A selection made under a LocalNavigation context is dropped and leaves the application's route
// alone.
void note_selection(const std::string &route, const std::optional<std::string> &detail) {
    if (participates_in_app_route())
        zox_core::nav::note_navigation(route, detail);
}

// Counts votes and tells the host only when the count leaves or reaches zero. Going from 0 to 1
// patches true, 1 to 2 and 2 to 1 send nothing, and 1 to 0 patches false; a vote down at 0 changes
// nothing.
void NavHostCx::vote_guard(bool up) const {
    std::size_t before = *votes;
    if (up)
        ++*votes;
    else if (*votes > 0)
        --*votes;
    if ((before == 0) == (*votes == 0))
        return;
    bool held = *votes != 0;
    RNode node = host;
    with_tree([&](TreeOps &tree) {
        if (tree.node_exists(node))
            tree.patch(node, std::any(zox_spec::NavPatch{zox_spec::NavPatch::Vote{held}}), true);
    });
}

void push_nav_host(std::optional<NavHostCx> cx) {
    slots().hosts.push_back(std::move(cx));
}
void pop_nav_host() {
    if (!slots().hosts.empty())
        slots().hosts.pop_back();
}
std::size_t nav_host_depth() {
    return slots().hosts.size();
}
// None means either an empty stack or an empty entry on top of it.
std::optional<NavHostCx> current_nav_host() {
    if (slots().hosts.empty())
        return std::nullopt;
    return slots().hosts.back();
}
void push_page_gate(Gate gate) {
    slots().gates.push_back(std::move(gate));
}
void pop_page_gate() {
    if (!slots().gates.empty())
        slots().gates.pop_back();
}
// Returns a copy, which a caller can keep after the stack has moved on.
std::vector<Gate> page_gates() {
    return slots().gates;
}

// Without a live scope nothing is counted, since no clean-up would lower the count again. The
// depth is captured, so the clean-up reaches the same count whatever the stack holds by then.
void note_routed_one_of_n() {
    zox_reactive::Scope scope = zox_reactive::Scope::current();
    if (!scope.is_alive())
        return;
    std::size_t depth = nav_host_depth();
    ++slots().routed[depth];
    scope.on_cleanup([depth] {
        std::size_t &n = slots().routed[depth];
        if (n > 0)
            --n;
    });
}

// Uses find, so asking about an unknown depth adds no entry.
std::size_t routed_one_of_n(std::size_t depth) {
    auto it = slots().routed.find(depth);
    return it == slots().routed.end() ? 0 : it->second;
}

// Numbers rise with each call on a thread, so a cover opened later carries a higher one.
std::uint64_t take_cover_layer() {
    return slots().next_cover_layer++;
}

PageSizes make_page_sizes() {
    return layout::make_shared_cell<std::map<RNode, zox_geometry::Size>>();
}

void watch_content_size(BuildCx cx, RNode node, PageSizes sizes) {
    cx.on(node, [node, sizes](const Event &e) {
        const auto *r = e.get_if<Event::Resized>();
        if (!r)
            return;
        // An unchanged size stops here; otherwise a layout that leads to another resize report
        // could set off layouts without end.
        bool same = sizes->with([&](const std::map<RNode, zox_geometry::Size> &m) {
            auto it = m.find(node);
            return it != m.end() && it->second.width == r->size.width && it->second.height == r->size.height;
        });
        if (same)
            return;
        // Stored before the layout below, so code that reads the cell during it sees the new size.
        sizes->with_mut([&](std::map<RNode, zox_geometry::Size> &m) { m[node] = r->size; });
        with_tree([&](TreeOps &tree) {
            tree.mark_needs_measure(node);
            tree.mark_layout_dirty();
            tree.layout_if_needed();
        });
    });
}

RNode nav_page(BuildCx cx, zox_spec::NavPageProps props, PageSizes sizes) {
    RNode node = cx.native("zox.nav_page", props, layout::PassThrough::shared(), {}, false);
    with_tree([&](TreeOps &tree) { tree.set_a11y(node, zox_spec::A11yProps{}); });
    watch_content_size(cx, node, std::move(sizes));
    return node;
}

void bind_title_mode(RNode page,
                     std::optional<std::shared_ptr<const std::function<zox_spec::NavTitleMode()>>> mode) {
    if (!mode)
        return;
    auto source = *mode;
    // The seed is read without subscribing the caller; the binding's own call of the source does
    // the tracking.
    zox_spec::NavTitleMode seed = zox_reactive::untrack([&] { return (*source)(); });
    zox_reactive::bind_seeded(
        seed, [source] { return (*source)(); },
        [page](const zox_spec::NavTitleMode &m) {
            with_tree([&](TreeOps &tree) {
                tree.patch(page, std::any(zox_spec::NavPatch{zox_spec::NavPatch::TitleMode{m}}), true);
            });
        });
}

std::optional<zox_reactive::Effect>
install_back_handler(RNode element, Enabled enabled, std::shared_ptr<const std::function<void()>> action) {
    zox_reactive::Scope scope = zox_reactive::Scope::current();
    // A disposed scope would drop the clean-up unrun and leave the handler registered for ever.
    if (!scope.is_alive())
        return std::nullopt;
    std::optional<NavLayer> provided = zox_reactive::use_context<NavLayer>();
    // The cell is shared with the enclosing cover, so the handler follows the number as that cover
    // opens and closes. Outside a cover a fresh cell holds 0.
    std::shared_ptr<std::uint64_t> layer = provided ? provided->layer : std::make_shared<std::uint64_t>(0);
    auto gates = std::make_shared<const std::vector<Gate>>(page_gates());
    // `enabled` holds either a plain flag or a shared callable, which is asked anew on each read.
    auto read_enabled = [enabled] {
        if (const bool *b = std::get_if<bool>(&enabled))
            return *b;
        return (*std::get<1>(enabled))();
    };
    zox_core::nav::BackHandler handler{
        element,
        [layer] { return *layer; },
        [gates] { return all_true(*gates); },
        [read_enabled] { return zox_reactive::untrack(read_enabled); },
        [action] { (*action)(); },
    };
    zox_core::nav::NavToken token = zox_core::nav::register_back_handler(std::move(handler));
    scope.on_cleanup([token] { zox_core::nav::unregister_nav(token); });
    // The tracked counterpart of the handler's own reads: a change in a gate or the flag leads to
    // a sync of the system's back state.
    return zox_reactive::bind([gates, read_enabled] { return all_true(*gates) && read_enabled(); },
                              [](const bool &) { zox_core::nav::sync_system_back(); });
}

// Gathers the toolbar's current state to hand on as one value. The initialisers are positional and
// must follow the order of the members.
PageContext PageContext::current() {
    return PageContext{toolbar::current_chrome(), toolbar::current_page_gate(),
                       toolbar::current_page_column(), toolbar::current_page_window()};
}

// Joins the gate with the innermost page gate alone, not with the whole stack. That page gate is
// picked now, not when the result is read.
Gate within_page_gate(Gate gate) {
    std::vector<Gate> gates = page_gates();
    if (gates.empty())
        return gate;
    Gate page = gates.back();
    return std::make_shared<const std::function<bool()>>([gate, page] { return (*gate)() && (*page)(); });
}

// The checks run in order: a false `shown` closes the gate even in a stack, and a stack opens it
// whatever is selected. Otherwise only a selection holding true closes it; false, none or no
// signal leaves it open.
Gate list_layer_gate(std::optional<zox_reactive::Signal<bool>> shown,
                     std::optional<zox_reactive::Signal<zox_spec::NavPresentation>> presentation,
                     std::optional<zox_reactive::Signal<std::optional<bool>>> selection) {
    return std::make_shared<const std::function<bool()>>([shown, presentation, selection] {
        if (shown && !shown->get())
            return false;
        if (presentation && presentation->get() == zox_spec::NavPresentation::Stack)
            return true;
        if (!selection)
            return true;
        std::optional<bool> held = selection->get();
        return !held || !*held;
    });
}

void ComposedListFit::observe(BuildCx cx, RNode list) const {
    double min = min_width;
    zox_reactive::Signal<bool> out = fits;
    cx.on(list, [min, out](const Event &e) {
        const auto *r = e.get_if<Event::Resized>();
        // A width of 0 is skipped, so the last answer stands.
        if (!r || !(r->size.width > 0))
            return;
        // With a min_width of 320 the list fits from 520 upwards.
        out.set_if_changed(r->size.width >= min + 200.0);
    });
}

// Divides the width into a leading side, a gap and a trailing side. A width of 800 with a gap of
// 20 and no set leading width gives a leading side of 390 and a trailing origin of 410. A gap
// wider than the whole is cut down to it, which leaves nothing for the sides.
FoldSplitLayout::Split FoldSplitLayout::split(double width, std::optional<zox_spec::Fold> fold, bool rtl,
                                              double origin_x) const {
    const double gap = std::min(gap_, width);
    const double rest = width - gap;
    Split s;
    s.leading = leading_ ? std::min(*leading_, rest) : rest * 0.5;
    s.trailing_origin = s.leading + gap;
    if (fold && fold->side_by_side) {
        double start = fold->start;
        double end = fold->start + fold->width;
        // Mirrors the fold across the window: in a window 1000 wide, 300 to 340 becomes 660 to
        // 700. `start` is overwritten last because the new end is computed from it.
        if (rtl) {
            double mirrored_start = fold->window_width - end;
            end = fold->window_width - start;
            start = mirrored_start;
        }
        // The fold is given in window coordinates and the split in the layout's own, so with an
        // origin of 100 a fold from 660 to 700 becomes 560 to 600.
        double leading = start - origin_x;
        double trailing = end - origin_x;
        // The fold replaces the plain split, a set leading width included, only if both sides keep
        // at least kMinSide.
        if (leading >= kMinSide && width - trailing >= kMinSide) {
            s.leading = leading;
            s.trailing_origin = trailing;
        }
    }
    return s;
}

// Measuring and placing both come through here, so equal widths and an unchanged fold and origin
// give the same split. The fold is read untracked, so layout does not subscribe to it.
FoldSplitLayout::Split FoldSplitLayout::split_for(layout::LayoutOps &ops, double width) const {
    std::optional<zox_spec::Fold> fold;
    if (window_)
        fold = zox_reactive::untrack([&] { return ambient::window_fold(*window_); });
    // The origin is asked for only when there is a fold; an unknown one counts as 0.
    double x = 0;
    if (fold)
        x = ops.origin_in_window().value_or(zox_geometry::Point{}).x;
    return split(width, fold, false, x);
}

layout::Size FoldSplitLayout::measure(layout::LayoutOps &ops, std::span<const RNode> children,
                                      layout::Proposal proposal) const {
    // Without a proposed width, room for two minimum sides and the gap is taken.
    double width = proposal.width.value_or(2 * kMinSide + gap_);
    Split s = split_for(ops, width);
    double height = 0;
    if (!children.empty())
        height = std::max(height, ops.measure_child(children[0], {s.leading, proposal.height}).height);
    if (children.size() > 1)
        height = std::max(height, ops.measure_child(children[1], {std::max(width - s.trailing_origin, 0.0),
                                                                  proposal.height})
                                      .height);
    // A proposed height wins over the taller child's.
    return {width, proposal.height.value_or(height)};
}

// Splits again from the final width, which may differ from the measured one. Children after the
// second are neither measured nor placed.
void FoldSplitLayout::place(layout::LayoutOps &ops, std::span<const RNode> children,
                            layout::Rect rect) const {
    Split s = split_for(ops, rect.width);
    if (!children.empty())
        ops.place_child(children[0], {0, 0, s.leading, rect.height});
    if (children.size() > 1)
        ops.place_child(children[1],
                        {s.trailing_origin, 0, std::max(rect.width - s.trailing_origin, 0.0), rect.height});
}

} // namespace zox_pieces::nav
