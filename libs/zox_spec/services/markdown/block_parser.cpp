/*
 * Splits Markdown text into blocks, one line at a time. Each line first goes through `continuing`,
 * which steps past the markers of quotes and list items still open; the rest may extend or end the
 * open leaf, open further containers, or start a new block. Paragraphs and code gather in leaf_
 * until close_leaf moves them to blocks_, while headings and rules go there at once. containers_
 * is the nesting from the outside in, and quotes_ and items_ hold ascending indices into it, so
 * the three must change together.
 */
#include "zox_spec/services/markdown/block_parser.h"

#include "zox_spec/services/markdown/detail/white_space.h"
#include "zox_spec/services/markdown/line_tests.h"

#include <algorithm>
#include <limits>

namespace zox_spec::markdown {

namespace {

std::size_t leading_spaces(std::string_view text, std::size_t from, std::size_t most) {
    std::size_t n = 0;
    while (n < most && from + n < text.size() && text[from + n] == ' ')
        ++n;
    return n;
}

std::uint8_t capped(std::size_t n) {
    return static_cast<std::uint8_t>(std::min<std::size_t>(n, 255));
}

void trim_end(std::string &text) {
    text.resize(detail::trim_end(text).size());
}

} // namespace

BlockParser::BlockParser(std::vector<MarkdownBlock> blocks, std::vector<Checkpoint> checkpoints,
                         bool after_blank)
    : blocks_(std::move(blocks)), checkpoints_(std::move(checkpoints)), blank_(after_blank) {}

void BlockParser::parse(std::string_view text, std::size_t from) {
    std::size_t start = std::min(from, text.size());
    while (start < text.size()) {
        std::size_t feed = text.find('\n', start);
        std::size_t end = feed == std::string_view::npos ? text.size() : feed;
        std::string_view current = text.substr(start, end - start);
        if (!current.empty() && current.back() == '\r')
            current.remove_suffix(1);
        line(current);
        if (feed == std::string_view::npos)
            break;
        // A checkpoint is noted only after a line feed, with the start of the next line, the block
        // count and the blank flag. Containers, leaf and counters are empty then, so a restart
        // needs nothing else.
        start = feed + 1;
        // Numbering that outlives its list would be lost by a restart here.
        if (containers_.empty() && leaf_.kind == LeafKind::None && counters_.empty())
            checkpoints_.push_back({start, blocks_.size(), blank_});
    }
    close_leaf();
}

void BlockParser::close_leaf() {
    if (leaf_.kind == LeafKind::Paragraph)
        trim_end(leaf_.block.text);
    if (leaf_.kind != LeafKind::None)
        blocks_.push_back(std::move(leaf_.block));
    leaf_ = Leaf{};
}

// Walks the containers that the line continues; gives how many, and moves
// `pos` past their markers.
std::size_t BlockParser::continuing(std::string_view line, std::size_t &pos) const {
    // The rest of the line is blank from here on; found once, since a line may
    // continue thousands of nested items.
    const std::size_t content_end = detail::trim_end(line).size();
    std::size_t matched = 0;
    while (matched < containers_.size()) {
        const Container &c = containers_[matched];
        if (c.quote) {
            std::size_t at = pos + leading_spaces(line, pos, 3);
            if (at >= line.size() || line[at] != '>')
                break;
            pos = at + 1;
            if (pos < line.size() && line[pos] == ' ')
                ++pos;
            ++matched;
            continue;
        }
        if (pos >= content_end) {
            // A blank rest continues every list item up to the next quote.
            auto next = std::lower_bound(quotes_.begin(), quotes_.end(), matched);
            // With item, item, quote open and matched at 0, this jumps to 2, and the quote is then
            // tested on its own.
            matched = next == quotes_.end() ? containers_.size() : *next;
            continue;
        }
        // Columns count from the start of the line. For an item with column 2, "  b" continues it
        // and " b" does not.
        if (pos < c.column) {
            if (leading_spaces(line, pos, c.column - pos) < c.column - pos)
                break;
            pos = c.column;
        }
        ++matched;
    }
    return matched;
}

void BlockParser::line(std::string_view line) {
    std::size_t pos = 0;
    std::size_t matched = continuing(line, pos);
    bool all = matched == containers_.size();

    if (leaf_.kind == LeafKind::Code) {
        if (all) {
            std::string_view rest = line.substr(pos);
            std::string_view fence = detail::trim(rest.substr(leading_spaces(rest, 0, 3)));
            // A fence opened by three marks is closed by three or more of the same mark with
            // nothing else after them.
            if (fence.size() >= leaf_.fence_length &&
                fence.find_first_not_of(leaf_.fence) == std::string_view::npos) {
                close_leaf();
                return;
            }
            // has_line tells an empty first line from no line yet, so an empty line followed by
            // "a" keeps its line feed.
            if (leaf_.has_line)
                leaf_.block.text += '\n';
            leaf_.block.text += rest;
            leaf_.has_line = true;
            return;
        }
        close_leaf();
    }

    std::string_view rest = line.substr(pos);
    bool blank = detail::is_blank(rest);
    if (!all) {
        // A paragraph goes on even when its containers' markers are missing: "> a" followed by "b"
        // is one quoted paragraph. Only a line that would start something else ends it, and four
        // spaces of indent prevent that. The early return leaves all containers open.
        if (leaf_.kind == LeafKind::Paragraph && !blank) {
            std::size_t spaces = leading_spaces(rest, 0, 4);
            bool interrupts = false;
            if (spaces <= 3) {
                std::string_view r = rest.substr(spaces);
                std::string_view t = detail::trim(r);
                interrupts =
                    r.front() == '>' || thematic_break(r) || heading(t) || fence_open(t) || list_marker(r);
            }
            if (!interrupts) {
                append_paragraph(detail::trim(rest));
                return;
            }
        }
        close_leaf();
        truncate_containers(matched);
    }

    if (!blank) {
        // A rest that holds anything but break marks and blanks is no break;
        // found once, since one line may open thousands of items.
        const std::size_t last_other = line.find_last_not_of(" \t*-_", detail::trim_end(line).size() - 1);
        bool opened_item = false;
        while (true) {
            std::size_t spaces = leading_spaces(line, pos, 4);
            if (spaces > 3)
                break;
            std::string_view r = line.substr(pos + spaces);
            bool may_break = last_other == std::string_view::npos || last_other < pos + spaces;
            // Tested ahead of list_marker, as "* * *" would otherwise be taken for list items.
            if (may_break && thematic_break(r))
                break;
            if (!r.empty() && r.front() == '>') {
                close_leaf();
                push_quote();
                pos += spaces + 1;
                if (pos < line.size() && line[pos] == ' ')
                    ++pos;
                continue;
            }
            if (auto marker = list_marker(r)) {
                close_leaf();
                pos += spaces + marker->content;
                push_item(marker->marker, pos);
                opened_item = true;
                continue;
            }
            break;
        }
        // Counters outlive their items so that the next item can carry on the numbering. A line
        // that opens no item ends this for the levels no longer open.
        if (!opened_item && counters_.size() > items_.size())
            counters_.resize(items_.size());
    }

    rest = line.substr(pos);
    if (detail::is_blank(rest)) {
        if (leaf_.kind == LeafKind::Paragraph)
            close_leaf();
        blank_ = true;
        return;
    }
    std::string_view t = detail::trim(rest);
    if (thematic_break(t)) {
        close_leaf();
        blocks_.push_back(new_block(BlockKind::rule()));
    } else if (auto h = heading(t)) {
        close_leaf();
        MarkdownBlock block = new_block(BlockKind::heading(h->level));
        block.text = h->text;
        blocks_.push_back(std::move(block));
    } else if (auto f = fence_open(t)) {
        close_leaf();
        std::string_view info = f->info;
        std::size_t word = 0;
        // Stops at the first white space, so "cpp title" gives "cpp".
        while (word < info.size() && detail::leading_space_length(info.substr(word)) == 0)
            ++word;
        leaf_.kind = LeafKind::Code;
        leaf_.block = new_block(BlockKind::code(std::string(info.substr(0, word))));
        leaf_.fence = f->fence;
        leaf_.fence_length = f->length;
    } else if (leaf_.kind == LeafKind::Paragraph) {
        append_paragraph(rest);
    } else {
        leaf_.kind = LeafKind::Paragraph;
        leaf_.block = new_block(BlockKind::paragraph());
        leaf_.block.text = detail::trim_start(rest);
    }
}

void BlockParser::append_paragraph(std::string_view line) {
    std::string &text = leaf_.block.text;
    // The end of the previous line is judged only now that another follows: a backslash or two
    // spaces make a line break, so "a  " and "b" give two lines, while "a" and "b" give "a b". At
    // the paragraph's end close_leaf trims the spaces, and a backslash stays.
    if (!text.empty()) {
        if (text.back() == '\\') {
            text.back() = '\n';
        } else if (text.size() >= 2 && text.ends_with("  ")) {
            trim_end(text);
            text += '\n';
        } else {
            trim_end(text);
            text += ' ';
        }
    }
    text += detail::trim_start(line);
}

MarkdownBlock BlockParser::new_block(BlockKind kind) {
    MarkdownBlock block;
    block.kind = std::move(kind);
    // Only the first block after a blank line gets the flag. Depths and marker come from the
    // containers as they stand, so these must be up to date before the call.
    block.after_blank = blank_;
    blank_ = false;
    block.quote_depth = capped(quotes_.size());
    block.list_depth = capped(items_.size());
    if (!items_.empty())
        block.list = containers_[items_.back()].marker;
    return block;
}

void BlockParser::push_quote() {
    quotes_.push_back(containers_.size());
    containers_.push_back({true, {}, 0});
}

void BlockParser::push_item(ListMarker written, std::size_t column) {
    std::size_t depth = items_.size();
    ListMarker marker = written;
    // A bullet drops the counters from its level down and holds the level with 0. The first number
    // at a new level is kept as written; later items count on from it whatever they say, so "3."
    // and "3." give 3 and 4, up to the largest value.
    if (written.kind == ListMarker::Kind::Bullet) {
        counters_.resize(depth);
        counters_.push_back(0);
    } else if (counters_.size() <= depth) {
        counters_.resize(depth, 0);
        counters_.push_back(written.number);
    } else {
        counters_.resize(depth + 1);
        if (counters_[depth] < std::numeric_limits<std::uint32_t>::max())
            ++counters_[depth];
        marker.number = counters_[depth];
    }
    items_.push_back(containers_.size());
    containers_.push_back({false, marker, column});
}

void BlockParser::truncate_containers(std::size_t count) {
    if (count >= containers_.size())
        return;
    containers_.resize(count);
    // The indices ascend, so popping from the back removes just those at or past `count`.
    // counters_ is left alone for a sibling item to take up.
    while (!quotes_.empty() && quotes_.back() >= count)
        quotes_.pop_back();
    while (!items_.empty() && items_.back() >= count)
        items_.pop_back();
}

} // namespace zox_spec::markdown
