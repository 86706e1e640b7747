/*
 * Keeps text in a tree whose nodes are shared between ropes, so an edit builds new nodes and
 * leaves the older ropes intact. replaced first tries to rebuild a single leaf and its ancestors;
 * failing that, a Builder joins the kept text before the edit, the new text and the kept text
 * after it through concat. concat keeps all leaves at one depth and merges nodes that are too
 * small to stand as children. Lookups walk down by the sizes stored in the nodes and then count
 * within one leaf.
 */
#include "zox_piece_document_editor/document/rope.h"

#include <algorithm>
#include <cassert>
#include <span>
#include <utility>

namespace zox_piece_document_editor {

namespace detail {

// A leaf holds text; an inner node holds children of one height, all leaves
// being at the same depth.
struct RopeNode {
    // For an inner node this is the sum over its children, which lets a lookup skip whole
    // subtrees.
    TextSize size;
    // Zero marks a leaf; is_leaf goes by this and not by the list of children.
    std::size_t height = 0;
    std::string text;
    std::vector<std::shared_ptr<const RopeNode>> children;
};

} // namespace detail

namespace {

using detail::RopeNode;
using NodePtr = std::shared_ptr<const RopeNode>;
using Children = std::vector<NodePtr>;

// The maximum is twice the minimum, so a list that is one too long for a parent can still be cut
// into two parents that are both large enough.
constexpr std::size_t kMinChildren = 8;
constexpr std::size_t kMaxChildren = 16;

bool is_continuation(unsigned char byte) {
    // Continuation bytes have the form 10xxxxxx. Counting the bytes that do not have it counts the
    // characters.
    return (byte & 0xC0) == 0x80;
}

// The width of the character whose first byte this is: four-byte forms are
// the ones beyond the basic plane.
std::size_t utf16_width(unsigned char lead) {
    return lead >= 0xF0 ? 2 : 1;
}

// The sizes are taken as given and must match the text, since every later lookup relies on them.
NodePtr make_leaf(std::string text, TextSize size) {
    auto node = std::make_shared<RopeNode>();
    node->size = size;
    node->text = std::move(text);
    return node;
}

NodePtr make_leaf(std::string text) {
    TextSize size = measure(text);
    return make_leaf(std::move(text), size);
}

NodePtr make_inner(Children children) {
    auto node = std::make_shared<RopeNode>();
    // There must be at least one child, and all must have the same height, because only the first
    // is asked.
    node->height = children.front()->height + 1;
    for (const auto &child : children)
        node->size += child->size;
    node->children = std::move(children);
    return node;
}

bool is_leaf(const RopeNode &node) {
    return node.height == 0;
}

// Whether the node may stand as a child without merging.
bool ok_child(const RopeNode &node) {
    return is_leaf(node) ? node.text.size() >= Rope::kMinChunk : node.children.size() >= kMinChildren;
}

// The first character boundary at or after pos.
std::size_t boundary_at_or_after(std::string_view text, std::size_t pos) {
    while (pos < text.size() && is_continuation(static_cast<unsigned char>(text[pos])))
        ++pos;
    return pos;
}

// The byte offset of a character within one chunk.
std::size_t byte_in_chunk(std::string_view text, std::size_t chars) {
    std::size_t pos = 0;
    // Whole blocks before the character, counted without a branch per byte.
    constexpr std::size_t block = 32;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    while (pos + block <= text.size()) {
        std::size_t leads = 0;
        for (std::size_t i = 0; i < block; ++i)
            leads += !is_continuation(bytes[pos + i]);
        // The wanted character starts in this block only if the block has more starts than
        // characters left to skip. With 32 ASCII bytes and chars at 32, the block is skipped and
        // the search goes on at byte 32 with chars at 0.
        if (leads > chars)
            break;
        chars -= leads;
        pos += block;
    }
    while (pos < text.size()) {
        if (!is_continuation(static_cast<unsigned char>(text[pos]))) {
            // Returning only at a first byte makes the result the start of a character, not the
            // middle of one.
            if (chars == 0)
                return pos;
            --chars;
        }
        ++pos;
    }
    // A count that reaches past the last character gives the end of the text. Callers rely on this
    // when a range runs to the end of a chunk.
    return pos;
}

// Cuts a text into chunks of nearly equal size, each of at most the maximum
// and whole characters.
std::vector<NodePtr> chunk_leaves(std::string_view text) {
    std::vector<NodePtr> leaves;
    if (text.empty())
        return leaves;
    // A little below the maximum, so that moving a cut to a boundary keeps every chunk within it.
    constexpr std::size_t target = Rope::kMaxChunk - 8;
    // Rounded up, with a target of 4088: 10000 bytes make 3 pieces ending near 3333, 6666 and
    // 10000. Even shares avoid a tiny last leaf; 4089 bytes become 2044 and 2045, both above the
    // minimum.
    std::size_t pieces = (text.size() + target - 1) / target;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= pieces; ++i) {
        std::size_t end = i == pieces ? text.size() : text.size() * i / pieces;
        // Step back to a boundary so no chunk grows past the maximum; a text
        // of continuation bytes alone has none, and then the cut moves on.
        std::size_t cut = end;
        // In valid UTF-8 this goes back three bytes at most. A chunk can therefore gain at most
        // three bytes from an earlier start, and 4088 + 3 is still within the maximum.
        while (cut > start && cut < text.size() && is_continuation(static_cast<unsigned char>(text[cut])))
            --cut;
        if (cut == start)
            cut = boundary_at_or_after(text, end);
        if (cut > start) {
            leaves.push_back(make_leaf(std::string(text.substr(start, cut - start))));
            start = cut;
        }
    }
    if (start < text.size())
        leaves.push_back(make_leaf(std::string(text.substr(start))));
    return leaves;
}

// Groups nodes of one height into parents until one root is left.
NodePtr build_levels(std::vector<NodePtr> level) {
    // No leaves means empty text, which is stored as a null root.
    if (level.empty())
        return nullptr;
    while (level.size() > 1) {
        std::size_t groups = (level.size() + kMaxChildren - 1) / kMaxChildren;
        std::vector<NodePtr> parents;
        parents.reserve(groups);
        std::size_t start = 0;
        for (std::size_t g = 1; g <= groups; ++g) {
            // Ends are taken as shares of the whole level, so groups differ by one at most: 17
            // nodes become groups of 8 and 9, not 16 and 1.
            std::size_t end = level.size() * g / groups;
            parents.push_back(make_inner(Children(level.begin() + start, level.begin() + end)));
            start = end;
        }
        level = std::move(parents);
    }
    return level.front();
}

NodePtr build(std::string_view text) {
    return build_levels(chunk_leaves(text));
}

// Takes two runs of nodes of one height. The result is one level above them if they fit in one
// parent and two levels above if they need two, so callers that care must look at its height.
NodePtr merge_nodes(std::span<const NodePtr> left, std::span<const NodePtr> right) {
    Children all;
    all.reserve(left.size() + right.size());
    all.insert(all.end(), left.begin(), left.end());
    all.insert(all.end(), right.begin(), right.end());
    if (all.size() <= kMaxChildren)
        return make_inner(std::move(all));
    // Fills the first parent as far as possible while leaving at least the minimum for the second:
    // 17 children split into 9 and 8, 20 into 12 and 8, 32 into 16 and 16.
    std::size_t split = std::min(kMaxChildren, all.size() - kMinChildren);
    Children tail(all.begin() + split, all.end());
    all.resize(split);
    return make_inner({make_inner(std::move(all)), make_inner(std::move(tail))});
}

NodePtr merge_leaves(const NodePtr &a, const NodePtr &b) {
    if (ok_child(*a) && ok_child(*b))
        return make_inner({a, b});
    std::string joined = a->text + b->text;
    if (joined.size() <= Rope::kMaxChunk)
        return make_leaf(std::move(joined));
    // Too long for one leaf, so the text is shared out evenly: leaves of 500 and 4000 bytes become
    // two of about 2250, both within bounds.
    std::size_t cut = boundary_at_or_after(joined, joined.size() / 2);
    if (cut == joined.size())
        return make_leaf(std::move(joined));
    std::string tail = joined.substr(cut);
    joined.resize(cut);
    return make_inner({make_leaf(std::move(joined)), make_leaf(std::move(tail))});
}

// Joins two trees, keeping every leaf at one depth.
NodePtr concat(const NodePtr &a, const NodePtr &b) {
    // Null stands for the empty text, so the other side is the whole answer.
    if (!a)
        return b;
    if (!b)
        return a;
    std::size_t ha = a->height;
    std::size_t hb = b->height;
    // The lower tree is carried down the near edge of the higher one until the heights meet. Only
    // nodes along that edge are rebuilt; the other children are shared as they are.
    if (ha < hb) {
        const Children &kids = b->children;
        std::span<const NodePtr> rest(kids.begin() + 1, kids.end());
        // One level below and large enough, a simply becomes the first child. If b is full,
        // merge_nodes splits it.
        if (ha + 1 == hb && ok_child(*a)) {
            NodePtr one[] = {a};
            return merge_nodes(one, kids);
        }
        NodePtr joined = concat(a, kids.front());
        // The joined node either keeps the height of the child it replaces, and then takes its
        // place, or has grown to the height of b. In that case its children are spliced in next to
        // the rest, since putting the node itself there would leave leaves at different depths.
        if (joined->height + 1 == hb) {
            NodePtr one[] = {joined};
            return merge_nodes(one, rest);
        }
        return merge_nodes(joined->children, rest);
    }
    // The mirror image: b goes down the right edge of a.
    if (ha > hb) {
        const Children &kids = a->children;
        std::span<const NodePtr> rest(kids.begin(), kids.end() - 1);
        if (hb + 1 == ha && ok_child(*b)) {
            NodePtr one[] = {b};
            return merge_nodes(kids, one);
        }
        NodePtr joined = concat(kids.back(), b);
        if (joined->height + 1 == ha) {
            NodePtr one[] = {joined};
            return merge_nodes(rest, one);
        }
        return merge_nodes(rest, joined->children);
    }
    // Equal heights and both large enough: a new parent over the two is all that is needed.
    if (ok_child(*a) && ok_child(*b))
        return make_inner({a, b});
    if (ha == 0)
        return merge_leaves(a, b);
    // At least one side has too few children to stand as a child, so the two lists are pooled.
    return merge_nodes(a->children, b->children);
}

// Gathers pieces left to right into one tree.
class Builder {
public:
    void push(NodePtr node) {
        // Empty pieces are dropped here, so an edit at the very start or end adds no empty leaf.
        if (node && node->size.bytes > 0)
            root_ = concat(root_, node);
    }
    // The characters from..to of a node.
    void push_slice(const NodePtr &node, std::size_t from, std::size_t to) {
        if (!node || from >= to)
            return;
        // A node wanted whole is shared, not copied, so a slice copies text only from the leaves
        // at its two ends.
        if (from == 0 && to == node->size.chars) {
            push(node);
            return;
        }
        if (is_leaf(*node)) {
            std::size_t begin = byte_in_chunk(node->text, from);
            // The end is counted from begin, so the bytes before it are not scanned again.
            std::size_t end = begin + byte_in_chunk(std::string_view(node->text).substr(begin), to - from);
            push(make_leaf(node->text.substr(begin, end - begin)));
            return;
        }
        std::size_t offset = 0;
        for (const auto &child : node->children) {
            std::size_t next = offset + child->size.chars;
            if (to <= offset)
                break;
            // The range is clipped to the child and shifted to its own count. With two children of
            // 100 characters, 150..180 reaches the second as 50..80.
            if (from < next)
                push_slice(child, std::max(from, offset) - offset, std::min(to, next) - offset);
            offset = next;
        }
    }
    NodePtr take() { return std::move(root_); }

private:
    NodePtr root_;
};

// The common edit, typing inside one chunk: rebuilds the path to that chunk
// and nothing else. None when the edit spans chunks or the chunk would leave
// its bounds.
NodePtr replace_within_chunk(const NodePtr &node, std::size_t from, std::size_t to, std::string_view text,
                             bool is_root) {
    if (is_leaf(*node)) {
        std::size_t begin = byte_in_chunk(node->text, from);
        std::size_t end = begin + byte_in_chunk(std::string_view(node->text).substr(begin), to - from);
        std::size_t size = node->text.size() - (end - begin) + text.size();
        // A leaf that would grow too long or too short is left to the general path, which splits
        // or merges. A root may be shorter than the minimum but not empty, since empty text has a
        // null root.
        if (size > Rope::kMaxChunk || (!is_root && size < Rope::kMinChunk) || size == 0)
            return nullptr;
        std::string joined;
        joined.reserve(size);
        joined.append(node->text, 0, begin).append(text).append(node->text, end);
        // Counted from the change alone: typing must not rescan the chunk.
        TextSize removed = measure(std::string_view(node->text).substr(begin, end - begin));
        TextSize added = measure(text);
        TextSize counted = node->size;
        counted.bytes = counted.bytes - removed.bytes + added.bytes;
        counted.chars = counted.chars - removed.chars + added.chars;
        counted.utf16 = counted.utf16 - removed.utf16 + added.utf16;
        return make_leaf(std::move(joined), counted);
    }
    std::size_t offset = 0;
    for (std::size_t i = 0; i < node->children.size(); ++i) {
        const auto &child = node->children[i];
        std::size_t next = offset + child->size.chars;
        // An insertion on the border of two children goes to the left one: with 100 characters in
        // each, offset 100 is the end of the first.
        if (from >= offset && to <= next) {
            NodePtr changed = replace_within_chunk(child, from - offset, to - offset, text, false);
            if (!changed)
                return nullptr;
            // Copies the pointers to the children, not the subtrees; the siblings stay shared with
            // the old rope.
            auto copy = std::make_shared<RopeNode>(*node);
            // When the text shrinks, the unsigned difference wraps, and adding it wraps back to
            // the right sum.
            copy->size.bytes += changed->size.bytes - child->size.bytes;
            copy->size.chars += changed->size.chars - child->size.chars;
            copy->size.utf16 += changed->size.utf16 - child->size.utf16;
            copy->children[i] = std::move(changed);
            return copy;
        }
        // The edit starts in this child but ends beyond it, so no single leaf can take it.
        if (from < next)
            return nullptr;
        offset = next;
    }
    return nullptr;
}

} // namespace

