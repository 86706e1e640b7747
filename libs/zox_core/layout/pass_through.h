#pragma once
// Single-child wrappers that add nothing: the child at its own size, or the
// child over the whole node. With no child the node takes no space.
#include "zox_core/layout/layout.h"

#include <memory>

namespace zox_core::layout {

class PassThrough final : public Layout {
public:
    static std::shared_ptr<const Layout> shared();

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    // The child at the size it measures for the node's size.
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
};

class FillThrough final : public Layout {
public:
    static std::shared_ptr<const Layout> shared();

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    bool forwards_label_spacing() const override { return true; }
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;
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
