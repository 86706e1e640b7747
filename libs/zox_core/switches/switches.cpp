/*
 * Decides whether animations finish at once, from two environment variables or the thread's own
 * setting.
 */
#include "zox_core/switches/switches.h"

#include "zox_core/state/tls_root.h"

#include <cstdlib>

namespace zox_core::testing {

namespace {
std::optional<std::string_view> env(const char *name) {
    const char *value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string_view(value);
}
} // namespace

bool forced_by(std::optional<std::string_view> test_fast, std::optional<std::string_view> reduce_motion) {
    // An unset variable compares unequal, and so do values such as "true" or an empty string.
    return test_fast == "1" || reduce_motion == "1";
}

bool forced_reduce_motion() {
    // Evaluated on the first call, so later changes to the environment have no effect.
    static const bool forced = forced_by(env("ZOX_TEST_FAST"), env("ZOX_REDUCE_MOTION"));
    return forced;
}

bool fast_animations() {
    return forced_reduce_motion() || tls().root.reduce_motion;
}

} // namespace zox_core::testing
