/*
 * Lays out children along one axis in two passes that share a single negotiation: transparent
 * groups are flattened, then lengths and gaps are settled from a proposal. Measuring, placing and
 * finding the baseline each run that negotiation anew, so nothing is kept between calls and the
 * results agree only as far as the proposals do. Placing proposes the final rect, and the baseline
 * proposes the node's size. Both then walk the children with the same gap and offset rules, which
 * have to stay in step for the baseline to match where the children really sit.
 */
#include "zox_core/layout/stack_layout.h"

#include "zox_process/core/assert.h"

#include <algorithm>

namespace zox_core::layout {

namespace {
constexpr double kOverflowTolerance = 0.5;

// A weight of zero or less counts as 1, so the sum of weights over a non-empty set of growing
// children is positive and can be divided by.
double counted_weight(const LayoutHints &h) {
    return h.weight > 0.0 ? h.weight : 1.0;
}
} // namespace

// Appends to the output without clearing it, which lets the recursion keep document order. A
// transparent group without children disappears and so takes no gap.
void StackLayout::flatten(LayoutOps &ops, std::span<const RNode> children, std::vector<RNode> &out) {
    for (RNode child : children) {
        if (ops.flex_of(child).transparent) {
            std::vector<RNode> inner = ops.children_of(child);
            flatten(ops, inner, out);
        } else {
            out.push_back(child);
        }
    }
}

// Settles lengths in order of priority: gaps and spacer minimums, then fixed children, then
// deferred ones, and last the growing ones, which divide the rest by weight. An open main axis has
// no rest to divide, so everything takes its natural length.
Negotiation StackLayout::negotiate(LayoutOps &ops, std::span<const RNode> flat, Proposal p) const {
    const std::size_t n = flat.size();
    if (n == 0)
        return {}; // no lengths and no gaps between them
    std::vector<LayoutHints> hints;
    hints.reserve(n);
    for (RNode child : flat)
        hints.push_back(ops.flex_of(child));
    const std::optional<double> main_p = horizontal_ ? p.width : p.height;
    const std::optional<double> cross_p = horizontal_ ? p.height : p.width;

    Negotiation r;
    r.sizes.assign(n, Size{0.0, 0.0});
    const double standard = ops.stack_spacing();
    // A given spacing, even 0, turns off the adaptive gaps and leaves spacers with a minimum of 0.
    // The gap list stays empty, which tells the placing code to use the uniform spacing.
    if (spacing_ || standard == 0.0) {
        r.spacing = spacing_.value_or(standard);
        r.total_gaps = r.spacing * double(n - 1);
    } else {
        // Gaps beside a spacer are 0 because the spacer carries the standard spacing as its own
        // minimum. With a standard of 8, two children around one spacer are at least 8 apart, not
        // 24.
        r.spacer_min = standard;
        r.gaps.reserve(n - 1);
        for (std::size_t i = 1; i < n; ++i) {
            double gap = standard;
            if (hints[i - 1].spacer || hints[i].spacer) {
                gap = 0.0;
            } else if (!horizontal_) {
                // Label spacing matters only in a column. Between two labels the lower one's own
                // figure decides; with one label, its figure for the side facing the other child
                // does.
                std::optional<LabelSpacing> above = ops.label_spacing(flat[i - 1]);
                std::optional<LabelSpacing> below = ops.label_spacing(flat[i]);
                if (above && below)
                    gap = below->between;
                else if (above)
                    gap = above->below;
                else if (below)
                    gap = below->above;
            }
            r.gaps.push_back(gap);
            r.total_gaps += gap;
        }
    }

    // Space that is off limits to fixed and deferred children: all gaps plus the minimum of each
    // spacer.
    double reserve = r.total_gaps;
    double fixed = 0.0;
    std::vector<std::size_t> grow, deferred, measured;
    for (std::size_t i = 0; i < n; ++i) {
        const LayoutHints &h = hints[i];
        if (h.spacer) {
            reserve += r.spacer_min;
            // Spacers and growing children share one list, so both take part in the same division
            // by weight.
            grow.push_back(i);
        } else if (grows_along(h)) {
            grow.push_back(i);
        } else if (!horizontal_ && h.deferred) {
            deferred.push_back(i);
        } else {
            r.sizes[i] = ops.measure_child(flat[i], proposal(std::nullopt, cross_p));
            fixed += main_of(r.sizes[i]);
            measured.push_back(i);
        }
    }

    if (main_p) {
        const double available = std::max(*main_p - reserve, 0.0);
        if (fixed > available) {
            // Earlier children keep their natural length; later ones are squeezed.
            fixed = 0.0;
            double remaining = available;
            // With 100 available and natural lengths 60, 30 and 40, the first two stay and the
            // third is measured again at 10. A child may answer with more than it was offered; its
            // real length is counted and the remainder stops at 0.
            for (std::size_t i : measured) {
                if (main_of(r.sizes[i]) > remaining)
                    r.sizes[i] = ops.measure_child(flat[i], proposal(remaining, cross_p));
                double length = main_of(r.sizes[i]);
                fixed += length;
                remaining = std::max(remaining - length, 0.0);
            }
        }
    }

    // Deferred children wait until the fixed lengths are known, so they can be offered what is
    // really left. Each one's length joins the fixed sum, so the next deferred child and the
    // growing ones see less.
    for (std::size_t i : deferred) {
        std::optional<double> main;
        if (main_p)
            main = std::max(*main_p - fixed - reserve, 0.0);
        r.sizes[i] = ops.measure_child(flat[i], proposal(main, cross_p));
        fixed += main_of(r.sizes[i]);
    }

    if (!main_p) {
        for (std::size_t i : grow)
            r.sizes[i] = hints[i].spacer ? size(r.spacer_min, 0.0)
                                         : ops.measure_child(flat[i], proposal(std::nullopt, cross_p));
    } else {
        const double leftover = std::max(*main_p - fixed - reserve, 0.0);
        double total_weight = 0.0;
        for (std::size_t i : grow)
            total_weight += counted_weight(hints[i]);
        for (std::size_t i : grow) {
            // A leftover of 90 with weights 1 and 2 gives 30 and 60. A spacer adds its minimum on
            // top, since the reserve already took that out of the leftover.
            const double share = leftover * counted_weight(hints[i]) / total_weight;
            r.sizes[i] = hints[i].spacer ? size(r.spacer_min + share, 0.0)
                                         : ops.measure_child(flat[i], proposal(share, cross_p));
        }
    }
    return r;
}

// Stops at the shorter of the two lists; a child without a baseline keeps an empty entry, so
// indices still match the children.
std::vector<std::optional<double>> StackLayout::baselines(LayoutOps &ops, std::span<const RNode> children,
                                                          const std::vector<Size> &sizes) const {
    std::vector<std::optional<double>> out;
    const std::size_t n = std::min(children.size(), sizes.size());
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(ops.baseline_of(children[i], sizes[i]));
    return out;
}

Size StackLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal p) const {
    std::vector<RNode> flat;
    flatten(ops, children, flat);
    if (flat.empty())
        return Size{0.0, 0.0};
    const std::optional<double> main_p = horizontal_ ? p.width : p.height;
    const std::optional<double> cross_p = horizontal_ ? p.height : p.width;
    Negotiation neg = negotiate(ops, flat, p);
    ZOX_ASSERT(neg.sizes.size() == flat.size());

    double main = neg.total_gaps;
    double cross = 0.0;
    bool flexible_main = false;
    bool flexible_cross = false;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        main += main_of(neg.sizes[i]);
        cross = std::max(cross, cross_of(neg.sizes[i]));
        LayoutHints h = ops.flex_of(flat[i]);
        flexible_main = flexible_main || h.spacer || grows_along(h);
        flexible_cross = flexible_cross || grows_across(h);
    }
    // A growing child or spacer makes the stack fill the proposal, but never shrinks it below its
    // content.
    if (flexible_main && main_p)
        main = std::max(*main_p, main);

    // Lining up baselines can need more height than the tallest child: heights 20 and 30 with
    // baselines 15 and 10 need 15 above and 20 below, so 35.
    if (horizontal_ && alignment_ == CrossAlign::Baseline) {
        std::vector<std::optional<double>> bl = baselines(ops, flat, neg.sizes);
        std::optional<double> ascent;
        double descent = 0.0;
        for (std::size_t i = 0; i < bl.size(); ++i) {
            if (!bl[i])
                continue;
            ascent = std::max(ascent.value_or(*bl[i]), *bl[i]);
            descent = std::max(descent, cross_of(neg.sizes[i]) - *bl[i]);
        }
        if (ascent)
            cross = std::max(cross, *ascent + descent);
    }
    // A child that grows across makes the stack take the proposed cross length as it is, even if
    // the content is larger.
    if (flexible_cross && cross_p)
        cross = *cross_p;
    return size(main, cross);
}

void StackLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    std::vector<RNode> flat;
    flatten(ops, children, flat);
    if (flat.empty())
        return;
    Negotiation neg = negotiate(ops, flat, Proposal{rect.width, rect.height});
    ZOX_ASSERT(neg.sizes.size() == flat.size());

    double total = neg.total_gaps;
    for (const Size &s : neg.sizes)
        total += main_of(s);
    const double extent = horizontal_ ? rect.width : rect.height;
    // The tolerance absorbs rounding, and a rect of almost no length is not reported, whatever its
    // content.
    if (extent > kOverflowTolerance && total > extent + kOverflowTolerance)
        ops.report_overflow();

    const bool by_baseline = horizontal_ && alignment_ == CrossAlign::Baseline;
    std::vector<std::optional<double>> bl;
    double ascent = 0.0;
    if (by_baseline) {
        bl = baselines(ops, flat, neg.sizes);
        bool any = false;
        for (const std::optional<double> &b : bl)
            if (b) {
                ascent = any ? std::max(ascent, *b) : *b;
                any = true;
            }
    }

    const double cross_extent = horizontal_ ? rect.height : rect.width;
    double cursor = 0.0;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const Size s = neg.sizes[i];
        const double centred = std::max((cross_extent - cross_of(s)) / 2.0, 0.0);
        double offset = 0.0;
        switch (alignment_) {
        case CrossAlign::Start:
            break;
        case CrossAlign::Center:
            offset = centred;
            break;
        case CrossAlign::End:
            offset = std::max(cross_extent - cross_of(s), 0.0);
            break;
        case CrossAlign::Baseline:
            // A child without a baseline, or any child in a column, is centred. The flag is tested
            // first because the baseline list is empty when it is false.
            offset = by_baseline && bl[i] ? ascent - *bl[i] : centred;
            break;
        }
        ops.place_child(flat[i], horizontal_ ? Rect{cursor, offset, s.width, s.height}
                                             : Rect{offset, cursor, s.width, s.height});
        // Uniform spacing has no gap entries and falls through to the spacing value. After the
        // last child the step is added too, but nothing is placed from it.
        cursor += main_of(s) + (i < neg.gaps.size() ? neg.gaps[i] : neg.spacing);
    }
}

