#pragma once
// ZOX_ASSERT(condition): a precondition or invariant that only a fault in the
// code around it can break. It stays on where NDEBUG is defined, so in the
// RelWithDebInfo build people use; broken, it panics with the condition's
// text and its place, which the containment guard logs. Only a tree
// configured with ZOX_ASSERTS=OFF (the benchmarks') compiles it away, and
// then the condition is not evaluated.
#include "zox_process/core/panic.h"

namespace zox_process::detail {

// "assertion failed: <condition> (<file name>:<line>)"
[[noreturn]] void assertion_failed(const char *condition, const char *file, int line);

} // namespace zox_process::detail

#if defined(ZOX_NO_ASSERTS)
#define ZOX_ASSERT(condition) static_cast<void>(sizeof(!(condition)))
#else
#define ZOX_ASSERT(condition)                                                                                \
    ((condition) ? static_cast<void>(0)                                                                      \
                 : ::zox_process::detail::assertion_failed(#condition, __FILE__, __LINE__))
#endif
