/*
 * Shows a Markdown document as a column of rows and keeps them in step with a changing text. The
 * first build parses the text and appends a row per block; a watch then passes each new text to
 * the shared state, which refreshes, drops or appends rows. Row i belongs to block i, and every
 * row has its own scope and signal, so it can be updated or removed alone. Whatever a row fixes
 * when it is built has to be part of its shape, while the rest is read through the signal.
 */
#include "zox_pieces/markdown/markdown_piece.h"

#include "zox_pieces/leaves/small_leaves.h"

#include "zox_core/layout/stack_layout.h"
#include "zox_core/tree/tree_access.h"

#include "zox_spec/services/markdown/markdown_document.h"

#include "zox_reactive/effect.h"
#include "zox_reactive/scope.h"
#include "zox_reactive/untrack.h"

#include <string>
#include <vector>

namespace zox_pieces {

using namespace zox_core;
using zox_spec::MarkdownBlock;
using zox_spec::markdown::BlockKind;
using zox_spec::markdown::ListMarker;
using BlockSignal = zox_reactive::Signal<MarkdownBlock>;

namespace {

// The rows' own column and row: a stack of its pieces with a spacing.
struct Stack : Decoratable<Stack> {
    bool horizontal = false;
    double spacing = 0.0;
    std::vector<AnyPiece> children;

    RNode build(BuildCx cx) && {
        RNode node = cx.layout_only(
            std::make_shared<layout::StackLayout>(spacing, horizontal, layout::CrossAlign::Start), {}, false);
        build_each(std::move(children), BuildCx(node));
        return node;
    }
};

struct BlockRow {
    RowShape shape;
    BlockSignal block;
    RNode node;
    zox_reactive::Scope scope;
};

struct MarkdownState {
    std::shared_ptr<const RowStyle> style;
    zox_spec::MarkdownDocument document;
    std::vector<BlockRow> rows;
    RNode content;
    zox_reactive::Scope owner;

    void append(const MarkdownBlock &block) {
        // A child scope per row lets truncate end this row's bindings without touching the others.
        // The signal and the pieces are made inside it for that reason.
        zox_reactive::Scope scope = zox_reactive::Scope::create_child(owner);
        RowShape shape = RowShape::of(block);
        BlockRow row = scope.enter([&] {
            BlockSignal signal(block);
            RNode node = build_piece(RowStyle::build(style, shape, signal), BuildCx(content));
            return BlockRow{shape, signal, node, scope};
        });
        rows.push_back(row);
    }

    void truncate(std::size_t from) {
        // Rows go from the back, so the remaining indices stay valid. The scope is disposed before
        // the nodes are removed, so that no binding of the row is left to patch a node that is
        // gone.
        while (rows.size() > from) {
            BlockRow row = rows.back();
            rows.pop_back();
            row.scope.dispose();
            with_tree([&](TreeOps &tree) { tree.remove_subtree(row.node); });
        }
    }

