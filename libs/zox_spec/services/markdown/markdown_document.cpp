/*
 * Brings parsed blocks up to date by finding the first byte that differs from the stored source,
 * going back to the last checkpoint at or before it and parsing on from there. An update moves the
 * kept blocks and checkpoints into a BlockParser and takes both back afterwards. Parsing a new
 * document is the same update, started from an empty source.
 */
#include "zox_spec/services/markdown/markdown_document.h"

#include "zox_spec/services/markdown/block_parser.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace zox_spec::markdown {

namespace {

// Compared a block at a time: an edit near the end of a long document should
// cost little more than the copy of its text.
std::size_t common_prefix(std::string_view a, std::string_view b) {
    constexpr std::size_t kBlock = 4096;
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i + kBlock <= common && std::memcmp(a.data() + i, b.data() + i, kBlock) == 0)
        i += kBlock;
    while (i < common && a[i] == b[i])
        ++i;
    return i;
}

} // namespace

MarkdownDocument MarkdownDocument::parse(std::string_view text) {
    MarkdownDocument document;
    document.update(text);
    return document;
}

std::size_t MarkdownDocument::update(std::string_view text) {
    std::size_t prefix = common_prefix(source_, text);
    if (prefix == source_.size() && prefix == text.size())
        return blocks_.size();

    // Finds the first checkpoint past the prefix, so the one before it is the restart: with
    // offsets 10, 40 and 90 and a prefix of 40, that is 40. The later ones are erased because they
    // describe text that has changed.
    auto after = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), prefix,
                                  [](std::size_t p, const Checkpoint &c) { return p < c.offset; });
    Checkpoint restart;
    if (after != checkpoints_.begin())
        restart = *std::prev(after);
    checkpoints_.erase(after, checkpoints_.end());

    // Moved out before the resize drops them, for the comparison at the end.
    std::vector<MarkdownBlock> old(
        std::make_move_iterator(blocks_.begin() + static_cast<std::ptrdiff_t>(restart.blocks)),
        std::make_move_iterator(blocks_.end()));
    blocks_.resize(restart.blocks);

    BlockParser parser(std::move(blocks_), std::move(checkpoints_), restart.after_blank);
    parser.parse(text, restart.offset);
    source_.assign(text);
    blocks_ = parser.take_blocks();
    checkpoints_ = parser.take_checkpoints();

    // Blocks that were parsed again but came out equal to the old ones count as unchanged too.
    std::size_t same = 0;
    while (same < old.size() && restart.blocks + same < blocks_.size() &&
           old[same] == blocks_[restart.blocks + same])
        ++same;
    return restart.blocks + same;
}

std::vector<MarkdownBlock> parse_blocks(std::string_view text) {
    BlockParser parser;
    parser.parse(text, 0);
    return parser.take_blocks();
}

} // namespace zox_spec::markdown
