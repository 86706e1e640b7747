#pragma once
// A native scroll view: its content is measured open along the scroll axis and
// never ends before the viewport; the native view scrolls over the whole size.
#include "zox_core/layout/layout.h"

#include "zox_geometry/space/insets.h"

namespace zox_core::layout {

class ScrollLayout final : public Layout {
public:
    ScrollLayout(zox_geometry::Insets insets, bool horizontal) : insets_(insets), horizontal_(horizontal) {}

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;

private:
    zox_geometry::Insets insets_;
    bool horizontal_; // sideways (open width), else vertical (open height)
};

} // namespace zox_core::layout
