#pragma once
// Where a scroll view was left: a bundle of signals that follow it (position,
// at start, at end, last direction), the layout wrapper that puts a remembered
// position back once the content is laid out, and the same bookkeeping for
// lists that report their first visible row.
#include "zox_core/layout/layout.h"
#include "zox_core/tree/ops/gesture_ops.h"
#include "zox_core/tree/rnode.h"

#include "zox_reactive/scope.h"
#include "zox_reactive/signal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zox_pieces {

struct FirstRow {
    std::uint64_t key = 0;
    std::size_t index = 0;
    friend bool operator==(const FirstRow &, const FirstRow &) = default;
};

struct Location {
    bool held = false;
    double x = 0.0;
    double y = 0.0;
    std::optional<FirstRow> first_row;
    std::vector<zox_core::ScrollAnchor> anchors; // as seen at the last restore
    friend bool operator==(const Location &, const Location &) = default;
};

// What a movement is measured against.
struct ScrollGeometry {
    double max_offset = 0.0; // along the scroll axis; never negative
    bool horizontal = false;
    bool right_to_left = false; // of a horizontal scroll
};

// The largest offset of a scroll with these extents: 0 when the content is
// no longer than the viewport.
double max_offset(const zox_core::ScrollExtents &extents, bool horizontal);

class ScrollState {
public:
    // Created in the current scope, which should outlive the scroll views it follows.
    ScrollState();

    zox_geometry::Point offset() const;
    std::optional<FirstRow> first_row() const;
    std::optional<FirstRow> restore_row() const;
    bool at_start() const { return at_start_.get(); }
    bool at_end() const { return at_end_.get(); }
    bool backward() const { return backward_.get(); }
    zox_reactive::Signal<Location> location() const { return location_; }

    // Records a movement to (x, y); `user` when it came from the user.
    void moved(const ScrollGeometry &geometry, bool user, double x, double y) const;

private:
    friend class RememberScroll;
    friend class RememberRows;
    zox_reactive::Signal<Location> location_;
    zox_reactive::Signal<bool> at_start_;
    zox_reactive::Signal<bool> at_end_;
    zox_reactive::Signal<bool> backward_;
    zox_reactive::Signal<std::vector<zox_core::ScrollAnchor>> anchors_;
};

// Wraps a scroll view's layout: after the first placement, one main-loop turn
// later, the remembered position is restored.
class RememberScroll final : public zox_core::layout::Layout {
public:
    // Owned by the current scope.
    static std::shared_ptr<RememberScroll>
    make(ScrollState state, std::shared_ptr<const zox_core::layout::Layout> inner, bool horizontal);

    zox_core::layout::Size measure(zox_core::layout::LayoutOps &ops,
                                   std::span<const zox_core::RNode> children,
                                   zox_core::layout::Proposal proposal) const override;
    void place(zox_core::layout::LayoutOps &ops, std::span<const zox_core::RNode> children,
               zox_core::layout::Rect rect) const override;

    // Follows the node's Scrolled events; called once, after the node exists.
    void install(zox_core::RNode node);
    // Puts the remembered position back; false when nothing was sent.
    bool restore() const;

private:
    RememberScroll(ScrollState state, std::shared_ptr<const zox_core::layout::Layout> inner, bool horizontal);

    ScrollState state_;
    std::shared_ptr<const zox_core::layout::Layout> inner_;
    bool horizontal_;
    zox_reactive::Scope owner_;
    std::optional<zox_core::RNode> node_;
    std::weak_ptr<RememberScroll> self_;
    mutable bool placed_ = false;
};

// The same bookkeeping for a native list reporting its first visible row.
class RememberRows {
public:
    explicit RememberRows(ScrollState state) : state_(std::move(state)) {}

    void report(std::uint64_t row_key, std::size_t row_index, bool at_end, double offset);
    // The first three reports are held while the list settles; the fourth is the first live one.
    std::uint8_t report_state() const { return report_state_; }

private:
    void apply(std::uint64_t row_key, std::size_t row_index, bool at_end, double offset);

    struct Pending {
        std::uint64_t key = 0;
        std::size_t index = 0;
        bool at_end = false;
        double offset = 0.0;
    };
    ScrollState state_;
    std::optional<Pending> pending_;
    std::uint8_t report_state_ = 0;
};

} // namespace zox_pieces
