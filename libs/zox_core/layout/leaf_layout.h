#pragma once
// A leaf's size is its native view's measured size; it has no children to place.
#include "zox_core/layout/layout.h"

#include <memory>

namespace zox_core::layout {

class LeafLayout final : public Layout {
public:
    static std::shared_ptr<const Layout> shared();

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
};

} // namespace zox_core::layout
