/*
 * Declares small immutable policies that each hold a limit, a ratio, insets or axis flags and
 * apply them in measure, place and baseline. A parent first measures through them, then places
 * with the size it settled on, so both steps have to apply the same rule. Some also let a stack
 * see the child's label spacing, where the wrapper leaves the child's vertical edges alone.
 */
#pragma once
// Single-child decorators that change the size a child is offered or takes:
// padding, fixed, minimum and maximum lengths, aspect ratio, growth and a
// reserved size.
#include "zox_core/layout/layout.h"

#include "zox_geometry/space/insets.h"

#include <cstdint>
#include <optional>

namespace zox_core::layout {

// Reduces the offered size by the insets and adds them back to the child's answer, so the node is
// larger than its child by the insets.
class PaddingLayout final : public Layout {
public:
    explicit PaddingLayout(zox_geometry::Insets insets) : insets_(insets) {}
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    // A label keeps its spacing only through a padding with no vertical inset.
    bool forwards_label_spacing() const override { return insets_.top == 0.0 && insets_.bottom == 0.0; }
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;

private:
    zox_geometry::Insets insets_;
};

// Fixes the width, the height or both. An unset length follows the proposal and the child, and the
// child is always placed over the whole node.
class FrameLayout final : public Layout {
public:
    FrameLayout(std::optional<double> width, std::optional<double> height) : width_(width), height_(height) {}
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;

private:
    std::optional<double> width_;
    std::optional<double> height_;
};

// Raises the width to a lower limit both in the offer and in the result; the height is the child's
// own.
class MinWidthLayout final : public Layout {
public:
    explicit MinWidthLayout(double min) : min_(min) {}
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    // The child stays at the top with its own height, so its vertical spacing still applies.
    bool forwards_label_spacing() const override { return true; }
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;

private:
    double min_;
};

// The height counterpart of the minimum width. It keeps the default of not forwarding label
// spacing, as the node can be taller than the label measured.
class MinHeightLayout final : public Layout {
public:
    explicit MinHeightLayout(double min) : min_(min) {}
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;

private:
    double min_;
};

// Caps the width offered and the width reported. It is only an upper limit: a child that measures
// less keeps its smaller width.
class MaxWidthLayout final : public Layout {
public:
    explicit MaxWidthLayout(double max) : max_(max) {}
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;

private:
    double max_;
};

// Caps the height in the same way and leaves the width to the child.
class MaxHeightLayout final : public Layout {
public:
    explicit MaxHeightLayout(double max) : max_(max) {}
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;

private:
    double max_;
};

// Width over height; children are placed over the node but never measured.
class AspectRatioLayout final : public Layout {
public:
    // The ratio is used as a divisor when the width decides the height, so it must not be zero.
    explicit AspectRatioLayout(double ratio) : ratio_(ratio) {}
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;

private:
    double ratio_;
};

enum class Dimension : std::uint8_t { Width = 0, Height = 1, Both = 2 };

// Takes up the proposed length on the chosen axes, and never less than the child measures. The
// flags also decide whether the child is stretched when placed.
class GrowLayout final : public Layout {
public:
    GrowLayout(bool horizontal, bool vertical) : horizontal_(horizontal), vertical_(vertical) {}
    // Maps the enum to the two flags: Width gives true and false, Both gives true and true.
    explicit GrowLayout(Dimension d)
        : GrowLayout(d == Dimension::Width || d == Dimension::Both,
                     d == Dimension::Height || d == Dimension::Both) {}
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    // Vertical growth can stretch the label's box beyond its measured height, so its spacing is
    // passed on only without it.
    bool forwards_label_spacing() const override { return !vertical_; }
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;

private:
    bool horizontal_;
    bool vertical_;
};

// As large as the larger of two children; only the first is shown.
class ReserveLayout final : public Layout {
public:
    // Both children get the same proposal, so switching between two contents of different size can
    // keep the node's size steady if both are supplied.
    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    // Comes from the first child alone, at the node's full size, matching where place puts it.
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;
};

} // namespace zox_core::layout
