#pragma once
// The description of one virtualized list: its data rows, how their cells are
// built, the guarded edits it allows, its sections and supplement rows. Shared
// by the tree's list state, the section map and every source callback; never
// changed after installation.
#include "zox_core/tree/rnode.h"

#include "zox_spec/toolkit/list_source.h"

#include "zox_geometry/space/insets.h"

#include "zox_reactive/scope.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zox_core::list {

// Points a cell's content at another data row (a header: its section's first row).
using RebindFn = std::shared_ptr<const std::function<void(std::size_t)>>;

// Content built into a cell host: the scope that owns it and how to rebind it.
struct BuiltRow {
    zox_reactive::Scope scope;
    RebindFn rebind;

    // A child of the current scope whose rebind does nothing.
    static BuiltRow empty();
};

// What a display row shows. 0 to 4 are the supplement kinds; the same numbers
// travel to the tree when a cell is prepared.
enum class CellKind : std::uint8_t {
    TopInset = 0,
    ListHeader = 1,
    EmptyState = 2,
    ListFooter = 3,
    BottomInset = 4,
    Row = 5,
    SectionHeader = 6,
};
inline constexpr std::size_t kSupplementKinds = 5;

constexpr bool is_supplement(CellKind kind) {
    return std::uint8_t(kind) < kSupplementKinds;
}

// Data rows have a fixed height or are measured.
struct RowHeight {
    enum class Rule : std::uint8_t { Fixed = 0, Measured = 1 };
    Rule rule = Rule::Fixed;
    double height = 44.0;
};

using RowBuilder = std::function<BuiltRow(std::size_t index, RNode host)>;
using SupplementBuilder = std::function<BuiltRow(RNode host)>;

struct ListReorderRule {
    // Where the row would end, negative to refuse.
    std::function<std::ptrdiff_t(std::size_t from, std::size_t to)> guard;
    std::function<void(std::size_t from, std::size_t to)> apply;
};

struct ListDeleteRule {
    std::function<bool(std::size_t index)> guard;
    std::function<void(std::size_t index)> apply;
};

struct ListSwipeRule {
    std::function<std::vector<zox_spec::ListSwipeAction>(std::size_t index, zox_spec::SwipeEdge edge)>
        actions;
    std::function<void(std::size_t index, zox_spec::SwipeEdge edge, std::size_t action)> perform;
};

struct ListSections {
    std::function<std::uint64_t(std::size_t index)> key;
    // Given the first data index of the section.
    RowBuilder header;
};

// Rows around the data rows; an empty builder means the row is not there.
struct ListSupplements {
    zox_geometry::Insets insets; // top and bottom above 0 give spacer rows
    SupplementBuilder header;
    SupplementBuilder footer;
    SupplementBuilder empty; // shown only while there are no data rows

    // Content of a supplement row; an empty row for the spacers and absent builders.
    BuiltRow build(CellKind kind, RNode host) const;
};

struct ListDriver {
    RowHeight row_height;
    std::function<std::size_t()> count;
    // Should be unique within the list: a duplicate makes every diff reload.
    std::function<std::uint64_t(std::size_t index)> key;
    RowBuilder build;
    std::optional<ListReorderRule> reorder;
    std::optional<ListDeleteRule> delete_;
    std::optional<ListSwipeRule> swipe;
    std::optional<ListSections> sections;
    ListSupplements supplements;
    bool reports_viewport = false;
    bool reports_end_leaving = false;

    std::size_t row_count() const { return count ? count() : 0; }
    std::uint64_t row_key(std::size_t index) const { return key ? key(index) : std::uint64_t(index); }
};

using SharedDriver = std::shared_ptr<const ListDriver>;

} // namespace zox_core::list
