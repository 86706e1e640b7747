#pragma once
// What native lists and outlines are given: data sources of shared callbacks
// (copies share them), patches, scroll requests and row metrics.
#include "zox_spec/toolbar/menu_item.h"
#include "zox_spec/toolkit/native_view.h"

#include "zox_geometry/space/size.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zox_spec {

template <class F> using SharedFn = std::shared_ptr<const std::function<F>>;

// The row edge on which swipe actions are offered; passed through unchanged.
enum class SwipeEdge : std::uint8_t { Leading = 0, Trailing = 1 };

// One action a swipe offers on a row.
struct ListSwipeAction {
    std::string label;
    friend bool operator==(const ListSwipeAction &, const ListSwipeAction &) = default;
};

// What the native list reports of its visible rows, in display positions.
struct ListViewport {
    std::size_t first = 0;
    std::size_t last = 0;
    double remaining = 0.0; // points of content below the visible area
    friend bool operator==(const ListViewport &, const ListViewport &) = default;
};

// Native row moves: the guard answers where the row ends, negative to refuse.
struct ListReorder {
    SharedFn<std::ptrdiff_t(std::size_t from, std::size_t to)> guard;
    SharedFn<void(std::size_t from, std::size_t to)> apply;
};

struct ListDelete {
    SharedFn<bool(std::size_t row)> guard;
    SharedFn<void(std::size_t row)> apply;
};

struct ListSwipe {
    SharedFn<std::vector<ListSwipeAction>(std::size_t row, SwipeEdge edge)> actions;
    SharedFn<void(std::size_t row, SwipeEdge edge, std::size_t action)> perform;
};

// Rows of a native list in display positions. The optional entries are null
// (or absent) when the list does not offer them.
struct ListSource {
    SharedFn<std::size_t()> count;
    SharedFn<std::uint64_t(std::size_t row)> key;
    SharedFn<void(std::size_t row, NativeView cell)> bind;
    // Binds and keeps the cell bound while it is outside the visible range.
    SharedFn<void(std::size_t row, NativeView cell)> bind_pinned;
    SharedFn<void(NativeView cell)> recycle;
    SharedFn<void(NativeView cell)> release;
    SharedFn<void(NativeView cell, double width)> relayout;
    SharedFn<std::optional<double>(NativeView cell)> height;
    SharedFn<void(std::size_t row)> first_shown;
    SharedFn<void(const ListViewport &viewport)> viewport;
    SharedFn<void()> end_left;
    SharedFn<bool(std::size_t row)> is_supplement;
    SharedFn<bool(std::size_t row)> is_header;
    std::optional<ListReorder> reorder;
    std::optional<ListDelete> delete_;
    std::optional<ListSwipe> swipe;
};

// Items of a native outline, addressed by 64-bit keys; none is the root. The
// outline hands the core its cells; the core builds their content.
struct TreeSource {
    SharedFn<std::size_t(std::optional<std::uint64_t> parent)> child_count;
    SharedFn<std::uint64_t(std::optional<std::uint64_t> parent, std::size_t index)> child_at;
    SharedFn<bool(std::uint64_t item)> expandable;
    SharedFn<bool(std::uint64_t item)> group_row;
    SharedFn<bool(std::uint64_t item)> expanded;
    SharedFn<void(std::uint64_t item, NativeView cell)> cell_provider;
    SharedFn<void(NativeView cell)> cell_recycler;
    SharedFn<void(NativeView cell, double width)> cell_width;
    SharedFn<void(NativeView cell, zox_geometry::Size size)> cell_size;
    SharedFn<std::optional<double>(NativeView cell)> cell_height;
    SharedFn<std::optional<std::string>(std::uint64_t item)> type_select_text;
    SharedFn<std::optional<std::uint64_t>(std::uint64_t item)> row_query; // optional
    // Optional; true refuses.
    SharedFn<bool(std::uint64_t item, std::optional<std::uint64_t> parent, std::optional<std::size_t> index)>
        move_guard;
    SharedFn<void(std::uint64_t item, std::optional<std::uint64_t> parent, std::optional<std::size_t> index)>
        mover; // optional
    // Optional: the menu of a row's secondary click; empty shows none.
    SharedFn<std::vector<MenuItem>(std::uint64_t item)> context_menu;
};

struct RowDelta {
    enum class Kind : std::uint8_t { Insert, Remove, Move };
    Kind kind = Kind::Insert;
    std::size_t at = 0; // insert and remove; move: from
    std::size_t to = 0; // move

    friend bool operator==(const RowDelta &, const RowDelta &) = default;
};

struct ListPatch {
    struct Reload {
        friend bool operator==(const Reload &, const Reload &) = default;
    };
    struct Splice {
        std::vector<RowDelta> deltas; // display positions, applied in order
        friend bool operator==(const Splice &, const Splice &) = default;
    };
    struct RowResized {
        NativeView cell;
        double height = 0;
        friend bool operator==(const RowResized &, const RowResized &) = default;
    };
    struct ScrollToEnd {
        friend bool operator==(const ScrollToEnd &, const ScrollToEnd &) = default;
    };
    struct ScrollToRow {
        std::size_t row = 0;
        friend bool operator==(const ScrollToRow &, const ScrollToRow &) = default;
    };
    struct Select {
        std::vector<std::size_t> rows;
        friend bool operator==(const Select &, const Select &) = default;
    };
    struct SetEditing {
        bool editing = false;
        friend bool operator==(const SetEditing &, const SetEditing &) = default;
    };

    std::variant<Reload, Splice, RowResized, ScrollToEnd, ScrollToRow, Select, SetEditing> change;

    friend bool operator==(const ListPatch &, const ListPatch &) = default;
};

struct TreePatch {
    struct Reload {
        friend bool operator==(const Reload &, const Reload &) = default;
    };
    struct SetExpanded {
        std::uint64_t row = 0;
        bool expanded = false;
        friend bool operator==(const SetExpanded &, const SetExpanded &) = default;
    };
    struct Reveal {
        std::uint64_t row = 0;
        friend bool operator==(const Reveal &, const Reveal &) = default;
    };
    struct Select {
        std::vector<std::uint64_t> rows;
        friend bool operator==(const Select &, const Select &) = default;
    };

    std::variant<Reload, SetExpanded, Reveal, Select> change;

    friend bool operator==(const TreePatch &, const TreePatch &) = default;
};

struct ListScrollRequest {
    enum class Target : std::uint8_t { End = 0, Row = 1 };
    enum class Position : std::uint8_t { Nearest = 0, Top = 1, Centre = 2, Bottom = 3 };
    Target target = Target::End;
    std::size_t row = 0; // display row
    bool animated = false;
    Position position = Position::Nearest;

    friend bool operator==(const ListScrollRequest &, const ListScrollRequest &) = default;
};

// Insets around a list cell and its minimum height, in points.
struct ListRowMetrics {
    double top = 4.0;
    double leading = 8.0;
    double bottom = 4.0;
    double trailing = 8.0;
    double min_height = 28.0;

    friend bool operator==(const ListRowMetrics &, const ListRowMetrics &) = default;
};

} // namespace zox_spec
