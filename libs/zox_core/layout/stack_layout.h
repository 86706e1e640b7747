#pragma once
// A row or a column: fixed children take their natural length, growing ones
// share what is left by weight, and the gaps between them adapt to spacers and
// labels unless a spacing is given.
#include "zox_core/layout/layout.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zox_core::layout {

// Where a child sits across the main axis. Baseline aligns first baselines in a
// row; in a column it is Center.
enum class CrossAlign : std::uint8_t { Start = 0, Center = 1, End = 2, Baseline = 3 };

// The lengths one operation settled on.
struct Negotiation {
    std::vector<Size> sizes;  // per child, in order
    std::vector<double> gaps; // the gap after each child but the last; empty when uniform
    double spacing = 0.0;     // the uniform gap, used where `gaps` has no entry
    double total_gaps = 0.0;
    double spacer_min = 0.0; // the least main length of a spacer
};

class StackLayout final : public Layout {
public:
    StackLayout(std::optional<double> spacing, bool horizontal, CrossAlign alignment)
        : spacing_(spacing), horizontal_(horizontal), alignment_(alignment) {}

    Size measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const override;
    void place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const override;
    std::optional<double> baseline(LayoutOps &ops, std::span<const RNode> children, Size size) const override;

    // The children with transparent groups replaced, recursively, by their own children.
    static void flatten(LayoutOps &ops, std::span<const RNode> children, std::vector<RNode> &out);
    // The lengths of the flattened children and the gaps between them; none
    // of either for no children.
    Negotiation negotiate(LayoutOps &ops, std::span<const RNode> flat, Proposal proposal) const;
    std::vector<std::optional<double>> baselines(LayoutOps &ops, std::span<const RNode> children,
                                                 const std::vector<Size> &sizes) const;

    std::optional<double> spacing() const { return spacing_; }
    bool horizontal() const { return horizontal_; }
    CrossAlign alignment() const { return alignment_; }

private:
    double main_of(Size s) const { return horizontal_ ? s.width : s.height; }
    double cross_of(Size s) const { return horizontal_ ? s.height : s.width; }
    Proposal proposal(std::optional<double> main, std::optional<double> cross) const {
        return horizontal_ ? Proposal{main, cross} : Proposal{cross, main};
    }
    Size size(double main, double cross) const { return horizontal_ ? Size{main, cross} : Size{cross, main}; }
    bool grows_along(const LayoutHints &h) const { return horizontal_ ? h.grow_horizontal : h.grow_vertical; }
    bool grows_across(const LayoutHints &h) const {
        return horizontal_ ? h.grow_vertical : h.grow_horizontal;
    }

    std::optional<double> spacing_;
    bool horizontal_;
    CrossAlign alignment_;
};

} // namespace zox_core::layout
