#pragma once
// The pager's composed form: the user turns pages with a sideways swipe (a
// drag, or a touchpad's or wheel's horizontal scroll), the arrow keys
// (mirrored right to left) and the page keys while it has focus, and the row
// of dots below the pages, which shows the current page and picks another.
#include "zox_core/build/build_cx.h"
#include "zox_core/layout/layout.h"

#include "zox_spec/dialog/pager_state.h"

#include "zox_reactive/signal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zox_pieces::pager {

// The key `step` places after the current page (before it when negative);
// nothing past either end or while the current key is not in the list.
std::optional<std::uint64_t> neighbour(const zox_spec::PagerState &state, int step);

// The pages fill the node above the dots, its last child, centred at the bottom.
class ComposedLayout final : public zox_core::layout::Layout {
public:
    static constexpr double kStrip = 24; // the dots' row, in points

    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const zox_core::RNode> children,
               zox_core::layout::Rect rect) const override;
};

using SelectFn = std::shared_ptr<const std::function<void(std::uint64_t)>>;

// Adds a dot for each of the `pages` as the node's last child and has the
// node take focus, keys, drags and sideways scrolls.
void compose(zox_core::BuildCx cx, zox_core::RNode node, std::size_t pages,
             zox_reactive::Signal<zox_spec::PagerState> state, SelectFn select,
             zox_reactive::Signal<bool> dragging);

} // namespace zox_pieces::pager
