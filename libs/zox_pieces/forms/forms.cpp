#include "zox_pieces/forms/forms.h"

#include "zox_pieces/leaves/label.h"

#include "zox_core/tree/tree_access.h"

#include "zox_spec/a11y/a11y_props.h"
#include "zox_spec/props/container_props.h"
#include "zox_spec/support/cap.h"

#include "zox_reactive/scope.h"

#include <algorithm>
#include <cmath>

namespace zox_pieces::forms {

using namespace zox_core;
using layout::LayoutOps;
using layout::Proposal;
using layout::Rect;
using layout::Size;

std::optional<RowLabel> RowLabel::offered() {
    std::optional<RowLabel> found = zox_reactive::use_context<RowLabel>();
    if (!found || found->claimed())
        return std::nullopt;
    return found;
}

TextSource RowLabel::claim() const {
    *claimed_ = true;
    return text_.value_or(TextSource());
}

namespace {
void apply_name(RNode node, const std::string &text) {
    zox_spec::A11yProps change;
    change.label = text;
    with_tree([&](TreeOps &tree) { tree.set_a11y(node, change); });
}

double half_round(double v) {
    return std::round(v * 2.0) / 2.0;
}
} // namespace

void name_control(RNode control, TextSource label) {
    std::optional<zox_spec::A11yProps> own =
        with_tree([&](TreeOps &tree) { return tree.node_a11y(control); });
    if (own && own->label)
        return;
    apply_name(control, label.initial());
    label.bind_to(control, [](RNode n, std::string text) { apply_name(n, text); });
}

bool name_control(RNode control) {
    std::optional<RowLabel> row = RowLabel::offered();
    if (!row)
        return false;
    name_control(control, row->claim());
    return true;
}

bool list_rows() {
    return list_rows_for(capability(zox_spec::cap_ordinal(zox_spec::Cap::FormTrailing)),
                         capability(zox_spec::cap_ordinal(zox_spec::Cap::FieldLabel)));
}

bool list_rows_for(zox_spec::Support form_trailing, zox_spec::Support field_label) {
    return form_trailing == zox_spec::Support::Native && field_label != zox_spec::Support::Native;
}

LabeledLayout::Plan LabeledLayout::plan(LayoutOps &ops, std::span<const RNode> children,
                                        std::optional<double> width) const {
    Plan p;
    if (children.empty())
        return p;
    if (children.size() == 1) {
        Size only = ops.measure_child(children[0], {width, std::nullopt});
        p.control = {0, 0, only.width, only.height};
        p.size = {width.value_or(only.width), only.height};
        p.baseline = ops.baseline_of(children[0], only);
        return p;
    }
    RNode label = children[0];
    RNode control = children[1];
    const double gap = ops.stack_spacing();
    Size l = ops.measure_child(label, {});
    Size c = ops.measure_child(control, {});
    // The control starts after the section's label column when there is one.
    const double label_column = column_ && !trailing_ ? std::max(l.width, column_->width) : l.width;
    if (!width || label_column + gap + c.width <= *width) {
        p.one_line = true;
        std::optional<double> lb = ops.baseline_of(label, l);
        std::optional<double> cb = ops.baseline_of(control, c);
        double h = 0;
        double ly = 0;
        double cy = 0;
        if (lb && cb) {
            double ascent = std::max(*lb, *cb);
            double descent = std::max(l.height - *lb, c.height - *cb);
            h = ascent + descent;
            ly = ascent - *lb;
            cy = ascent - *cb;
            p.baseline = ascent;
        } else {
            h = std::max(l.height, c.height);
            ly = half_round((h - l.height) / 2.0);
            cy = half_round((h - c.height) / 2.0);
            if (lb)
                p.baseline = ly + *lb;
            else if (cb)
                p.baseline = cy + *cb;
        }
        double w = width.value_or(label_column + gap + c.width);
        double cx = trailing_ ? w - c.width : label_column + gap;
        p.label = {0, ly, l.width, l.height};
        p.control = {cx, cy, c.width, c.height};
        p.size = {w, h};
        return p;
    }
    // Too narrow for both: the label above, the control below, each as wide as the row.
    p.one_line = false;
    std::optional<zox_spec::LabelSpacing> spacing = ops.label_spacing(label);
    const double below = spacing ? spacing->below : gap;
    l = ops.measure_child(label, {*width, std::nullopt});
    c = ops.measure_child(control, {*width, std::nullopt});
    p.label = {0, 0, std::min(l.width, *width), l.height};
    p.control = {0, l.height + below, std::min(c.width, *width), c.height};
    p.size = {*width, l.height + below + c.height};
    p.baseline = ops.baseline_of(label, l);
    return p;
}

Size LabeledLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    return plan(ops, children, proposal.width).size;
}

void LabeledLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    Plan p = plan(ops, children, rect.width);
    if (children.size() == 1) {
        ops.place_child(children[0], p.control);
        return;
    }
    if (children.size() >= 2) {
        ops.place_child(children[0], p.label);
        ops.place_child(children[1], p.control);
    }
}

