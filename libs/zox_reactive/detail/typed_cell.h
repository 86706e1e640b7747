#pragma once
// The typed side of a value cell: the value and its borrow check (any number of
// reads at once, or one write).
#include "zox_reactive/kernel/payload.h"

#include "zox_process/core/borrow_cell.h"
#include "zox_process/core/panic.h"

#include <type_traits>
#include <utility>

namespace zox_reactive::detail {

// A write while a read closure of the same signal runs: the write would be lost.
[[noreturn]] void panic_read_in_flight();
// A read while the value is being written; out of line, so that the reads that
// check for it stay short.
[[noreturn, gnu::cold]] void panic_mutably_borrowed();

// One address per type; compared to check a cell's stored type without RTTI.
template <class T> inline constexpr char kTypeTag = 0;

// A type whose == compares its bits, small enough for the kernel to compare and
// store them itself.
template <class T>
inline constexpr bool kComparesBits = (std::is_integral_v<T> || std::is_enum_v<T> ||
                                       std::is_pointer_v<T>)&&(sizeof(T) == 1 || sizeof(T) == 2 ||
                                                               sizeof(T) == 4 || sizeof(T) == 8);

template <class T> class TypedCell final : public kernel::ValueCell {
public:
    explicit TypedCell(T value) : ValueCell(&kTypeTag<T>), value_(std::move(value)) {
        plain_destroy_ = std::is_trivially_destructible_v<T>;
        if constexpr (kComparesBits<T>)
            bits_at_ =
                std::uint8_t(reinterpret_cast<const char *>(&value_) -
                             reinterpret_cast<const char *>(static_cast<const kernel::ValueCell *>(this)));
    }

    template <class F> decltype(auto) with(F &&f) {
        if (uses_ < 0)
            zox_process::panic(zox_process::kAlreadyMutablyBorrowed);
        ++uses_;
        Release release{this, uses_ - 1};
        return std::forward<F>(f)(static_cast<const T &>(value_));
    }
    template <class F> decltype(auto) with_mut(F &&f) {
        if (uses_ != 0)
            zox_process::panic(zox_process::kAlreadyBorrowed);
        uses_ = -1;
        Release release{this, 0};
        return std::forward<F>(f)(value_);
    }

    // For a T whose copy runs no user code: the read needs no borrow of its own.
    T copy_plain() const {
        if (uses_ < 0) [[unlikely]]
            panic_mutably_borrowed();
        return value_;
    }
    // The value itself when nobody borrows it, for the kernel's stores that run
    // no user code; null otherwise.
    T *unborrowed() { return uses_ == 0 ? &value_ : nullptr; }
    // The store of a plain write, made by the kernel: the same checks as a
    // write through with_mut.
    void store_plain(const T &value) {
        if (uses_ != 0) [[unlikely]] {
            if (uses_ > 0)
                panic_read_in_flight();
            zox_process::panic(zox_process::kAlreadyBorrowed);
        }
        value_ = value;
    }

private:
    struct Release {
        TypedCell *cell;
        std::int32_t restore;
        ~Release() {
            cell->uses_ = restore;
            cell->end_use(); // the node went while we were inside
        }
    };

    T value_;
};

// The typed view of the cell of a node its typed handle made (so the cell holds
// a T), or null when there is none.
template <class T> TypedCell<T> *own_cell(kernel::ValueCell *cell) {
    return static_cast<TypedCell<T> *>(cell);
}

// The typed view of a cell, or null when the cell is absent or holds another type.
template <class T> TypedCell<T> *cell_as(kernel::ValueCell *cell) {
    if (!cell || cell->type() != &kTypeTag<T>)
        return nullptr;
    return static_cast<TypedCell<T> *>(cell);
}

} // namespace zox_reactive::detail
