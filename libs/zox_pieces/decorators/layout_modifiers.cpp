// Padding, minimum width, frame and grow: layout-only wrappers whose value
// lives in a cell the layout reads; only a callable input gets a binding, and
// a changed value costs one cell write and one re-measure.
#include "zox_pieces/decorators/cell_layouts.h"
#include "zox_pieces/decorators/ops.h"

#include "zox_core/tree/tree_access.h"

#include "zox_reactive/effect.h"

#include <cmath>
#include <memory>

namespace zox_pieces {

using namespace zox_core;

namespace {

// Each later different value goes into the cell, then the wrapper is measured again.
template <class T>
void bind_cell(T seed, std::function<T()> compute, layout::SharedCell<T> cell, RNode node) {
    // The seed is the value the caller has already put in the cell, so the first layout needs no
    // extra write.
    zox_reactive::bind_seeded(std::move(seed), std::move(compute), [cell, node](const T &value) {
        // The cell is written before the node is marked, so the measuring that follows reads the
        // new value.
        cell->with_mut([&](T &v) { v = value; });
        with_tree([&](TreeOps &tree) { tree.mark_needs_measure(node); });
    });
}

// An absent side stays absent, while a bad number becomes 0: -5, NaN and infinity all give 0, and
// 40 stays 40. The finiteness test is what catches NaN, since NaN < 0.0 is false.
std::optional<double> normalised(std::optional<double> side) {
    if (!side)
        return side;
    if (!std::isfinite(*side) || *side < 0.0)
        return 0.0;
    return side;
}

} // namespace

Wrap op_padding(std::optional<Reactive<zox_geometry::Insets>> insets) {
    return [insets = std::move(insets)](Builder inner) mutable -> Builder {
        return [insets = std::move(insets), inner = std::move(inner)](BuildCx cx) mutable {
            // The metrics' padding is read once at build and gets no binding.
            zox_geometry::Insets initial = insets ? insets->get_untracked() : cx.metrics().padding;
            auto cell = layout::make_shared_cell(initial);
            // The wrapper is created before the inner builder runs, because the inside is built in
            // a context made from this node. The inner node is dropped and the wrapper is
            // answered, so later modifiers act on the wrapper.
            RNode node = cx.layout_only(std::make_shared<CellPaddingLayout>(cell), {}, false);
            inner(BuildCx(node));
            if (insets && insets->is_dynamic())
                bind_cell<zox_geometry::Insets>(
                    initial, [r = *insets] { return r.get(); }, cell, node);
            return node;
        };
    };
}

Wrap op_min_width(Reactive<double> width) {
    return [width = std::move(width)](Builder inner) mutable -> Builder {
        return [width = std::move(width), inner = std::move(inner)](BuildCx cx) mutable {
            // The width goes into the cell as given; the normalising that op_frame applies to its
            // sides is not done here.
            double initial = width.get_untracked();
            auto cell = layout::make_shared_cell(initial);
            RNode node = cx.layout_only(std::make_shared<CellMinWidthLayout>(cell), {}, false);
            inner(BuildCx(node));
            if (width.is_dynamic())
                bind_cell<double>(
                    initial, [r = width] { return r.get(); }, cell, node);
            return node;
        };
    };
}

Wrap op_frame(std::optional<Reactive<double>> width, std::optional<Reactive<double>> height) {
    return [width = std::move(width), height = std::move(height)](Builder inner) mutable -> Builder {
        return [width = std::move(width), height = std::move(height),
                inner = std::move(inner)](BuildCx cx) mutable {
            // One function serves the first read and the binding, so both normalise alike. With
            // tracked set it uses get(), which subscribes the binding; the first read must not
            // subscribe whoever is building.
            auto side = [](const std::optional<Reactive<double>> &r, bool tracked) -> std::optional<double> {
                if (!r)
                    return std::nullopt;
                return normalised(tracked ? r->get() : r->get_untracked());
            };
            FramePair initial{side(width, false), side(height, false)};
            auto cell = layout::make_shared_cell(initial);
            // Needs both sides given and static: a constant width of 100 with no height yields
            // false.
            bool both_constant = width && height && width->is_static() && height->is_static();
            RNode node = cx.layout_only(std::make_shared<ReactiveFrameLayout>(cell), {}, both_constant);
            inner(BuildCx(node));
            // Not the opposite of both_constant: with a constant width and no height both are
            // false, and no binding is made.
            bool dynamic = (width && width->is_dynamic()) || (height && height->is_dynamic());
            if (dynamic)
                bind_cell<FramePair>(
                    initial,
                    [width, height, side] {
                        // Both sides are read in one computation, so a change of either yields a
                        // whole new pair. Values are compared after normalising: a width going
                        // from -3 to -8 stays 0 and causes no new measure.
                        return FramePair{side(width, true), side(height, true)};
                    },
                    cell, node);
            return node;
        };
    };
}

Wrap op_grow(Dimension dimension) {
    // Each flag excludes only the opposite dimension: Width gives horizontal alone, Height gives
    // vertical alone, and any other value gives both.
    bool horizontal = dimension != Dimension::Height;
    bool vertical = dimension != Dimension::Width;
    return [horizontal, vertical](Builder inner) -> Builder {
        return [horizontal, vertical, inner = std::move(inner)](BuildCx cx) mutable {
            layout::LayoutHints hints;
            hints.weight = 1.0;
            // The hints and the GrowLayout below take the same two flags and have to agree on the
            // directions.
            hints.grow_horizontal = horizontal;
            hints.grow_vertical = vertical;
            RNode node =
                cx.layout_only(std::make_shared<layout::GrowLayout>(horizontal, vertical), hints, false);
            inner(BuildCx(node));
            return node;
        };
    };
}

} // namespace zox_pieces