TextSize &TextSize::operator+=(const TextSize &other) {
    bytes += other.bytes;
    chars += other.chars;
    utf16 += other.utf16;
    return *this;
}

TextSize measure(std::string_view utf8) {
    // Without a branch per byte, so that the compiler can take many bytes at once.
    std::size_t chars = 0;
    std::size_t wide = 0;
    for (char c : utf8) {
        auto byte = static_cast<unsigned char>(c);
        chars += !is_continuation(byte);
        wide += byte >= 0xF0;
    }
    // A four-byte character takes two UTF-16 units, hence one extra for each. The letter a
    // followed by U+1F600 measures 5 bytes, 2 characters and 3 units.
    return TextSize{utf8.size(), chars, chars + wide};
}

Rope::Rope(std::string_view utf8) : root_(build(utf8)) {}

std::size_t Rope::bytes() const {
    return root_ ? root_->size.bytes : 0;
}
std::size_t Rope::chars() const {
    return root_ ? root_->size.chars : 0;
}
std::size_t Rope::utf16() const {
    return root_ ? root_->size.utf16 : 0;
}
TextSize Rope::size() const {
    return root_ ? root_->size : TextSize{};
}
std::size_t Rope::height() const {
    return root_ ? root_->height : 0;
}

std::optional<std::size_t> Rope::char_of_utf16(std::size_t utf16_offset) const {
    if (utf16_offset > utf16())
        return std::nullopt;
    // Answering the end here also covers a null root, whose length is 0. Below this point there is
    // a node, and some child always holds the offset.
    if (utf16_offset == utf16())
        return chars();
    const RopeNode *node = root_.get();
    std::size_t rest = utf16_offset;
    std::size_t chars_before = 0;
    while (!is_leaf(*node)) {
        for (const auto &child : node->children) {
            if (rest < child->size.utf16) {
                node = child.get();
                break;
            }
            rest -= child->size.utf16;
            chars_before += child->size.chars;
        }
    }
    std::size_t units = 0;
    std::size_t pos = 0;
    // Whole blocks that end before the offset, counted without a branch per byte.
    constexpr std::size_t block = 32;
    const auto *bytes = reinterpret_cast<const unsigned char *>(node->text.data());
    while (pos + block <= node->text.size()) {
        std::size_t block_units = 0;
        std::size_t block_chars = 0;
        for (std::size_t i = 0; i < block; ++i) {
            std::size_t lead = !is_continuation(bytes[pos + i]);
            block_chars += lead;
            block_units += lead + (bytes[pos + i] >= 0xF0);
        }
        if (units + block_units >= rest)
            break;
        units += block_units;
        chars_before += block_chars;
        pos += block;
    }
    for (; pos < node->text.size() && units < rest; ++pos) {
        auto byte = static_cast<unsigned char>(node->text[pos]);
        if (!is_continuation(byte)) {
            // A four-byte character adds both its units at once. With rest at 1 and U+1F600 first,
            // units goes from 0 to 2 and misses 1, which the check below turns into no result.
            units += utf16_width(byte);
            ++chars_before;
        }
    }
    // Past the offset means it fell inside a pair.
    if (units != rest)
        return std::nullopt;
    return chars_before;
}

