#include "zox_reactive/effect.h"

namespace zox_reactive {

NodeKey create_reaction(std::function<void()> f, std::uint8_t priority, std::source_location loc) {
    return create_reaction(std::make_shared<detail::EffectBody<std::function<void()>>>(std::move(f)),
                           priority, loc);
}

} // namespace zox_reactive
