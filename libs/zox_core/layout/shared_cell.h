#pragma once
// A value a layout reads and its owner writes between passes: shared and
// borrow-checked, so a write during a pass stops instead of tearing the read.
#include "zox_process/core/borrow_cell.h"

#include <memory>

namespace zox_core::layout {

template <class T> using SharedCell = std::shared_ptr<zox_process::BorrowCell<T>>;

template <class T> SharedCell<T> make_shared_cell(T value = T{}) {
    return std::make_shared<zox_process::BorrowCell<T>>(std::move(value));
}

template <class T> T read_cell(const SharedCell<T> &cell) {
    return cell ? cell->with([](const T &v) { return v; }) : T{};
}

} // namespace zox_core::layout
