#pragma once
// Generational keys of the reactive runtime's records: a key names a record only
// while the record's slot holds the same version, so a key kept past disposal
// names nothing. The null key (index all ones, version 1) names no record.
#include <bit>
#include <compare>
#include <cstdint>
#include <cstring>

namespace zox_reactive {

// A node's slot in the graph's store, of its own type so that it is never
// taken for a link's slot or a plain number.
enum class NodeIndex : std::uint32_t {};

struct NodeTag {
    using Index = NodeIndex;
};
struct ScopeTag {
    using Index = std::uint32_t;
};

template <class Tag> struct Key {
    using Index = typename Tag::Index;
    Index index = Index(UINT32_MAX);
    std::uint32_t version = 1;

    static constexpr Key null() { return {}; }
    constexpr bool is_null() const { return index == Index(UINT32_MAX); }
    friend constexpr auto operator<=>(const Key &, const Key &) = default;
};

using NodeKey = Key<NodeTag>;
using ScopeKey = Key<ScopeTag>;

// A key moved as one 64-bit word through a general register. On the hot paths
// a key is stored and read back within a few instructions: read in halves after
// a whole store, whole after two half stores, or through a vector register, it
// waits for the store to complete instead of being forwarded from it.
template <class Tag> std::uint64_t load_word(const Key<Tag> *at) {
    static_assert(std::endian::native == std::endian::little && sizeof(Key<Tag>) == 8);
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}
template <class Tag> void store_word(Key<Tag> *at, std::uint64_t word) {
    std::memcpy(static_cast<void *>(at), &word, sizeof word); // trivially copyable
}
template <class Tag> constexpr std::uint64_t word_of(Key<Tag> key) {
    return std::uint64_t(key.version) << 32 | std::uint64_t(key.index);
}
template <class Key> constexpr Key key_of_word(std::uint64_t word) {
    return {typename Key::Index(std::uint32_t(word)), std::uint32_t(word >> 32)};
}

} // namespace zox_reactive
