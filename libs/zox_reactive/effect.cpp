/*
 * Wraps a boxed closure in a heap-allocated EffectBody, whose run() calls it, for Api to register.
 */
#include "zox_reactive/effect.h"

namespace zox_reactive {

NodeKey create_reaction(std::function<void()> f, std::uint8_t priority, std::source_location loc) {
    return detail::Api::create_reaction(new detail::EffectBody<std::function<void()>>(std::move(f)), priority,
                                        loc);
}

} // namespace zox_reactive
