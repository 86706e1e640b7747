#pragma once
// Forms: a labeled row (label beside its control, or above it when the two do
// not fit), the rows of a section with separators between them, a section
// drawn as a card, and the hand-off by which the control inside a row takes the
// row's label as its accessible name.
#include "zox_pieces/sources/text_source.h"

#include "zox_core/build/piece.h"
#include "zox_core/layout/layout.h"

#include "zox_spec/support/cap.h"

#include "zox_geometry/space/insets.h"

#include <memory>
#include <optional>
#include <vector>

namespace zox_pieces::forms {

using zox_core::BuildCx;
using zox_core::RNode;

// The label a form row offers the control inside it, once.
class RowLabel {
public:
    explicit RowLabel(std::optional<TextSource> text)
        : text_(std::move(text)), claimed_(std::make_shared<bool>(false)) {}

    // The label offered to the current scope, while no control has claimed it.
    static std::optional<RowLabel> offered();
    // Marks the label taken and gives its text (empty when the row has none).
    TextSource claim() const;
    bool claimed() const { return *claimed_; }

private:
    std::optional<TextSource> text_;
    std::shared_ptr<bool> claimed_;
};

// Names the control after the label unless it has an accessible name of its
// own; a changing label keeps renaming it.
void name_control(RNode control, TextSource label);
// Inside a form row: claims the row's label and names the control after it.
// False when no unclaimed label is offered here.
bool name_control(RNode control);

// Rows are laid out as list rows (label leading, control trailing) where the
// toolkit puts controls at a row's trailing edge and has no field labels of its own.
bool list_rows();
bool list_rows_for(zox_spec::Support form_trailing, zox_spec::Support field_label);

// The label column a section's labeled rows share, so that their controls
// start on one line: the rows register at build, the section measures their
// labels before it lays them out.
struct LabelColumn {
    std::vector<RNode> rows;
    double width = 0;
};

// Two children, label and control: on one line aligned on their baselines when
// they fit, else the label above the control. In a section the control starts
// after the section's label column.
class LabeledLayout final : public zox_core::layout::Layout {
public:
    explicit LabeledLayout(bool trailing_control, std::shared_ptr<const LabelColumn> column = nullptr)
        : trailing_(trailing_control), column_(std::move(column)) {}

    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
               zox_core::layout::Rect rect) const override;
    std::optional<double> baseline(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Size size) const override;

    struct Plan {
        bool one_line = true;
        zox_core::layout::Rect label;
        zox_core::layout::Rect control;
        zox_core::layout::Size size;
        std::optional<double> baseline;
    };
    Plan plan(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
              std::optional<double> width) const;

private:
    bool trailing_;
    std::shared_ptr<const LabelColumn> column_;
};

// The rows of a section, each inset by the grouped row metrics and at least
// their minimum height, with a separator between two rows.
class SectionRowsLayout final : public zox_core::layout::Layout {
public:
    explicit SectionRowsLayout(std::shared_ptr<LabelColumn> column = nullptr) : column_(std::move(column)) {}
    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
               zox_core::layout::Rect rect) const override;

private:
    void measure_column(zox_core::layout::LayoutOps &ops, std::span<const RNode> children) const;
    std::shared_ptr<LabelColumn> column_;
};

// One child inside the card's insets.
class SectionCardLayout final : public zox_core::layout::Layout {
public:
    explicit SectionCardLayout(zox_geometry::Insets insets) : insets_(insets) {}

    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
               zox_core::layout::Rect rect) const override;
    bool forwards_label_spacing() const override { return true; }

private:
    zox_geometry::Insets insets_;
};

// The space between the card's edge and its first and last rows.
inline constexpr zox_geometry::Insets kSectionCardInsets{4.0, 0.0, 4.0, 0.0};

namespace detail {
RNode labeled_row_node(BuildCx cx, bool trailing_control);
// Builds the label, then the control inside a scope offering the row label;
// names the control unless it claimed the label itself.
void build_labeled_row(RNode row, TextSource label, std::move_only_function<RNode(BuildCx)> control);
RNode section_nodes(BuildCx cx, std::shared_ptr<LabelColumn> column = nullptr);
} // namespace detail

// A label and its control.
template <zox_core::Piece C> class LabeledRow {
public:
    LabeledRow(TextSource label, C control) : label_(std::move(label)), control_(std::move(control)) {}

    // The control at the row's trailing edge, as a list row; unset: as `list_rows` answers.
    LabeledRow list_row(bool trailing_control) && {
        list_row_ = trailing_control;
        return std::move(*this);
    }

    RNode build(BuildCx cx) && {
        RNode row = detail::labeled_row_node(cx, list_row_ ? *list_row_ : list_rows());
        detail::build_labeled_row(row, std::move(label_), [c = std::move(control_)](BuildCx inner) mutable {
            return zox_core::build_piece(std::move(c), inner);
        });
        return row;
    }

private:
    TextSource label_;
    C control_;
    std::optional<bool> list_row_;
};

template <zox_core::Piece C> LabeledRow<std::remove_cvref_t<C>> labeled_row(TextSource label, C &&control) {
    return LabeledRow<std::remove_cvref_t<C>>(std::move(label), std::forward<C>(control));
}

// The rows of one section on a card.
class Section {
public:
    explicit Section(std::vector<zox_core::AnyPiece> rows) : rows_(std::move(rows)) {}
    Section(Section &&) = default;

    // The card node; its single child holds the rows.
    RNode build(BuildCx cx) &&;

private:
    std::vector<zox_core::AnyPiece> rows_;
};

template <zox_core::Piece... Ps> Section section(Ps &&...rows) {
    std::vector<zox_core::AnyPiece> list;
    list.reserve(sizeof...(Ps));
    (list.emplace_back(std::forward<Ps>(rows)), ...);
    return Section(std::move(list));
}

} // namespace zox_pieces::forms