    void update(const std::string &text) {
        // The watch can still deliver a text after the column was removed from the tree; rows must
        // not be built under a missing node.
        if (!with_tree([&](TreeOps &tree) { return tree.node_exists(content); }))
            return;
        // Rows before this index are left alone, as their blocks did not change.
        std::size_t first = document.update(text);
        const std::vector<MarkdownBlock> &blocks = document.blocks();
        std::size_t i = first;
        for (; i < blocks.size() && i < rows.size(); ++i) {
            // The first differing shape ends the reuse, even if later rows would match again. With
            // rows paragraph, heading, paragraph and a new text of three paragraphs changed from
            // index 1, row 0 stays and rows 1 and 2 are rebuilt.
            if (!(RowShape::of(blocks[i]) == rows[i].shape))
                break;
            // An equal block is not set again, which spares the labels a needless update.
            bool same = rows[i].block.with_untracked([&](const MarkdownBlock &b) { return b == blocks[i]; });
            if (!same)
                rows[i].block.set(blocks[i]);
        }
        // Drops the rows that no longer fit and any surplus: with 5 rows and 3 blocks that all
        // kept their shape, i stops at 3 and the last two rows go.
        truncate(std::min(i, blocks.size()));
        for (std::size_t k = rows.size(); k < blocks.size(); ++k)
            append(blocks[k]);
    }
};

AnyPiece marker_label(const RowStyle &style, std::string text, std::uint8_t level) {
    auto marked = Label(std::move(text)).font(style.body).min_width(22.0);
    // Level 1 has no indent and level 3 has 60. Level 0 is left out because the formula would give
    // -30.
    if (level >= 1)
        return std::move(marked).padding(zox_geometry::Insets{0, (level - 1) * 30.0, 0, 0});
    return marked;
}

} // namespace

RowShape RowShape::of(const MarkdownBlock &block) {
    RowShape s;
    s.kind = block.kind.tag;
    // Level, language and number count only for the kinds that use them, so leftover values in
    // other blocks can't force a rebuild.
    s.level = block.kind.tag == BlockKind::Tag::Heading ? block.kind.level : 0;
    s.has_language = block.kind.tag == BlockKind::Tag::Code && !block.kind.language.empty();
    s.quote_depth = block.quote_depth;
    s.list_depth = block.list_depth;
    s.marker = block.list.kind;
    // The number is part of the shape because the marker is a fixed string: going from 3 to 4
    // needs a new row.
    s.number = block.list.kind == ListMarker::Kind::Ordered ? block.list.number : 0;
    return s;
}

std::string MarkdownCode::text(BlockSignal block) {
    return block.with([](const MarkdownBlock &b) { return b.text; });
}

std::string MarkdownCode::language(BlockSignal block) {
    return block.with([](const MarkdownBlock &b) { return b.kind.language; });
}

Label RowStyle::text(const RowStyle &, BlockSignal block, zox_spec::Font font) {
    // The label reads the signal while it is tracked, so setting a new block changes the text
    // without a new row.
    return Label(TextSource([block] { return MarkdownCode::text(block); })).markdown().font(std::move(font));
}

AnyPiece RowStyle::build(std::shared_ptr<const RowStyle> style, const RowShape &shape, BlockSignal block) {
    // The divider is the content of a rule; the other kinds replace it.
    AnyPiece content = Divider();
    switch (shape.kind) {
    case BlockKind::Tag::Paragraph:
        content = text(*style, block, style->body);
        break;
    case BlockKind::Tag::Heading: {
        std::uint8_t n = shape.level;
        // Levels 1 to 5 are used directly as the font kind, anything else becomes 8; the heavier
        // weight starts at 5.
        auto kind = static_cast<zox_spec::FontKind>(n >= 1 && n <= 5 ? n : 8);
        zox_spec::FontWeight weight = n >= 5 ? zox_spec::FontWeight(7) : zox_spec::FontWeight(6);
        content = text(*style, block, zox_spec::Font(kind)).weight(weight).a11y([n](A11yBuilder b) {
            return std::move(b).role(zox_spec::Role::heading(n));
        });
        break;
    }
    case BlockKind::Tag::Code: {
        Stack card;
        card.spacing = 4.0;
        if (shape.has_language)
            card.children.emplace_back(
                Label(TextSource([block] { return MarkdownCode::language(block); })).font(style->caption));
        card.children.emplace_back(Label(TextSource([block] { return MarkdownCode::text(block); }))
                                       .font(style->code)
                                       .monospace()); // a single-line label would join the code's lines
        content = std::move(card).card();
        break;
    }
    case BlockKind::Tag::Rule:
        break;
    }
    Stack row;
    row.horizontal = true;
    row.spacing = 8.0;
    for (std::uint8_t q = 0; q < shape.quote_depth; ++q)
        row.children.emplace_back(Divider::vertical());
    std::uint8_t level = shape.list_depth;
    switch (shape.marker) {
    case ListMarker::Kind::Bullet:
        row.children.push_back(marker_label(*style, "•", level));
        row.children.emplace_back(decorate(std::move(content)).grow(Dimension::Width));
        break;
    case ListMarker::Kind::Ordered:
        row.children.push_back(marker_label(*style, std::to_string(shape.number) + ".", level));
        row.children.emplace_back(decorate(std::move(content)).grow(Dimension::Width));
        break;
    case ListMarker::Kind::None:
        // Without a marker the full indent applies, which lines the text up with marked items: at
        // level 2 it starts at 60, and a marked one at 30 of padding plus at least 22 of marker
        // plus 8 of spacing.
        row.children.emplace_back(decorate(std::move(content))
                                      .padding(zox_geometry::Insets{0, level * 30.0, 0, 0})
                                      .grow(Dimension::Width));
        break;
    }
    return row;
}

RNode Markdown::build(BuildCx cx) && {
    RNode column = cx.layout_only(
        std::make_shared<layout::StackLayout>(0.0, false, layout::CrossAlign::Start), {}, false);
    RNode content = BuildCx(column).layout_only(
        std::make_shared<layout::StackLayout>(style_->spacing, false, layout::CrossAlign::Start), {}, false);
    auto state = std::make_shared<MarkdownState>();
    state->style = style_;
    state->content = content;
    // Kept now because update runs later from the watch, and rows added then must still belong to
    // the scope this piece was built in.
    state->owner = zox_reactive::Scope::current();
    state->document = zox_spec::MarkdownDocument::parse(text_.initial());
    for (const MarkdownBlock &block : state->document.blocks())
        state->append(block);
    zox_reactive::watch([text = text_] { return text.resolve(); },
                        [state](const std::string &next) { state->update(next); });
    return column;
}

} // namespace zox_pieces
