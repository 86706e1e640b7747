#pragma once
// What the tree keeps per list and per outline node: the driver and the cells
// bound to native cells, each hosted by a parentless node of its own.
#include "zox_core/list/list_driver.h"
#include "zox_core/list/section_map.h"
#include "zox_core/tree/outline_driver.h"
#include "zox_core/tree/rnode.h"

#include "zox_spec/toolkit/native_view.h"

#include "zox_reactive/scope.h"

#include <cstdint>
#include <map>
#include <optional>

namespace zox_core {

struct BoundCell {
    zox_spec::NativeView cell;
    std::optional<double> given_width;
    std::optional<double> laid_width;
    std::optional<double> height;
    RNode host;
    zox_reactive::Scope scope;
    list::RebindFn rebind;
    std::uint64_t row = 0; // the identity the cell was bound for
    bool live = true;
    bool pinned = false;
    list::CellKind kind = list::CellKind::Row;
};

struct ListState {
    list::SharedDriver driver;
    std::map<std::uintptr_t, BoundCell> cells; // by native cell
    list::SharedSectionMap sections;
    bool empty = true;
};

struct TreeBoundCell {
    zox_spec::NativeView cell;
    std::optional<double> given_width;
    std::optional<double> given_height;
    std::optional<double> laid_width;
    std::optional<double> height;
    RNode host;
    zox_reactive::Scope scope;
    std::shared_ptr<const std::function<void(std::uint64_t)>> rebind;
};

struct OutlineState {
    SharedTreeDriver driver;
    std::map<std::uintptr_t, TreeBoundCell> cells; // by native cell
};

} // namespace zox_core
