#pragma once
// The description of one outline (hierarchical rows named by 64-bit row ids):
// its hierarchy, expansion state, cell content and moves, shared by reference
// count between the tree's outline state and every source callback.
#include "zox_core/tree/rnode.h"

#include "zox_reactive/scope.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zox_core {

// Content built into an outline cell host, and how to point it at another row id.
struct OutlineContent {
    zox_reactive::Scope scope;
    std::shared_ptr<const std::function<void(std::uint64_t)>> rebind;
};

struct TreeMovesDriver {
    // True refuses the move.
    std::function<bool(std::uint64_t row, std::optional<std::uint64_t> parent,
                       std::optional<std::size_t> index)>
        guard;
    std::function<void(std::uint64_t row, std::optional<std::uint64_t> parent,
                       std::optional<std::size_t> index)>
        mover;
};

struct TreeDriver {
    bool measure_rows = false;
    double row_height = 24.0;
    std::function<std::size_t(std::optional<std::uint64_t> parent)> child_count;
    std::function<std::uint64_t(std::optional<std::uint64_t> parent, std::size_t index)> child_at;
    std::function<bool(std::uint64_t row)> expandable;
    std::function<bool(std::uint64_t row)> group_row;
    std::function<bool(std::uint64_t row)> expanded;
    std::function<OutlineContent(std::uint64_t row, RNode host)> build_cell;
    std::function<std::optional<std::string>(std::uint64_t row)> type_select_text;
    // The row a text names; automation uses it, the native outline does not.
    std::function<std::optional<std::uint64_t>(std::string_view text)> row_lookup;
    std::function<std::optional<std::uint64_t>(std::uint64_t row)> row_query; // optional
    std::optional<TreeMovesDriver> moves;
};

using SharedTreeDriver = std::shared_ptr<const TreeDriver>;

} // namespace zox_core
