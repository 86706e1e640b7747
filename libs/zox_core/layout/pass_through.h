#pragma once
// Measurement and placement pass straight to the single child; with no child
// the node takes no space.
#include "zox_core/layout/layout.h"

#include <memory>

namespace zox_core::layout {

class PassThrough final : public Layout {
public:
    static std::shared_ptr<const Layout> shared();

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    bool forwards_label_spacing() const override { return true; }
};

// Every child is offered the whole proposal and placed over the whole node;
// the node is as large as the proposal, or its largest child on an open axis.
// Window roots use it.
class FillLayout final : public Layout {
public:
    static std::shared_ptr<const Layout> shared();

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
};

} // namespace zox_core::layout
