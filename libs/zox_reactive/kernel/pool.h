#pragma once
// Value cells and bodies come and go with every scope; a per-thread free list
// per size class hands their memory back without a trip through the allocator.
#include <cstddef>
#include <cstdint>
#include <new>

namespace zox_reactive::kernel::pool {

// Class sizes follow the allocator's own (24, 40, 56, ... usable bytes), so a
// pooled block costs what the allocator would have given anyway.
inline constexpr std::size_t kGrain = 16;
inline constexpr std::size_t kSmallest = 24;
inline constexpr std::size_t kClasses = 16;  // blocks up to 264 bytes; larger ones go to the allocator
inline constexpr std::uint32_t kKeep = 4096; // blocks kept per class; the rest go back

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPooled = false; // let the sanitizer see every block's life
#else
inline constexpr bool kPooled = true;
#endif

struct Block {
    Block *next;
};

struct Lists {
    Block *head[kClasses];
    std::uint32_t count[kClasses];
    bool armed;  // the thread-exit hand-back is registered
    bool closed; // handed back at thread exit: later frees go straight to the allocator
};

extern thread_local constinit Lists lists;
void arm();

inline std::size_t class_of(std::size_t size) {
    return size <= kSmallest ? 0 : (size - kSmallest + kGrain - 1) / kGrain;
}
inline std::size_t block_size(std::size_t c) {
    return kSmallest + c * kGrain;
}

inline void *allocate(std::size_t size) {
    std::size_t c = class_of(size);
    if (kPooled && c < kClasses) {
        if (Block *b = lists.head[c]) [[likely]] {
            lists.head[c] = b->next;
            lists.count[c] -= 1;
            return b;
        }
        return ::operator new(block_size(c));
    }
    return ::operator new(size);
}

inline void deallocate(void *p, std::size_t size) noexcept {
    std::size_t c = class_of(size);
    if (!kPooled || c >= kClasses || lists.closed || lists.count[c] >= kKeep) {
        ::operator delete(p);
        return;
    }
    if (!lists.armed) [[unlikely]]
        arm();
    auto *b = static_cast<Block *>(p);
    b->next = lists.head[c];
    lists.head[c] = b;
    lists.count[c] += 1;
}

} // namespace zox_reactive::kernel::pool
