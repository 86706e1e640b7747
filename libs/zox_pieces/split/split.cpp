/*
 * Builds two panes with a draggable divider, either on the toolkit's split node or from a layout,
 * a drawn divider and the panes. In both forms a drag writes the share to the two-way binding, and
 * a seeded binding on that share updates the state the layout reads. In the composed form one
 * state object is shared by the layout, the drag handler and the bindings: placement records the
 * extent there, and the next drag divides by it. A NaN share is replaced by 0 before it reaches
 * that state.
 */
#include "zox_pieces/split/split.h"

#include "zox_pieces/canvas/canvas.h"
#include "zox_pieces/canvas/draw.h"
#include "zox_pieces/decorators/decorated.h"

#include "zox_core/ids/declared_ids.h"
#include "zox_core/layout/pass_through.h"
#include "zox_core/layout/shared_cell.h"
#include "zox_core/layout/split_layouts.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/support/cap.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/untrack.h"

#include "zox_process/core/panic.h"

#include <algorithm>
#include <cmath>

namespace zox_pieces::split {

using namespace zox_core;
using zox_spec::Event;
using zox_spec::SplitPatch;

namespace {

// The negated comparison is also true when a bound is NaN, which a plain lo > hi would let through
// to std::clamp, whose bounds must be ordered.
double clamp_checked(double v, double lo, double hi) {
    if (!(lo <= hi))
        zox_process::panic("min > max, or either was NaN");
    return std::clamp(v, lo, hi);
}
// A share that is not a number shows the leading end.
double clamp01(double v) {
    return std::isnan(v) ? 0.0 : clamp_checked(v, 0.0, 1.0);
}

// The share as shown; a NaN in the binding is replaced by what is shown, so
// that the binding never disagrees with the divider.
double shown_share(const zox_reactive::AnyBinding<double> &share, double v) {
    if (std::isnan(v))
        share.set(0.0);
    return clamp01(v);
}

// Shares no further apart than this count as equal, so a value returning from the toolkit or the
// binding does not start another round of writes.
constexpr double kEcho = 1e-6;

// A binding may fire after its node has left the tree, hence the existence check. With now set,
// the layout is brought up to date before the call returns; otherwise the node is only marked.
void relayout(RNode node, bool now) {
    with_tree([&](TreeOps &tree) {
        if (!tree.node_exists(node))
            return;
        tree.mark_needs_measure(node);
        tree.mark_layout_dirty();
        if (now)
            tree.layout_if_needed();
    });
}

} // namespace

// clamp_share relies on this step: a NaN minimum would pass its first test, make both bounds NaN
// and end in the panic.
double normalised_min(double min_pane) {
    return std::isnan(min_pane) || min_pane < 0.0 ? 0.0 : min_pane;
}

// With a total of 400 and a minimum of 100 the range is 0.25 to 0.75, so 0.9 becomes 0.75. The
// guard has to come first: it avoids a division by zero, and with a total of 150 the bounds would
// cross (0.67 and 0.33) and panic.
double clamp_share(double share, double total, double min_pane) {
    if (total <= 0.0 || 2.0 * min_pane >= total)
        return clamp01(share);
    return clamp_checked(share, min_pane / total, 1.0 - min_pane / total);
}

// An extent of 409 leaves 400 for the panes, so a start share of 0.5 and a translation of 40 give
// 0.6. The floor of 1 keeps the division defined before the first placement, while the extent is
// still 0.
double dragged_share(const ComposedState &state, double start_share, double translation) {
    const double available = std::max(state.extent - kDividerThickness, 1.0);
    return clamp_share(start_share + translation / available, available, state.min_pane);
}

layout::Size ComposedLayout::measure(layout::LayoutOps &ops, std::span<const RNode> children,
                                     layout::Proposal proposal) const {
    // With both dimensions proposed the split fills them and no child is measured.
    if (proposal.width && proposal.height)
        return {*proposal.width, *proposal.height};
    const bool side = state_->axis == SplitAxis::SideBySide;
    double main = kDividerThickness;
    double cross = 0.0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Child 1 is the divider. Its thickness is already the starting value of main, so
        // measuring it would count it twice.
        if (i == 1)
            continue;
        layout::Size s = ops.measure_child(children[i], {});
        main += side ? s.width : s.height;
        cross = std::max(cross, side ? s.height : s.width);
    }
    // Side by side, panes of 100 by 50 and 120 by 80 give 229 by 80. A dimension that was proposed
    // still replaces the natural one.
    layout::Size natural = side ? layout::Size{main, cross} : layout::Size{cross, main};
    return {proposal.width.value_or(natural.width), proposal.height.value_or(natural.height)};
}

