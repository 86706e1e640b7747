#pragma once
// A persistent text rope: a balanced tree of immutable UTF-8 chunks of a few
// KiB. Nodes are shared between versions, so a copy is one shared reference;
// typing inside a chunk rebuilds the one path to it, and a larger edit only
// the paths to its two ends. Every node counts its bytes, characters (Unicode
// scalar values) and UTF-16 units, so converting a page offset to a character
// index walks one path.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zox_piece_document_editor {

namespace detail {
struct RopeNode;
} // namespace detail

// Sizes of a text in the three units the editor speaks.
struct TextSize {
    std::size_t bytes = 0;
    std::size_t chars = 0;
    std::size_t utf16 = 0;

    TextSize &operator+=(const TextSize &other);
    bool operator==(const TextSize &) const = default;
};

// The sizes of a UTF-8 text.
TextSize measure(std::string_view utf8);

class Rope {
public:
    // Leaves hold at most this many bytes, and (but for a lone root) at least the minimum.
    static constexpr std::size_t kMaxChunk = 4096;
    static constexpr std::size_t kMinChunk = 1024;

    Rope() = default;
    // The text must be UTF-8: the counts read it as such.
    explicit Rope(std::string_view utf8);

    std::size_t bytes() const;
    std::size_t chars() const;
    std::size_t utf16() const;
    TextSize size() const;
    bool empty() const { return bytes() == 0; }

    // The character at a UTF-16 offset, when the offset is at most the
    // length and does not fall between the halves of a surrogate pair.
    std::optional<std::size_t> char_of_utf16(std::size_t utf16_offset) const;
    // The UTF-16 offset and the byte offset of a character index (at most chars()).
    std::size_t utf16_of_char(std::size_t char_index) const;
    std::size_t byte_of_char(std::size_t char_index) const;

    // A new rope with the characters from..to (from <= to <= chars()) replaced
    // by a UTF-8 text; this rope is left as it was.
    Rope replaced(std::size_t from, std::size_t to, std::string_view utf8) const;
    void replace(std::size_t from, std::size_t to, std::string_view utf8) {
        *this = replaced(from, to, utf8);
    }

    std::string text() const;
    // The characters from..to as UTF-8.
    std::string slice(std::size_t from, std::size_t to) const;

    // True when both ropes are one shared tree (a snapshot not edited since).
    bool same_tree(const Rope &other) const { return root_ == other.root_; }
    // Levels above the leaves (0 for a text of one chunk or none).
    std::size_t height() const;

    // The chunks in order, each whole characters. An iterator keeps the tree
    // alive, so it may be held across waits while the rope is edited.
    class ChunkIterator {
    public:
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;

        ChunkIterator() = default;
        std::string_view operator*() const;
        ChunkIterator &operator++();
        ChunkIterator operator++(int) {
            auto old = *this;
            ++*this;
            return old;
        }
        bool operator==(const ChunkIterator &other) const { return leaf_ == other.leaf_; }

    private:
        friend class Rope;
        explicit ChunkIterator(std::shared_ptr<const detail::RopeNode> root);
        void descend(const detail::RopeNode *node);

        std::shared_ptr<const detail::RopeNode> root_;
        struct Level {
            const detail::RopeNode *node;
            std::size_t child;
        };
        std::vector<Level> path_;
        const detail::RopeNode *leaf_ = nullptr;
    };
    ChunkIterator begin() const { return ChunkIterator(root_); }
    ChunkIterator end() const { return {}; }

    // Compares the texts.
    friend bool operator==(const Rope &a, const Rope &b);

private:
    explicit Rope(std::shared_ptr<const detail::RopeNode> root) : root_(std::move(root)) {}

    std::shared_ptr<const detail::RopeNode> root_; // null for the empty text
};

} // namespace zox_piece_document_editor
