#pragma once
// Memo<T>: a derived value, computed on first read and recomputed on demand
// when a source changed; readers re-run only when the recomputed value differs.
#include "zox_reactive/detail/api.h"
#include "zox_reactive/detail/typed_cell.h"
#include "zox_reactive/signal.h"
#include "zox_reactive/untrack.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <source_location>
#include <type_traits>
#include <utility>

namespace zox_reactive {

namespace detail {

template <class T, class Compute> class MemoBodyOf final : public kernel::MemoBody {
public:
    explicit MemoBodyOf(Compute compute) : compute_(std::move(compute)) {
        plain_commit = std::is_scalar_v<T>;
        plain_destroy_ = std::is_trivially_destructible_v<Compute> && std::is_trivially_destructible_v<T>;
        if constexpr (kComparesBits<T>)
            bits_size = sizeof(T);
    }

    bool compute() override {
        if constexpr (kComparesBits<T>) {
            T value = compute_();
            std::uint64_t bits = 0;
            std::memcpy(&bits, &value, sizeof(T));
            staged_bits = bits;
        } else {
            staged_.emplace(compute_());
        }
        return true;
    }
    Commit commit(kernel::ValueCell *current) override {
        if constexpr (kComparesBits<T>) {
            T value;
            std::memcpy(&value, &staged_bits, sizeof(T));
            staged_.emplace(value);
        }
        // The node's cell is null or one this body made: no type to check.
        auto *cell = static_cast<TypedCell<T> *>(current);
        if constexpr (std::is_scalar_v<T>) {
            // Comparing and assigning a scalar runs no user code: no borrow needed.
            // (The staged scalar stays: the next computation overwrites it.)
            if (T *value = cell ? cell->unborrowed() : nullptr) [[likely]] {
                bool same = same_value(*value, *staged_);
                if (!same)
                    *value = *staged_;
                return {!same, nullptr};
            }
        }
        return commit_checked(cell);
    }

private:
    // The rest of commit: a borrow-checked comparison, and a new cell when the
    // current one is absent or borrowed. Kept apart so that a scalar's usual
    // commit stays short.
    [[gnu::noinline]] Commit commit_checked(TypedCell<T> *cell) {
        if (cell && cell->with([&](const T &old) { return same_value(old, *staged_); })) {
            staged_.reset();
            return {};
        }
        Commit result{true, nullptr};
        if (cell && !cell->is_borrowed())
            cell->with_mut([&](T &v) { v = std::move(*staged_); }); // reuse the cell: no allocation
        else
            result.replacement = new TypedCell<T>(std::move(*staged_)); // a reader holds the old one
        staged_.reset();
        return result;
    }

    Compute compute_;
    std::optional<T> staged_;
};

} // namespace detail

template <class T> class Memo {
public:
    Memo() = default;
    template <class F>
    requires std::invocable<F &>
    explicit Memo(F compute, std::source_location loc = std::source_location::current())
        : key_(detail::Api::create_memo(new detail::MemoBodyOf<T, F>(std::move(compute)), loc)), site_(loc) {}

    // Tracked read, after bringing the value up to date. Stops when disposed.
    template <class F> decltype(auto) with(F &&f) const {
        detail::TypedCell<T> *typed = detail::own_cell<T>(detail::Api::read(key_, true));
        if (!typed)
            detail::panic_disposed_read(site_);
        return typed->with(std::forward<F>(f));
    }
    template <class F> auto try_with(F &&f) const {
        return detail::try_with_value<T>(key_, std::forward<F>(f));
    }
    // Inline: the read's usual path is short, and a call around it is most of its cost.
    [[gnu::always_inline]] T get() const {
        if constexpr (std::is_trivially_copy_constructible_v<T>) {
            detail::TypedCell<T> *typed = detail::own_cell<T>(detail::Api::read(key_, true));
            if (!typed)
                detail::panic_disposed_read(site_);
            return typed->copy_plain();
        } else {
            return with([](const T &v) { return v; });
        }
    }
    template <class F> decltype(auto) with_untracked(F &&f) const {
        return untrack([&]() -> decltype(auto) { return with(std::forward<F>(f)); });
    }
    T get_untracked() const {
        return untrack([&] { return get(); });
    }
    // Records the read without touching the value. The value is brought up to
    // date first: a derived value left waiting for a refresh passes no later
    // change on, so the reader would never run again.
    void track() const { detail::Api::read(key_, true); }

    NodeKey key() const { return key_; }
    std::source_location site() const { return site_; }
    bool is_alive() const { return detail::Api::node_alive(key_); }

private:
    NodeKey key_;
    std::source_location site_;
};

template <class F> Memo(F) -> Memo<std::decay_t<std::invoke_result_t<F &>>>;

} // namespace zox_reactive
