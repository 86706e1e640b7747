/*
 * Reparses Markdown incrementally. update() finds the common prefix of the old and new text,
 * restarts the parser from the last checkpoint within it, and returns how many leading blocks are
 * unchanged. parse() is an update of an empty document.
 */
#include "zox_spec/markdown/markdown_document.h"

#include "zox_spec/markdown/block_parser.h"

#include <algorithm>
#include <iterator>

namespace zox_spec::markdown {

MarkdownDocument MarkdownDocument::parse(std::string_view text) {
    MarkdownDocument document;
    document.update(text);
    return document;
}

std::size_t MarkdownDocument::update(std::string_view text) {
    std::size_t common = std::min(source_.size(), text.size());
    std::size_t prefix = static_cast<std::size_t>(
        std::mismatch(source_.begin(), source_.begin() + static_cast<std::ptrdiff_t>(common), text.begin())
            .first -
        source_.begin());
    if (prefix == source_.size() && prefix == text.size())
        return blocks_.size();

    // With checkpoints at 40 and 90 and a prefix of 60, upper_bound stops at 90 and the restart is
    // 40. The later ones lie past the shared text and are erased.
    auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), prefix,
                                  [](std::size_t p, const Checkpoint &c) { return p < c.offset; });
    Checkpoint restart;
    if (after != checkpoints_.begin())
        restart = *std::prev(after);
    checkpoints_.erase(after, checkpoints_.end());

    // The old tail is moved out before resize drops it, so the new blocks can be compared with it
    // below.
    std::vector<MarkdownBlock> old(
        std::make_move_iterator(blocks_.begin() + static_cast<std::ptrdiff_t>(restart.blocks)),
        std::make_move_iterator(blocks_.end()));
    blocks_.resize(restart.blocks);

    BlockParser parser(std::move(blocks_), std::move(checkpoints_), restart.after_blank);
    parser.parse(text, restart.offset);
    source_.assign(text);
    blocks_ = parser.take_blocks();
    checkpoints_ = parser.take_checkpoints();

    std::size_t same = 0;
    while (same < old.size() && restart.blocks + same < blocks_.size() &&
           old[same] == blocks_[restart.blocks + same])
        ++same;
    // Restarting at block 3 with two equal blocks after it gives 5, the index where the old and
    // new blocks may first differ.
    return restart.blocks + same;
}

std::vector<MarkdownBlock> parse_blocks(std::string_view text) {
    BlockParser parser;
    parser.parse(text, 0);
    return parser.take_blocks();
}

} // namespace zox_spec::markdown
