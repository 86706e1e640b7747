#pragma once
// The Markdown piece: a column of native rows, one per block. A text change
// re-parses incrementally and touches rows only from the first changed block:
// a row whose block kept its shape is updated through its block signal, the
// rest are rebuilt.
#include "zox_pieces/decorators/decorated.h"
#include "zox_pieces/leaves/label.h"
#include "zox_pieces/sources/text_source.h"

#include "zox_core/build/piece.h"

#include "zox_spec/services/markdown/markdown_block.h"

#include "zox_reactive/signal.h"

#include <memory>

namespace zox_pieces {

// What a row was built for: a block whose shape differs needs a new row.
struct RowShape {
    zox_spec::markdown::BlockKind::Tag kind = zox_spec::markdown::BlockKind::Tag::Paragraph;
    std::uint8_t level = 0;
    bool has_language = false; // a code block shows a caption for its language
    std::uint8_t quote_depth = 0;
    std::uint8_t list_depth = 0;
    zox_spec::markdown::ListMarker::Kind marker = zox_spec::markdown::ListMarker::Kind::None;
    std::uint32_t number = 0;

    static RowShape of(const zox_spec::MarkdownBlock &block);
    friend bool operator==(const RowShape &, const RowShape &) = default;
};

// The look of the rows: fonts of body, headings and code, and the spacing.
struct RowStyle {
    zox_spec::Font body = zox_spec::Font(zox_spec::FontKind::Body);
    zox_spec::Font code = zox_spec::Font(zox_spec::FontKind::Body);
    zox_spec::Font caption = zox_spec::Font(zox_spec::FontKind::Caption);
    double spacing = 8.0;

    // The row piece of a block.
    static zox_core::AnyPiece build(std::shared_ptr<const RowStyle> style, const RowShape &shape,
                                    zox_reactive::Signal<zox_spec::MarkdownBlock> block);
    // A label reading the block's text from the signal, its inline Markdown as runs.
    static Label text(const RowStyle &style, zox_reactive::Signal<zox_spec::MarkdownBlock> block,
                      zox_spec::Font font);
};

// Tracked readers of a code block's signal.
struct MarkdownCode {
    static std::string text(zox_reactive::Signal<zox_spec::MarkdownBlock> block);
    // Empty without a language.
    static std::string language(zox_reactive::Signal<zox_spec::MarkdownBlock> block);
};

class Markdown : public Decoratable<Markdown> {
public:
    explicit Markdown(TextSource text, RowStyle style = {})
        : text_(std::move(text)), style_(std::make_shared<const RowStyle>(std::move(style))) {}
    zox_core::RNode build(zox_core::BuildCx cx) &&;

private:
    TextSource text_;
    std::shared_ptr<const RowStyle> style_;
};

} // namespace zox_pieces