namespace {

// The chunk holding character char_index (or the end), the sizes of the text
// before it, and the character index within it.
struct CharSpot {
    const RopeNode *leaf = nullptr; // none: the index is the end of the text
    TextSize before;
    std::size_t within = 0;
};

CharSpot find_char(const RopeNode *node, std::size_t char_index) {
    CharSpot spot;
    while (!is_leaf(*node)) {
        const RopeNode *next = nullptr;
        for (const auto &child : node->children) {
            // An index on a border belongs to the later child: with 100 characters in each, index
            // 100 is character 0 of the second.
            if (char_index < child->size.chars) {
                next = child.get();
                break;
            }
            char_index -= child->size.chars;
            spot.before += child->size;
        }
        // The index lies past the last child, so before has already summed the whole text.
        if (!next)
            return spot;
        node = next;
    }
    // When the root is itself a leaf, within may equal its length; byte_in_chunk then gives the
    // end.
    spot.leaf = node;
    spot.within = char_index;
    return spot;
}

} // namespace

std::size_t Rope::utf16_of_char(std::size_t char_index) const {
    if (!root_)
        return 0;
    // An index past the end is treated as the end.
    CharSpot spot = find_char(root_.get(), std::min(char_index, chars()));
    if (!spot.leaf)
        return spot.before.utf16;
    std::size_t end = byte_in_chunk(spot.leaf->text, spot.within);
    // Whole subtrees are already summed in before, so only the start of one leaf is measured.
    return spot.before.utf16 + measure(std::string_view(spot.leaf->text).substr(0, end)).utf16;
}

