#pragma once
// The parts an inspector host is built from: the native pane node, the
// panel's content, the compact test of a window and the composed layout of
// main content, panel and overlays.
#include "zox_pieces/nav/nav.h"

#include "zox_core/build/piece.h"
#include "zox_core/layout/layout.h"

#include <memory>

namespace zox_pieces::inspector {

using zox_core::AnyPiece;
using zox_core::BuildCx;
using zox_core::RNode;

RNode pane(BuildCx cx, std::uint32_t index, nav::PageSizes sizes);
// The content as is, or in a default scroll view.
AnyPiece panel_content(AnyPiece content, bool scrolls);
// Tracked: the window's size class is known and compact in its height.
bool compact(RNode window);

// Main content, then the panel at the trailing edge, then overlays over both.
class SplitLayout final : public zox_core::layout::Layout {
public:
    SplitLayout(std::shared_ptr<bool> shown, double preferred_width)
        : shown_(std::move(shown)), preferred_(preferred_width) {}

    double panel_width(double width) const;
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
               zox_core::layout::Rect rect) const override;

private:
    std::shared_ptr<bool> shown_;
    double preferred_;
};

} // namespace zox_pieces::inspector
