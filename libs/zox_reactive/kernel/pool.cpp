#include "zox_reactive/kernel/pool.h"

#include <cstdint>
#include <new>

namespace zox_reactive::kernel::pool {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 16; // blocks up to 256 bytes; larger ones go to the allocator
constexpr std::uint32_t kKeep = 4096; // blocks kept per class; the rest go back

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false; // let the sanitizer see every block's life
#else
constexpr bool kPooled = true;
#endif

struct Block {
    Block *next;
};

struct Lists {
    Block *head[kClasses];
    std::uint32_t count[kClasses];
};

thread_local constinit Lists lists{};
// Set once the thread's lists were handed back at thread exit: later frees go
// straight to the allocator.
thread_local constinit bool closed = false;
thread_local constinit bool armed = false;

struct Reaper {
    ~Reaper() {
        for (std::size_t c = 0; c < kClasses; ++c) {
            while (Block *b = lists.head[c]) {
                lists.head[c] = b->next;
                ::operator delete(b);
            }
            lists.count[c] = 0;
        }
        closed = true;
    }
};

void arm() {
    static thread_local Reaper reaper;
    (void)reaper;
    armed = true;
}

std::size_t class_of(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

} // namespace

void *allocate(std::size_t size) {
    std::size_t c = class_of(size);
    if (kPooled && c < kClasses) {
        if (Block *b = lists.head[c]) {
            lists.head[c] = b->next;
            lists.count[c] -= 1;
            return b;
        }
        return ::operator new((c + 1) * kGrain);
    }
    return ::operator new(size);
}

void deallocate(void *p, std::size_t size) noexcept {
    std::size_t c = class_of(size);
    if (!kPooled || c >= kClasses || closed || lists.count[c] >= kKeep) {
        ::operator delete(p);
        return;
    }
    if (!armed) [[unlikely]]
        arm();
    auto *b = static_cast<Block *>(p);
    b->next = lists.head[c];
    lists.head[c] = b;
    lists.count[c] += 1;
}

} // namespace zox_reactive::kernel::pool