std::optional<double> StackLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                            Size node) const {
    std::vector<RNode> flat;
    flatten(ops, children, flat);
    if (flat.empty())
        return std::nullopt;
    Negotiation neg = negotiate(ops, flat, Proposal{node.width, node.height});
    if (horizontal_) {
        std::vector<std::optional<double>> bl = baselines(ops, flat, neg.sizes);
        if (alignment_ == CrossAlign::Baseline) {
            std::optional<double> best;
            for (const std::optional<double> &b : bl)
                if (b)
                    best = std::max(best.value_or(*b), *b);
            // Equals the ascent that placing aligns to, so no offset is needed.
            return best;
        }
        // For the other alignments the first child that has a baseline decides, moved by the same
        // cross offset that placing gives it.
        for (std::size_t i = 0; i < bl.size(); ++i) {
            if (!bl[i])
                continue;
            const double h = neg.sizes[i].height;
            double offset = 0.0;
            if (alignment_ == CrossAlign::Center)
                offset = std::max((node.height - h) / 2.0, 0.0);
            else if (alignment_ == CrossAlign::End)
                offset = std::max(node.height - h, 0.0);
            return *bl[i] + offset;
        }
        return std::nullopt;
    }
    // Adds up the heights and gaps above the first child with a baseline: a 20 high child without
    // one, a gap of 8 and a baseline of 12 give 40.
    double cursor = 0.0;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        if (std::optional<double> b = ops.baseline_of(flat[i], neg.sizes[i]))
            return cursor + *b;
        cursor += neg.sizes[i].height + (i < neg.gaps.size() ? neg.gaps[i] : neg.spacing);
    }
    return std::nullopt;
}

} // namespace zox_core::layout
