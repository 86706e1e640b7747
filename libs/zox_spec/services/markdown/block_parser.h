#pragma once
// The line-by-line working state of the Markdown block parser. It starts
// empty or from a checkpoint and appends blocks and checkpoints.
#include "zox_spec/services/markdown/checkpoint.h"
#include "zox_spec/services/markdown/list_marker.h"
#include "zox_spec/services/markdown/markdown_block.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zox_spec::markdown {

class BlockParser {
public:
    BlockParser() = default;
    // Continues after `blocks` and `checkpoints`, as at a checkpoint.
    BlockParser(std::vector<MarkdownBlock> blocks, std::vector<Checkpoint> checkpoints, bool after_blank);

    // Parses the lines of `text` from the line start `from` to the end and
    // closes the open leaf.
    void parse(std::string_view text, std::size_t from);
    // Finishes the open paragraph or code block, if any, into a block.
    void close_leaf();

    std::vector<MarkdownBlock> take_blocks() { return std::move(blocks_); }
    std::vector<Checkpoint> take_checkpoints() { return std::move(checkpoints_); }

private:
    struct Container {
        bool quote = false;
        ListMarker marker;      // list items
        std::size_t column = 0; // list items: where their content starts in a line
    };
    enum class LeafKind : std::uint8_t { None, Paragraph, Code };
    struct Leaf {
        LeafKind kind = LeafKind::None;
        MarkdownBlock block; // kind, depths and flags recorded when it opened
        bool has_line = false;
        std::size_t fence_length = 0;
        char fence = '`';
    };

    void line(std::string_view line);
    std::size_t continuing(std::string_view line, std::size_t &pos) const;
    void append_paragraph(std::string_view line);
    MarkdownBlock new_block(BlockKind kind);
    void push_quote();
    void push_item(ListMarker written, std::size_t column);
    void truncate_containers(std::size_t count);

    std::vector<MarkdownBlock> blocks_;
    std::vector<Checkpoint> checkpoints_;
    std::vector<Container> containers_;
    std::vector<std::size_t> quotes_; // indices into containers_, ascending
    std::vector<std::size_t> items_;  // likewise
    Leaf leaf_;
    std::vector<std::uint32_t> counters_; // ordered-list numbering, one per list depth
    bool blank_ = false;
};

} // namespace zox_spec::markdown
