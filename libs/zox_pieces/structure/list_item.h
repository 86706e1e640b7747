#pragma once
// The standard list row and the small pieces tree rows are made of: the
// indentation layout, the row shell, the disclosure chevron, the tree shape
// fingerprint and the adaptive stack.
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/sources/reactive.h"
#include "zox_pieces/sources/text_source.h"

#include "zox_core/build/piece.h"
#include "zox_core/layout/layout.h"
#include "zox_core/layout/stack_layout.h"

#include "zox_spec/ink/ink.h"
#include "zox_spec/symbol/icon.h"
#include "zox_spec/symbol/symbol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace zox_pieces {

using zox_core::BuildCx;
using zox_core::RNode;

class ItemIcon {
public:
    using NameFn = std::shared_ptr<const std::function<std::string()>>;
    struct None {};

    ItemIcon() = default;
    ItemIcon(zox_spec::Symbol symbol) : value_(symbol) {} // NOLINT
    static ItemIcon image(std::string name) { return ItemIcon(Value(std::move(name))); }
    template <class F> static ItemIcon reactive(F name) {
        return ItemIcon(Value(NameFn(std::make_shared<const std::function<std::string()>>(std::move(name)))));
    }

    bool empty() const { return value_.index() == 0; }
    bool is_reactive() const { return value_.index() == 3; }
    // The symbol, or the image name as a vector icon; a reactive name is read tracked when asked.
    std::optional<zox_spec::Icon> spec(bool tracked) const;
    const NameFn *name_fn() const { return std::get_if<NameFn>(&value_); }

private:
    using Value = std::variant<None, zox_spec::Symbol, std::string, NameFn>;
    explicit ItemIcon(Value v) : value_(std::move(v)) {}
    Value value_;
};

// A list row: native "zox.list_item" where the toolkit has list items, else a row
// of icon, title and subtitle, and an optional trailing piece.
class ListItem : public Decoratable<ListItem> {
public:
    explicit ListItem(TextSource title) : title_(std::move(title)) {}
    ListItem(ListItem &&) = default;
    ListItem &operator=(ListItem &&) = default;

    ListItem subtitle(TextSource text) && {
        subtitle_ = std::move(text);
        return std::move(*this);
    }
    ListItem detail(TextSource text) && {
        detail_ = std::move(text);
        return std::move(*this);
    }
    ListItem icon(ItemIcon icon) && {
        icon_ = std::move(icon);
        return std::move(*this);
    }
    ListItem symbol(zox_spec::Symbol symbol) && {
        icon_ = ItemIcon(symbol);
        return std::move(*this);
    }
    ListItem tint(Reactive<zox_spec::Ink> tint) && {
        tint_ = std::move(tint);
        return std::move(*this);
    }
    ListItem selected(Reactive<bool> selected) && {
        selected_ = std::move(selected);
        return std::move(*this);
    }
    ListItem trailing(zox_core::AnyPiece piece) && {
        trailing_ = std::move(piece);
        return std::move(*this);
    }

    RNode build(BuildCx cx) &&;

private:
    RNode build_native(BuildCx cx) &&;
    RNode build_composed(BuildCx cx) &&;

    TextSource title_;
    std::optional<TextSource> subtitle_;
    std::optional<TextSource> detail_;
    ItemIcon icon_;
    std::optional<Reactive<zox_spec::Ink>> tint_;
    Reactive<bool> selected_ = Reactive<bool>(false);
    std::optional<zox_core::AnyPiece> trailing_;
};

// A tree's node ids and two shape facts per id; equal fingerprints mean an unchanged shape.
struct TreeShape {
    std::vector<std::uint64_t> ids;
    std::unordered_map<std::uint64_t, std::pair<std::uint64_t, std::uint64_t>> facts;

    struct Entry {
        std::uint64_t id = 0;
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    std::vector<Entry> fingerprint() const;
};

// The child shifted right by the depth's indentation.
class TreeIndent final : public zox_core::layout::Layout {
public:
    TreeIndent(std::shared_ptr<const double> metric, std::uint32_t depth)
        : metric_(std::move(metric)), depth_(depth) {}

    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
               zox_core::layout::Rect rect) const override;
    std::optional<double> baseline(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Size size) const override;

private:
    double indentation() const { return *metric_ * depth_; }
    std::shared_ptr<const double> metric_;
    std::uint32_t depth_;
};

// A tree row: its content in an indented container.
class TreeRowShell {
public:
    TreeRowShell(std::shared_ptr<const double> metric, std::uint32_t depth, zox_core::AnyPiece content)
        : metric_(std::move(metric)), depth_(depth), content_(std::move(content)) {}
    RNode build(BuildCx cx) &&;

private:
    std::shared_ptr<const double> metric_;
    std::uint32_t depth_;
    zox_core::AnyPiece content_;
};

// A stack whose axis is chosen when it is built; the alignment counts only across a row.
class AdaptiveLayout final : public zox_core::layout::Layout {
public:
    AdaptiveLayout(std::optional<double> spacing, zox_core::layout::CrossAlign alignment, bool horizontal)
        : stack_(spacing, horizontal, horizontal ? alignment : zox_core::layout::CrossAlign::Start) {}

    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Proposal proposal) const override {
        return stack_.measure(ops, children, proposal);
    }
    void place(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
               zox_core::layout::Rect rect) const override {
        stack_.place(ops, children, rect);
    }
    std::optional<double> baseline(zox_core::layout::LayoutOps &ops, std::span<const RNode> children,
                                   zox_core::layout::Size size) const override {
        return stack_.baseline(ops, children, size);
    }

private:
    zox_core::layout::StackLayout stack_;
};

// The SVG document of a 20 x 20 point chevron drawn from the path data.
std::string tree_chevron_svg(std::string_view path_data);
zox_core::AnyPiece tree_chevron(std::string_view path_data);

} // namespace zox_pieces
