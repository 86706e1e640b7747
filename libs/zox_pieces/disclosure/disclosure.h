#pragma once
// The header of a disclosure group: a native "zox.piece.disclosure" node kept
// in step with a two-way expanded flag in both directions, and the layout that
// places the group's content below the header the node draws.
#include "zox_pieces/sources/text_source.h"

#include "zox_core/build/build_cx.h"
#include "zox_core/layout/layout.h"

#include "zox_reactive/any_binding.h"

namespace zox_pieces::disclosure {

zox_core::RNode native_header(zox_core::BuildCx cx, TextSource title, zox_reactive::AnyBinding<bool> expanded,
                              bool triangle);
// Ties an existing header node to its title and expanded flag.
void bind_header(zox_core::BuildCx cx, zox_core::RNode node, TextSource title,
                 zox_reactive::AnyBinding<bool> expanded);

// The content below the header, inset on both sides and at the bottom; with
// `keep_header` a content that has any height makes the group at least one
// header taller.
class ExpanderLayout final : public zox_core::layout::Layout {
public:
    ExpanderLayout(double inset, bool keep_header) : inset_(inset), keep_header_(keep_header) {}
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const zox_core::RNode> children,
               zox_core::layout::Rect rect) const override;

private:
    double inset_;
    bool keep_header_;
};

} // namespace zox_pieces::disclosure