std::size_t Rope::byte_of_char(std::size_t char_index) const {
    if (!root_)
        return 0;
    CharSpot spot = find_char(root_.get(), std::min(char_index, chars()));
    if (!spot.leaf)
        return spot.before.bytes;
    return spot.before.bytes + byte_in_chunk(spot.leaf->text, spot.within);
}

Rope Rope::replaced(std::size_t from, std::size_t to, std::string_view utf8) const {
    std::size_t total = chars();
    // to is clamped first and from then to it, so a reversed or overlong range becomes an empty
    // one: 12..15 in a text of 10 turns into 10..10.
    to = std::min(to, total);
    from = std::min(from, to);
    // Nothing changes, so the result keeps the same tree and same_tree still holds.
    if (from == to && utf8.empty())
        return *this;
    if (root_) {
        // Null here means only that the edit does not fit in one chunk, and the general path below
        // takes over.
        if (NodePtr changed = replace_within_chunk(root_, from, to, utf8, true))
            return Rope(std::move(changed));
    }
    // The pieces must be pushed in text order, since each push appends to what is there.
    Builder builder;
    builder.push_slice(root_, 0, from);
    builder.push(build(utf8));
    builder.push_slice(root_, to, total);
    NodePtr root = builder.take();
    // A root left with one child gives up its level.
    while (root && !is_leaf(*root) && root->children.size() == 1)
        root = root->children.front();
    return Rope(std::move(root));
}

