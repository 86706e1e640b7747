#pragma once
// A generational slot map: keys carry a version, so a key goes stale the moment
// its record is removed and every later lookup with it finds nothing.
#include "zox_process/core/panic.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace zox_process {

struct SlotKey {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t version = 1;

    static constexpr SlotKey null() { return {UINT32_MAX, 1}; }
    constexpr bool is_null() const { return index == UINT32_MAX; }
    std::uint64_t to_u64() const { return (std::uint64_t(version) << 32) | index; }
    static constexpr SlotKey from_u64(std::uint64_t v) {
        return {std::uint32_t(v & 0xffffffffu), std::uint32_t(v >> 32)};
    }
    friend constexpr auto operator<=>(const SlotKey &, const SlotKey &) = default;
};

inline constexpr const char *kInvalidSlotMapKey = "invalid SlotMap key used";

// K is a key type constructible from and convertible to SlotKey (or SlotKey itself).
// Versions are odd while a slot is occupied, even while it is free.
template <class K, class V> class SlotMap {
public:
    K insert(V value) {
        std::uint32_t index;
        if (free_head_ != UINT32_MAX) {
            index = free_head_;
            Slot &s = slots_[index];
            free_head_ = s.next_free;
            s.version += 1;
            s.value.emplace(std::move(value));
        } else {
            index = std::uint32_t(slots_.size());
            slots_.push_back(Slot{std::optional<V>(std::move(value)), 1, UINT32_MAX});
        }
        ++len_;
        return make_key(SlotKey{index, slots_[index].version});
    }

    bool contains(K key) const { return get(key) != nullptr; }

    V *get(K key) {
        SlotKey k = raw(key);
        if (k.index >= slots_.size())
            return nullptr;
        Slot &s = slots_[k.index];
        return (s.version == k.version && s.value) ? &*s.value : nullptr;
    }
    const V *get(K key) const { return const_cast<SlotMap *>(this)->get(key); }

    V &operator[](K key) {
        V *v = get(key);
        if (!v)
            panic(kInvalidSlotMapKey);
        return *v;
    }
    const V &operator[](K key) const { return const_cast<SlotMap &>(*this)[key]; }

    std::optional<V> remove(K key) {
        if (!get(key))
            return std::nullopt;
        Slot &s = slots_[raw(key).index];
        std::optional<V> out = std::move(s.value);
        s.value.reset();
        s.version += 1;
        s.next_free = free_head_;
        free_head_ = raw(key).index;
        --len_;
        return out;
    }

    std::size_t size() const { return len_; }
    bool empty() const { return len_ == 0; }

    // Calls f(key, value) for every live record in slot order.
    template <class F> void for_each(F &&f) {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].value)
                f(make_key(SlotKey{i, slots_[i].version}), *slots_[i].value);
    }

private:
    struct Slot {
        std::optional<V> value;
        std::uint32_t version;
        std::uint32_t next_free;
    };

    static SlotKey raw(K key) {
        if constexpr (std::is_same_v<K, SlotKey>)
            return key;
        else
            return key.slot();
    }
    static K make_key(SlotKey k) {
        if constexpr (std::is_same_v<K, SlotKey>)
            return k;
        else
            return K::from_slot(k);
    }

    std::vector<Slot> slots_;
    std::uint32_t free_head_ = UINT32_MAX;
    std::size_t len_ = 0;
};

} // namespace zox_process
