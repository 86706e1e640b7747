#pragma once
// The value of a signal or derived value: a shared, borrow-checked cell behind
// a type-erased base, so the kernel can hold values it knows nothing about.
#include "zox_process/core/borrow_cell.h"

#include <utility>

namespace zox_reactive {

// One address per type; compared to check a cell's stored type without RTTI.
template <class T> inline constexpr char kTypeTag = 0;

class ValueCell {
public:
    explicit ValueCell(const void *type) : type_(type) {}
    virtual ~ValueCell() = default;
    ValueCell(const ValueCell &) = delete;
    ValueCell &operator=(const ValueCell &) = delete;

    const void *type() const { return type_; }
    virtual bool is_borrowed() const = 0;
    virtual bool is_mutably_borrowed() const = 0;

private:
    const void *type_;
};

template <class T> class TypedCell final : public ValueCell {
public:
    explicit TypedCell(T value) : ValueCell(&kTypeTag<T>), value(std::move(value)) {}
    bool is_borrowed() const override { return value.is_borrowed(); }
    bool is_mutably_borrowed() const override { return value.is_mutably_borrowed(); }

    zox_process::BorrowCell<T> value;
};

// The typed view of a cell, or null when the cell is absent or holds another type.
template <class T> TypedCell<T> *cell_as(ValueCell *cell) {
    if (!cell || cell->type() != &kTypeTag<T>)
        return nullptr;
    return static_cast<TypedCell<T> *>(cell);
}

} // namespace zox_reactive