std::string Rope::text() const {
    std::string out;
    out.reserve(bytes());
    for (std::string_view chunk : *this)
        out.append(chunk);
    return out;
}

std::string Rope::slice(std::size_t from, std::size_t to) const {
    to = std::min(to, chars());
    from = std::min(from, to);
    // Goes through a temporary tree, so that whole subtrees inside the range are shared and text
    // is copied out once at the end.
    Builder builder;
    builder.push_slice(root_, from, to);
    return Rope(builder.take()).text();
}

Rope::ChunkIterator::ChunkIterator(std::shared_ptr<const detail::RopeNode> root) : root_(std::move(root)) {
    // For an empty text leaf_ stays null, which already equals end().
    if (root_ && root_->size.bytes > 0)
        descend(root_.get());
}

void Rope::ChunkIterator::descend(const detail::RopeNode *node) {
    while (!is_leaf(*node)) {
        // Keeps each inner node with the child taken, so that ++ can find the next one. For a tree
        // of one leaf the path stays empty.
        path_.push_back({node, 0});
        node = node->children.front().get();
    }
    leaf_ = node;
}

std::string_view Rope::ChunkIterator::operator*() const {
    // Must not be called at the end, where leaf_ is null. The view points into the tree and is
    // good only while a rope or an iterator still holds it.
    return leaf_->text;
}