std::optional<double> LabeledLayout::baseline(LayoutOps &ops, std::span<const RNode> children,
                                              Size size) const {
    return plan(ops, children, size.width).baseline;
}

// The widest label among the section's own labeled rows that sit on one line.
void SectionRowsLayout::measure_column(LayoutOps &ops, std::span<const RNode> children) const {
    if (!column_)
        return;
    double widest = 0;
    for (RNode row : children) {
        if (std::find(column_->rows.begin(), column_->rows.end(), row) == column_->rows.end())
            continue;
        std::vector<RNode> parts = ops.children_of(row);
        if (parts.size() >= 2)
            widest = std::max(widest, ops.measure_child(parts[0], {}).width);
    }
    column_->width = widest;
}

Size SectionRowsLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    measure_column(ops, children);
    zox_spec::ListRowMetrics m = ops.grouped_row_metrics();
    const double sides = m.leading + m.trailing;
    std::optional<double> inner;
    if (proposal.width)
        inner = std::max(*proposal.width - sides, 0.0);
    double widest = 0;
    double height = 0;
    for (RNode row : children) {
        Size s = ops.measure_child(row, {inner, std::nullopt});
        widest = std::max(widest, s.width);
        height += std::max(s.height + m.top + m.bottom, m.min_height);
    }
    return {proposal.width.value_or(widest + sides), height};
}

void SectionRowsLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    measure_column(ops, children);
    zox_spec::ListRowMetrics m = ops.grouped_row_metrics();
    const double inner = std::max(rect.width - m.leading - m.trailing, 0.0);
    std::vector<double> separators;
    double y = 0;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (i > 0)
            separators.push_back(y);
        Size s = ops.measure_child(children[i], {inner, std::nullopt});
        double row = std::max(s.height + m.top + m.bottom, m.min_height);
        double top = half_round((row - s.height) / 2.0);
        ops.place_child(children[i], {m.leading, y + top, inner, s.height});
        y += row;
    }
    ops.set_section_separators(separators, std::max(rect.width - m.leading, 0.0));
}

Size SectionCardLayout::measure(LayoutOps &ops, std::span<const RNode> children, Proposal proposal) const {
    const double sides = insets_.leading + insets_.trailing;
    const double ends = insets_.top + insets_.bottom;
    if (children.empty())
        return {proposal.width.value_or(sides), ends};
    std::optional<double> w;
    if (proposal.width)
        w = std::max(*proposal.width - sides, 0.0);
    std::optional<double> h;
    if (proposal.height)
        h = std::max(*proposal.height - ends, 0.0);
    Size s = ops.measure_child(children.front(), {w, h});
    return {proposal.width.value_or(s.width + sides), s.height + ends};
}

void SectionCardLayout::place(LayoutOps &ops, std::span<const RNode> children, Rect rect) const {
    if (children.empty())
        return;
    ops.place_child(children.front(), {insets_.leading, insets_.top,
                                       std::max(rect.width - insets_.leading - insets_.trailing, 0.0),
                                       std::max(rect.height - insets_.top - insets_.bottom, 0.0)});
}

namespace detail {

RNode labeled_row_node(BuildCx cx, bool trailing_control) {
    layout::LayoutHints hints;
    hints.grow_horizontal = true;
    std::optional<std::shared_ptr<LabelColumn>> column =
        zox_reactive::use_context<std::shared_ptr<LabelColumn>>();
    RNode row = cx.layout_only(std::make_shared<LabeledLayout>(trailing_control, column.value_or(nullptr)),
                               hints, false);
    if (column && *column)
        (*column)->rows.push_back(row);
    return row;
}

void build_labeled_row(RNode row, TextSource label, std::move_only_function<RNode(BuildCx)> control) {
    Label(label).build(BuildCx(row));
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.provide(RowLabel(label));
    scope.enter([&] {
        RNode node = control(BuildCx(row));
        name_control(node);
    });
}

RNode section_nodes(BuildCx cx, std::shared_ptr<LabelColumn> column) {
    zox_spec::ContainerProps props;
    props.section_card = cx.metrics().card_radius;
    layout::LayoutHints hints;
    hints.grow_horizontal = true;
    RNode card = cx.native("zox.container", props, std::make_shared<SectionCardLayout>(kSectionCardInsets),
                           hints, false);
    return BuildCx(card).layout_only(std::make_shared<SectionRowsLayout>(std::move(column)), {}, false);
}

} // namespace detail

RNode Section::build(BuildCx cx) && {
    auto column = std::make_shared<LabelColumn>();
    RNode rows = detail::section_nodes(cx, column);
    zox_reactive::Scope scope = zox_reactive::Scope::child();
    scope.provide(column);
    scope.enter([&] { zox_core::build_each(std::move(rows_), BuildCx(rows)); });
    return *with_tree([&](TreeOps &tree) { return tree.parent_of(rows); });
}

} // namespace zox_pieces::forms
