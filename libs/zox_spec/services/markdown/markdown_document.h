#pragma once
// A parsed Markdown document that re-parses only what an edit can change.
#include "zox_spec/services/markdown/checkpoint.h"
#include "zox_spec/services/markdown/markdown_block.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zox_spec::markdown {

class MarkdownDocument {
public:
    MarkdownDocument() = default;
    static MarkdownDocument parse(std::string_view text);

    // Brings the document up to `text`, re-parsing from the last checkpoint
    // before the first changed byte. Gives the number of leading blocks that
    // are unchanged, so a view keeps the rows before that index. The blocks
    // always equal those of a full parse of `text`.
    std::size_t update(std::string_view text);

    const std::string &source() const { return source_; }
    const std::vector<MarkdownBlock> &blocks() const { return blocks_; }
    const std::vector<Checkpoint> &checkpoints() const { return checkpoints_; }

private:
    std::string source_;
    std::vector<MarkdownBlock> blocks_;
    std::vector<Checkpoint> checkpoints_; // ascending offsets
};

// The blocks of a full parse.
std::vector<MarkdownBlock> parse_blocks(std::string_view text);

} // namespace zox_spec::markdown

namespace zox_spec {
using markdown::MarkdownDocument;
}
