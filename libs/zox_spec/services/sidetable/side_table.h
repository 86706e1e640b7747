#pragma once
// Per-thread backend state keyed by the address of a native object. Every table
// joins its thread's sweeper list when built, so `sweep(key)` forgets an object
// in all tables at once and no entry outlives an address the system may reuse.
#include "zox_process/core/borrow_cell.h"
#include "zox_spec/services/sidetable/sweepers.h"

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace zox_spec::sidetable {

// Value of a table that is only a set of keys.
struct Unit {
    friend bool operator==(Unit, Unit) = default;
};

template <class T> class SideTable {
public:
    using Teardown = std::function<void(T)>;

    // A table without teardown, or with the given one (may be null).
    static SideTable build(std::shared_ptr<const Teardown> teardown = nullptr);
    static SideTable with_teardown(Teardown teardown) {
        return build(std::make_shared<const Teardown>(std::move(teardown)));
    }

    SideTable(SideTable &&) noexcept = default;
    SideTable &operator=(SideTable &&) noexcept = default;
    SideTable(const SideTable &) = delete;
    SideTable &operator=(const SideTable &) = delete;

    // The replaced value goes back to the caller, never to the teardown.
    std::optional<T> insert(Key key, T value);
    // With a teardown the value goes to it (after the table is released) and none is returned.
    std::optional<T> remove(Key key);
    // Never calls the teardown.
    std::optional<T> take(Key key);
    bool contains(Key key) const;
    // A copy; later changes to it do not reach the table.
    std::optional<T> get(Key key) const;
    // Calls f with the stored value while the table is held exclusively, so f must
    // not touch this table. Absent key: f is not called. A void f yields whether it ran.
    template <class F> auto with(Key key, F &&f);

private:
    using Map = std::unordered_map<Key, T>;
    using Cell = zox_process::BorrowCell<Map>;

    SideTable(std::shared_ptr<Cell> cell, std::shared_ptr<const Teardown> teardown)
        : cell_(std::move(cell)), teardown_(std::move(teardown)) {}

    static std::optional<T> take_from(Cell &cell, Key key) {
        return cell.with_mut([&](Map &map) -> std::optional<T> {
            auto it = map.find(key);
            if (it == map.end())
                return std::nullopt;
            std::optional<T> value(std::move(it->second));
            map.erase(it);
            return value;
        });
    }

    std::shared_ptr<Cell> cell_;
    std::shared_ptr<const Teardown> teardown_;
};

template <class T> SideTable<T> SideTable<T>::build(std::shared_ptr<const Teardown> teardown) {
    auto cell = std::make_shared<Cell>();
    // The sweeper keeps the map and teardown alive as long as the table does.
    auto sweeper = std::make_shared<const Sweeper>([cell, teardown](Key key) {
        std::optional<T> value = take_from(*cell, key);
        if (value && teardown)
            (*teardown)(std::move(*value));
    });
    detail::register_sweeper(std::move(sweeper));
    return SideTable(std::move(cell), std::move(teardown));
}

template <class T> std::optional<T> SideTable<T>::insert(Key key, T value) {
    return cell_->with_mut([&](Map &map) -> std::optional<T> {
        auto [it, inserted] = map.try_emplace(key, std::move(value));
        if (inserted)
            return std::nullopt;
        std::optional<T> old(std::move(it->second));
        it->second = std::move(value);
        return old;
    });
}

template <class T> std::optional<T> SideTable<T>::remove(Key key) {
    std::optional<T> value = take_from(*cell_, key);
    if (value && teardown_) {
        (*teardown_)(std::move(*value));
        return std::nullopt;
    }
    return value;
}

template <class T> std::optional<T> SideTable<T>::take(Key key) {
    return take_from(*cell_, key);
}

template <class T> bool SideTable<T>::contains(Key key) const {
    return cell_->with([&](const Map &map) { return map.contains(key); });
}

template <class T> std::optional<T> SideTable<T>::get(Key key) const {
    return cell_->with([&](const Map &map) -> std::optional<T> {
        auto it = map.find(key);
        if (it == map.end())
            return std::nullopt;
        return it->second;
    });
}

template <class T> template <class F> auto SideTable<T>::with(Key key, F &&f) {
    using R = std::invoke_result_t<F, T &>;
    return cell_->with_mut([&](Map &map) {
        auto it = map.find(key);
        if constexpr (std::is_void_v<R>) {
            if (it == map.end())
                return false;
            std::forward<F>(f)(it->second);
            return true;
        } else {
            if (it == map.end())
                return std::optional<R>{};
            return std::optional<R>(std::forward<F>(f)(it->second));
        }
    });
}

} // namespace zox_spec::sidetable
