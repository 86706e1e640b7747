#pragma once
// The small leaves: a separator line, an empty flexible gap and a progress
// indicator (a bar with a fraction, or an indeterminate one).
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/sources/reactive.h"
#include "zox_pieces/sources/text_source.h"

#include "zox_core/layout/layout.h"

#include "zox_spec/props/node_props.h"

#include <cstdint>
#include <optional>

namespace zox_pieces {

using zox_spec::DividerProps;

class Divider : public Decoratable<Divider> {
public:
    explicit Divider(bool vertical = false) : vertical_(vertical) {}
    static Divider vertical() { return Divider(true); }
    zox_core::RNode build(zox_core::BuildCx cx) &&;

private:
    bool vertical_;
};

// A vertical divider measures as a horizontal one turned by a right angle.
class VerticalLeaf final : public zox_core::layout::Layout {
public:
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &, std::span<const zox_core::RNode>,
               zox_core::layout::Rect) const override {}
};

// Takes no space of its own; stacks hand it their free space.
class Spacer : public Decoratable<Spacer> {
public:
    zox_core::RNode build(zox_core::BuildCx cx) &&;
};

class Progress : public Decoratable<Progress> {
public:
    // Indeterminate.
    Progress() = default;
    explicit Progress(FractionSource fraction) : fraction_(std::move(fraction)) {}

    // Whether an indeterminate indicator is active.
    Progress active(Reactive<bool> active) &&;
    zox_core::RNode build(zox_core::BuildCx cx) &&;

private:
    std::optional<FractionSource> fraction_;
    Reactive<bool> active_ = Reactive<bool>(true);
};

} // namespace zox_pieces