void ComposedLayout::place(layout::LayoutOps &ops, std::span<const RNode> children, layout::Rect rect) const {
    const bool side = state_->axis == SplitAxis::SideBySide;
    const double w = rect.width;
    const double h = rect.height;
    const double total = side ? w : h;
    // Kept for dragged_share, which runs outside layout and has no other way to learn the length
    // along the axis.
    state_->extent = total;
    const double available = std::max(total - kDividerThickness, 0.0);
    // The leading length is rounded and the trailing pane takes what is left, so no gap opens
    // between them: a total of 300 leaves 291, a share of 0.5 gives 146 to the leading pane and
    // 145 to the other, and the divider's 9 completes the 300.
    const double lead = std::round(available * clamp_share(state_->share, available, state_->min_pane));
    const double rest = std::max(available - lead, 0.0);
    if (children.empty())
        return;
    if (side) {
        ops.place_child(children[0], {0, 0, lead, h});
        if (children.size() > 1)
            ops.place_child(children[1], {lead, 0, kDividerThickness, h});
        if (children.size() > 2)
            ops.place_child(children[2], {lead + kDividerThickness, 0, rest, h});
    } else {
        ops.place_child(children[0], {0, 0, w, lead});
        if (children.size() > 1)
            ops.place_child(children[1], {0, lead, w, kDividerThickness});
        if (children.size() > 2)
            ops.place_child(children[2], {0, lead + kDividerThickness, w, rest});
    }
}

RNode pane(BuildCx cx, std::uint8_t index, nav::PageSizes sizes) {
    RNode node = cx.native("zox.split_pane", zox_spec::SplitPaneProps{index}, layout::PassThrough::shared(),
                           {}, false);
    nav::watch_content_size(cx, node, std::move(sizes));
    return node;
}

RNode Split::build(BuildCx cx) && {
    min_pane_ = normalised_min(min_pane_);
    // When the caller gave no share, a signal starting at 0.5 takes its place, so both builds can
    // read and write a binding without checking for one.
    zox_reactive::AnyBinding<double> share =
        share_ ? *share_ : zox_reactive::AnyBinding<double>(zox_reactive::Signal<double>(0.5));
    if (capability(zox_spec::cap_ordinal(zox_spec::Cap::Split)) == zox_spec::Support::Native)
        return std::move(*this).build_native(cx, share);
    return std::move(*this).build_composed(cx, share);
}

RNode Split::build_native(BuildCx cx, zox_reactive::AnyBinding<double> share) && {
    SplitAxis axis = axis_.get_untracked();
    double clamped = shown_share(share, share.get_untracked());
    double initial = clamped;
    nav::PageSizes sizes = nav::make_page_sizes();
    // These cells are shared with the layout, so the bindings below can change the axis and the
    // fraction without replacing the node or its layout.
    auto vertical = layout::make_shared_cell<bool>(axis == SplitAxis::Stacked);
    auto fraction = layout::make_shared_cell<double>(clamped);
    RNode node = cx.native("zox.split", zox_spec::SplitProps{axis, clamped, min_pane_},
                           std::make_shared<layout::SplitLayout>(sizes, vertical, fraction), {}, false);
    RNode lead = pane(BuildCx(node), 0, sizes);
    std::move(leading_).build(BuildCx(lead));
    RNode trail = pane(BuildCx(node), 1, sizes);
    std::move(trailing_).build(BuildCx(trail));

    Reactive<SplitAxis> axis_source = axis_;
    zox_reactive::bind_seeded(
        axis, [axis_source] { return axis_source.get(); },
        [node, vertical](const SplitAxis &a) {
            // The cell changes first because relayout below runs the layout at once, and it must
            // find the new axis.
            vertical->with_mut([&](bool &v) { v = a == SplitAxis::Stacked; });
            with_tree(
                [&](TreeOps &tree) { tree.patch(node, std::any(SplitPatch{SplitPatch::Axis{a}}), true); });
            relayout(node, true);
        });

    // Holds the last share the toolkit's divider reported, and stays empty until it reports one.
    auto echo = std::make_shared<std::optional<double>>();
    zox_reactive::bind_seeded(
        initial, [share] { return share.get(); },
        [node, fraction, echo, share](const double &v) {
            double c = shown_share(share, v);
            // Stored before the echo check, so the layout's fraction follows the binding even when
            // the patch and the relayout are skipped.
            fraction->with_mut([&](double &f) { f = c; });
            if (*echo && std::abs(**echo - c) <= kEcho)
                return;
            with_tree(
                [&](TreeOps &tree) { tree.patch(node, std::any(SplitPatch{SplitPatch::Share{c}}), true); });
            relayout(node, true);
        });
    cx.on(node, [share, echo](const Event &e) {
        const auto *changing = e.get_if<Event::ValueChanging>();
        if (!changing)
            return;
        // The echo is recorded before the binding is written, because that write can run the share
        // binding, which compares against it.
        double c = clamp01(changing->value);
        *echo = c;
        // If the binding holds a NaN, the comparison is false and the negation lets the write
        // through; testing for a difference greater than kEcho would leave the NaN in place.
        if (!(std::abs(share.get_untracked() - c) <= kEcho))
            share.set(c);
    });
    return node;
}