Rope::ChunkIterator &Rope::ChunkIterator::operator++() {
    leaf_ = nullptr;
    while (!path_.empty()) {
        Level &level = path_.back();
        // Climbs until a level has another child and goes down to that child's first leaf.
        if (++level.child < level.node->children.size()) {
            // The pointer is read before descend adds to path_, which may move the levels and
            // leave this reference dangling.
            descend(level.node->children[level.child].get());
            return *this;
        }
        path_.pop_back();
    }
    // At the end the iterator lets go of the tree; leaf_ is null by now, which makes it equal to
    // end().
    root_.reset();
    return *this;
}

bool operator==(const Rope &a, const Rope &b) {
    if (a.root_ == b.root_)
        return true;
    // The stored sizes rule out most different texts without reading a chunk.
    if (a.size() != b.size())
        return false;
    auto ia = a.begin();
    auto ib = b.begin();
    std::string_view ca, cb;
    while (true) {
        // Equal texts may be cut into chunks differently, so the overlap of the two current chunks
        // is compared and the remainder kept. Chunks of 3000 and 2000 against 2500 and 2500 are
        // compared in runs of 2500, 500 and 2000.
        if (ca.empty() && ia != a.end())
            ca = *ia++;
        if (cb.empty() && ib != b.end())
            cb = *ib++;
        if (ca.empty() || cb.empty())
            return ca.empty() && cb.empty();
        std::size_t n = std::min(ca.size(), cb.size());
        if (ca.substr(0, n) != cb.substr(0, n))
            return false;
        ca.remove_prefix(n);
        cb.remove_prefix(n);
    }
}

} // namespace zox_piece_document_editor
