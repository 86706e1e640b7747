#pragma once
// The two layouts of the composed sheet. Both take exactly the space proposed.
#include "zox_core/layout/layout.h"

#include <memory>

namespace zox_core::modal_sheet {

using layout::LayoutOps;
using layout::Proposal;
using layout::Rect;
using layout::Size;

// Every child over the whole node.
class FillLayout final : public layout::Layout {
public:
    static std::shared_ptr<const layout::Layout> shared();

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
};

// The first child (the backdrop) over the whole node; the second (the sheet)
// centred, 40 narrower and 80 lower than the node, kept within 320 x 300 and
// 640 x 620 (1040 x 880 when large), and never larger than the node.
class SheetLayout final : public layout::Layout {
public:
    explicit SheetLayout(bool large) : large_(large) {}

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    // The sheet's frame within a node of the given size.
    Rect sheet_frame(Size bounds) const;

private:
    bool large_;
};

} // namespace zox_core::modal_sheet
