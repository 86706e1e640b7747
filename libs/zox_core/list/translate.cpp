#include "zox_core/list/translate.h"

namespace zox_core::list {

std::optional<zox_spec::Event> translate_native_event(zox_spec::NodeId, zox_spec::Event event) {
    return event;
}

} // namespace zox_core::list
