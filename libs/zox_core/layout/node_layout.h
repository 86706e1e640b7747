#pragma once
// The layout state a node keeps: its policy and hints, where it was placed,
// its scroll content, and the caches the passes reuse between rounds.
#include "zox_core/layout/layout.h"

#include "zox_spec/props/container_props.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace zox_core::layout {

// A proposal as a cache key: each axis in tenths of a point (absent: the largest value).
struct CacheKey {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    friend bool operator==(const CacheKey &, const CacheKey &) = default;
};
CacheKey cache_key(Proposal proposal);

// At most four proposals, in insertion order; the fifth distinct one starts afresh.
class MeasureCache {
public:
    std::optional<Size> find(CacheKey key) const;
    void insert(CacheKey key, Size size);
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

private:
    struct Entry {
        CacheKey key;
        Size size;
    };
    std::array<Entry, 4> entries_{};
    std::uint8_t count_ = 0;
};

struct BaselineCache {
    enum class State : std::uint8_t { Empty, NoBaseline, Baseline };
    State state = State::Empty;
    CacheKey key;
    double value = 0.0;
};

struct NodeLayout {
    std::shared_ptr<const Layout> layout;
    LayoutHints hints;
    std::optional<Rect> frame; // in the space of the nearest ancestor with a native view
    // The rectangle last given to the toolkit for the native view, if any. Moves
    // are measured from it, so steps below the tolerance cannot add up unseen.
    std::optional<Rect> told_frame;
    std::optional<Size> scroll_content;
    MeasureCache measure_cache;
    BaselineCache baseline_cache;
    // Unset until the toolkit is asked once; then its answer.
    std::optional<std::optional<LabelSpacing>> label_spacing;
    // The section lines last told to the node's view.
    std::optional<zox_spec::ContainerPatch::Separators> separators;
    bool needs_measure = true;
    bool unplaced = true;
    bool measure_boundary = false;

    bool has_cached_measurement() const { return !needs_measure && !measure_cache.empty(); }
    // Drops what was measured: the caches and the last placement.
    void drop_measurement() {
        needs_measure = true;
        measure_cache.clear();
        baseline_cache = BaselineCache{};
        label_spacing.reset();
    }
};

} // namespace zox_core::layout