RNode Split::build_composed(BuildCx cx, zox_reactive::AnyBinding<double> share) && {
    SplitAxis axis = axis_.get_untracked();
    auto state = std::make_shared<ComposedState>(
        ComposedState{shown_share(share, share.get_untracked()), min_pane_, 0.0, axis});
    RNode node = cx.layout_only(std::make_shared<ComposedLayout>(state), {}, false);
    // The build order is fixed: the layout addresses its children by index, with the leading pane
    // at 0, the divider at 1 and the trailing pane at 2.
    std::move(leading_).build(BuildCx(node));

    // The axis is held twice: the layout and the drag read the plain field in the state, while the
    // cursor and the canvas need a signal to notice a change.
    zox_reactive::Signal<SplitAxis> drawn_axis(axis);
    auto start = std::make_shared<double>(state->share);
    Reactive<zox_spec::Cursor> cursor = Reactive<zox_spec::Cursor>::computed([drawn_axis] {
        zox_spec::Cursor c;
        c.kind = drawn_axis.get() == SplitAxis::SideBySide ? zox_spec::Cursor::Kind::ColResize
                                                           : zox_spec::Cursor::Kind::RowResize;
        return c;
    });
    decorate(canvas([drawn_axis](Draw &d, zox_geometry::Rect bounds) {
        zox_spec::Paint grey(zox_geometry::Color{0.5, 0.5, 0.5, 0.45});
        if (drawn_axis.get() == SplitAxis::SideBySide)
            d.fill(zox_spec::Shape::rect(std::floor(bounds.width * 0.5), 0, 1, bounds.height), grey);
        else
            d.fill(zox_spec::Shape::rect(0, std::floor(bounds.height * 0.5), bounds.width, 1), grey);
    }))
        .cursor(cursor)
        .on_drag(std::nullopt,
                 [state, start, share](const Event::Drag &drag) {
                     // Later phases add their translation to this stored share. The share in the
                     // state cannot serve as the base, since it moves while the drag goes on.
                     if (drag.phase == zox_spec::GesturePhase::Began) {
                         *start = state->share;
                         return;
                     }
                     double along =
                         state->axis == SplitAxis::SideBySide ? drag.translation.x : drag.translation.y;
                     double next = dragged_share(*state, *start, along);
                     if (!(std::abs(next - share.get_untracked()) <= kEcho))
                         share.set(next);
                 })
        .id(std::string(zox_core::element_id::kSplitDivider.name))
        .build(BuildCx(node));
    std::move(trailing_).build(BuildCx(node));

    Reactive<SplitAxis> axis_source = axis_;
    zox_reactive::bind_seeded(
        axis, [axis_source] { return axis_source.get(); },
        [node, state, drawn_axis](const SplitAxis &a) {
            state->axis = a;
            drawn_axis.set(a);
            relayout(node, false);
        });
    zox_reactive::bind_seeded(
        state->share, [share] { return share.get(); },
        [node, state, share](const double &v) {
            state->share = shown_share(share, v);
            relayout(node, false);
        });
    return node;
}

} // namespace zox_pieces::split
